#pragma once

// The engine's handle on one digitizer: owns the digitizer object (the
// built-in simulator or an object made by a driver plug-in), forwards every
// operation of the contract to it, and works on its data block for the
// engine. The instrument agent owns the adapter; its setting rules keep a
// plain pointer to it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oscInterface.h"

namespace signalAnalyzer {

class Oscilloscope : public OscInterface
{
public:
    // Module name of the built-in simulator; it never goes through the loader.
    static const char *const simulatorModuleName;

    // Takes ownership of osc, which must not be null.
    explicit Oscilloscope(OscInterface *osc);
    ~Oscilloscope() override;

    // The digitizer for a module name: the simulator for exactly "oscSim",
    // otherwise the object of the "osc_" plug-in library of that name. An
    // unloadable library is logged and reported as InitializeException(name, "").
    static std::unique_ptr<Oscilloscope> create(const std::string &name, Logger &logger);
    // The self-description for a module name; a zeroed record when the
    // library cannot be loaded.
    static OscMetaInfo metaInfo(const std::string &name);

    // Forwarders of the contract.
    void init(const CarrierSession &session) override { m_osc->init(session); }
    void reset() override { m_osc->reset(); }
    void configure() override { m_osc->configure(); }
    void start() override { m_osc->start(); }
    State state() const override { return m_osc->state(); }
    void stop() override { m_osc->stop(); }
    void close() override { m_osc->close(); }
    std::vector<MeasResult> readData() override { return m_osc->readData(); }
    int maxChans() const override { return m_osc->maxChans(); }
    double dt() const override { return m_osc->dt(); }
    double T() const override { return m_osc->T(); }
    void setReference(ReferenceType type) override { m_osc->setReference(type); }
    double pauseAfterStart() const override { return m_osc->pauseAfterStart(); }
    const SettingGroup &configuration(int channel) const override { return m_osc->configuration(channel); }
    void switchChan(int index, bool on) override { m_osc->switchChan(index, on); }
    bool isChannelOn(int index) const override { return m_osc->isChannelOn(index); }
    void setFrequencySpan(double centre, double span) override { m_osc->setFrequencySpan(centre, span); }
    size_t readOffset() const override { return m_osc->readOffset(); }
    size_t nsamples() const override { return m_osc->nsamples(); }
    bool selftest(std::string &report) const override { return m_osc->selftest(report); }
    DconvInterface *createDownConverter() const override { return m_osc->createDownConverter(); }
    std::vector<float> frequencyRange() const override { return m_osc->frequencyRange(); }
    int pauseAfterRead(bool gotData) const override { return m_osc->pauseAfterRead(gotData); }
    void setTrigger(TriggerStart trigger) override { m_osc->setTrigger(trigger); }
    int bitsADC() const override { return m_osc->bitsADC(); }
    bool updateSetting(const MsgSettingState &change) override { return m_osc->updateSetting(change); }
    bool settingsChanged() const override { return m_osc->settingsChanged(); }
    std::string instrumentId() const override { return m_osc->instrumentId(); }
    bool setPeriod(double seconds) override { return m_osc->setPeriod(seconds); }
    bool setTime(double seconds) override { return m_osc->setTime(seconds); }
    bool setCalibrationTable(const CalibrationTableWithID &table) override
    {
        return m_osc->setCalibrationTable(table);
    }
    void useCalibrations(bool on) override { m_osc->useCalibrations(on); }
    bool calibrationStart(std::string kind) override { return m_osc->calibrationStart(std::move(kind)); }
    bool calibrationStep(std::string step) override { return m_osc->calibrationStep(std::move(step)); }
    bool calibrationFinish() override { return m_osc->calibrationFinish(); }
    bool setCalibrationReferenceFile(std::string name, std::string path) override
    {
        return m_osc->setCalibrationReferenceFile(std::move(name), std::move(path));
    }
    bool exportCalibrationFile(int channel, const std::string &path) override
    {
        return m_osc->exportCalibrationFile(channel, path);
    }
    bool importCalibrationFile(const std::string &path) override
    {
        return m_osc->importCalibrationFile(path);
    }
    void setRFfrequencyRange(double low, double high) override { m_osc->setRFfrequencyRange(low, high); }
    OscData *data() override { return m_osc->data(); }
    const OscData *data() const override { return m_osc->data(); }

    // The digitizer's data block, as the engine uses it.
    void setRootPath(std::string path) { data()->setRootPath(std::move(path)); }
    void setBlockSize(unsigned n) { data()->setBlockSize(n); }
    void setInterruptor(std::shared_ptr<std::atomic_flag> flag) { data()->setInterruptor(std::move(flag)); }
    void setCycle(Cycle cycle) { data()->setCycle(cycle); }
    void setPaused() { data()->setPaused(); }
    bool hasSetting(std::string name, int channel) const
    {
        return data()->hasSetting(std::move(name), channel);
    }
    std::uint64_t nsamplesMax() const { return data()->nsamplesMax(); }
    std::uint64_t nsamplesMin() const { return data()->nsamplesMin(); }
    double freqLowLimit() const { return data()->freqLowLimit(); }
    double freqHighLimit() const { return data()->freqHighLimit(); }
    double freqSpanHighLimit() const { return data()->freqSpanHighLimit(); }
    double maxAmplitude() const { return data()->maxAmplitude(); }
    bool isContinious() const { return data()->isContinious(); }
    bool isPaused() const { return data()->isPaused(); }
    bool isSameAddress(const InstrumentAddress &address) const { return data()->isSameAddress(address); }
    InstrumentAddress address() const { return data()->address(); }
    double dTmin() const { return data()->dTmin(); }
    double dTmax() const { return data()->dTmax(); }
    bool hasFlashCalibrations() const { return data()->hasFlashCalibrations(); }
    std::vector<CalibrationTableWithID> calibrationsFromFlash() const
    {
        return data()->calibrationsFromFlash();
    }
    bool canSetCalibrationTable() const { return data()->canSetCalibrationTable(); }

    template <typename... Args> void writeLog(const Args &...args) const { data()->writeLog(args...); }

    // Switched-on channels among 0 .. maxChans() - 1.
    int usedChans() const;
    // The module's stored table for a 1-based channel, or an empty table.
    CalibrationTable flashCalibrations(int channel) const;
    // Drops the module's stored table of the channel when it belongs to
    // another instrument identity than id.
    void setInstrumentId(int channel, const std::string &id);

private:
    std::unique_ptr<OscInterface> m_osc;
};

} // namespace signalAnalyzer
