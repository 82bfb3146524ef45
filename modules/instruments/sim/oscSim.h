#pragma once

#include <cstdint>

// The built-in simulated digitizer that stands in for hardware in demo mode
// (module name "oscSim"). Four channels, a fixed 1 ns sample period and a
// settable acquisition period; every read computes one block per switched-on
// channel with the waveform generators. In "S parameter" mode a read gives
// complex blocks and a period is four blocks long.

#include <string>
#include <vector>

#include "instruments/sim/signalGenerators.h"
#include "oscInterface.h"

namespace signalAnalyzer {

class OscSim : public OscInterface, public OscData
{
public:
    static constexpr int channelCount = 4;

    // Measurement types of the "meas_type" setting.
    enum MeasType : int { Scalar = 0, IQ = 1, SParameter = 2 };

    explicit OscSim(Logger &logger);
    ~OscSim() override;

    // {type 3, "simulator", 4 channels, 4 user channels}.
    static OscMetaInfo metaInfo();

    void init(const CarrierSession &session) override;
    void start() override;
    State state() const override { return m_state; }
    void stop() override;
    void close() override;
    std::vector<MeasResult> readData() override;
    int maxChans() const override { return channelCount; }
    double dt() const override { return m_dt; }
    double T() const override { return m_T; }
    const SettingGroup &configuration(int channel) const override;
    void switchChan(int index, bool on) override;
    // No range check: the engine asks for 0 .. maxChans() - 1 only.
    bool isChannelOn(int index) const override { return m_channelOn[index]; }
    size_t readOffset() const override;
    size_t nsamples() const override;
    // The sweep's frequency grid: one point per complex sample of all the
    // blocks of a sweep, evenly over the RF range last given (1 MHz apart from
    // 0 when none was given). Empty outside the "S parameter" mode, whose
    // blocks alone lie over frequency.
    std::vector<float> frequencyRange() const override;
    void setRFfrequencyRange(double low, double high) override;
    void setTrigger(TriggerStart trigger) override;
    int bitsADC() const override { return m_bitsADC; }
    bool updateSetting(const MsgSettingState &change) override;
    std::string instrumentId() const override;
    bool setPeriod(double seconds) override;
    bool setTime(double seconds) override;
    bool calibrationStep(std::string step) override;
    bool calibrationFinish() override;
    // Accepts a Touchstone file that reads without error and holds a point.
    bool setCalibrationReferenceFile(std::string name, std::string path) override;
    OscData *data() override { return this; }
    const OscData *data() const override { return this; }

    // One block of m_blockSize samples for channel index, by its shape, a stretch at a time;
    // false, the block unfinished, once the engine asks the read to give way (checkInterrupt).
    bool generateUnlessInterrupted(int index, float *out) const;
    void generateSquare(double F, double A, double &p, float *out) const;
    void generateSine(double F, double A, double &p, float *out) const;
    void addSine(double F, double A, double &p, float *out) const;
    void generateNoise(double level, float *out) const;
    void addNoise(double level, float *out) const;
    void generateAM(int index, float *out, double &p) const;
    void generateFM(int index, float *out, double &p) const;
    void generatePM(int index, float *out, double &p) const;
    void generateFSK(int index, float *out, double &p) const;
    void generateLFM(int index, float *out, double &p) const;

private:
    void createSettings();
    sim::ChannelSignal signal(int index) const;
    // The rules for the channel-0 settings "T" and "dT": true on a change.
    bool updateT(SettingState state);
    // "sim_level": the channel's carrier level in dBm; acts from the next block on.
    bool updateLevel(const MsgSettingState &change);
    bool updateDT(SettingState state);

    int m_bitsADC = 14;
    double m_T = 0.001;
    double m_dt = 1e-9;
    bool m_channelOn[channelCount] = {false, false, false, false};
    double m_amplitude[channelCount] = {0.1, 0.2, 0.1, 0.2};
    int m_shape[channelCount] = {sim::ShapeAM, sim::ShapeSine, sim::ShapeAM, sim::ShapeSine};
    double m_frequency[channelCount] = {5.8e7, 3.3e7, 5.8e7, 3.3e7};
    double m_noiseLevel[channelCount] = {0.1, 0.5, 0.1, 0.5};
    double m_modulationFrequency[channelCount] = {10000, 5000, 10000, 5000};
    double m_frequencyDeviation[channelCount] = {50000, 100000, 50000, 100000};
    double m_phaseDeviation[channelCount] = {1, 1, 1, 1};
    double m_modulationDepth[channelCount] = {20, 20, 20, 20};
    // Running phase (or sample position) of each channel's generator, and of
    // its second tone; the const generators advance them.
    mutable double m_phase[channelCount] = {0, 0, 0, 0};
    mutable double m_secondPhase[channelCount] = {0, 0, 0, 0};
    // Progress in the current period: samples, or points in "S parameter" mode.
    std::uint64_t m_position[channelCount] = {0, 0, 0, 0};
    int m_measType = Scalar;
    // The RF range the engine analyses; empty until one is given.
    double m_rfLow = 0.0;
    double m_rfHigh = 0.0;
};

} // namespace signalAnalyzer
