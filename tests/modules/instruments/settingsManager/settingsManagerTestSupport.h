/*
 * Rig assembles a SettingsManager over a SettingGroup and can attach fakes to it, so that a test
 * drives the real rules without hardware. A request goes through the manager into the rules. What
 * comes out is read back either from the group, through value and numeric, or from the public
 * fields of the fakes. The raw pointers fakeOsc and fakeDconv stay usable for that after the
 * wrappers have taken the objects over. They are null when the chosen configuration has no such
 * device.
 */
#pragma once

// Small fake devices for the setting-rule tests: a digitizer with settable
// limits that records what the rules hand it, and a down-converter whose
// attenuator settles on whole steps like real hardware.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dconvInterface.h"
#include "engineLogger.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/plugins/downConverter.h"
#include "instruments/settings/settingGroup.h"
#include "instruments/settingsManager/settingsManager.h"
#include "messages.h"
#include "oscInterface.h"

namespace signalAnalyzer {
namespace testing_support {

class FakeOsc : public OscInterface, public OscData
{
public:
    explicit FakeOsc(Logger &logger) : OscInterface(logger), OscData(logger, 2)
    {
        // The band of the rules' start values; 2 / (200000 * 1e-6) gives the
        // smallest resolution bandwidth 10 Hz.
        m_freqLowLimit = 1e6;
        m_freqHighLimit = 5e7;
        // The span limit is the whole band, 5e7 - 1e6 = 4.9e7, so a sweep from the lowest to the
        // highest frequency is just allowed.
        m_freqSpanHighLimit = 4.9e7;
        m_dTmin = 1e-9;
        m_dTmax = 1e-6;
        m_nsamplesMin = 256;
        m_nsamplesMax = 200000;
        m_maxAmplitude = -70.0;
    }

    // Only overwrites the three fields and notifies nobody. The three values are not checked
    // against each other, so the caller has to pass a span that fits the band.
    void setLimits(double low, double high, double span)
    {
        m_freqLowLimit = low;
        m_freqHighLimit = high;
        m_freqSpanHighLimit = span;
    }

    void init(const CarrierSession &) override {}
    void start() override {}
    State state() const override { return m_state; }
    void stop() override {}
    void close() override {}
    std::vector<MeasResult> readData() override { return {}; }
    int maxChans() const override { return 2; }
    double dt() const override { return m_dTmin; }
    // A fixed record duration: the time windows keep their 0 .. 1 s range.
    double T() const override { return 1.0; }
    void setReference(ReferenceType type) override { reference = type; }
    const SettingGroup &configuration(int) const override { return m_settings; }
    void switchChan(int, bool) override {}
    bool isChannelOn(int) const override { return false; }
    void setTrigger(TriggerStart) override {}
    int bitsADC() const override { return 14; }
    // The name is recorded before the answer is given, so refused offers are counted too. The
    // answer is the same for every key and comes from acceptSettings.
    bool updateSetting(const MsgSettingState &change) override
    {
        offered.push_back(change.name);
        return acceptSettings;
    }
    std::string instrumentId() const override { return "fake"; }
    bool setPeriod(double) override { return false; }
    // Only notes the request. T() goes on returning 1.0, so a test sees the record time the rules
    // asked for in lastTime and nowhere else.
    bool setTime(double seconds) override
    {
        lastTime = seconds;
        return false;
    }
    void useCalibrations(bool on) override { calibrations = on; }
    void setRFfrequencyRange(double low, double high) override
    {
        rangeLow = low;
        rangeHigh = high;
    }
    OscData *data() override { return this; }
    const OscData *data() const override { return this; }

    // The -1 in the numeric fields marks a call that has not happened yet, since the rules' times
    // and frequencies here are not negative.
    double lastTime = -1.0;
    int reference = -1;
    bool calibrations = true;
    bool acceptSettings = true;
    double rangeLow = -1.0;
    double rangeHigh = -1.0;
    std::vector<std::string> offered;
};

class FakeDconv : public DconvInterface
{
public:
    FakeDconv()
    {
        block.RFmax = 6e9;
        block.RFstep = 1e6;
        block.effectiveBandwidth = 1e8;
        block.IFmin = 1e6;
        block.IFmax = 1e9;
        block.IFstep = 1000.0;
        block.intermidiateFrequency = 2e8;
        block.attenMin = 0.0;
        block.attenMax = 30.0;
        block.attenStep = 1.0;
        block.freqScanLow = 1.5e8;
    }

    void init(const InstrumentAddress &) override {}
    void reset() override {}
    void updateSetting(const MsgSettingState &setting) override { offered.push_back(setting.name); }
    int state() const override { return 0; }
    void close() override {}
    std::string instrumentId() const override { return "fakeDconv"; }
    DconvData &data() override { return block; }
    const DconvData &data() const override { return block; }
    void setDirectConnectionToModule(bool) override {}
    void setRF(double) override {}
    void setIF(double frequency) override { block.intermidiateFrequency = frequency; }
    // The attenuator settles on whole steps.
    void setAtten(double attenuation) override
    {
        // With a step of 1.0, a request of 3.4 settles on 3 and 2.5 on 3, as std::round takes
        // halves away from zero. The result is not limited to attenMin and attenMax, and attenStep
        // must not be zero.
        block.atten = std::round(attenuation / block.attenStep) * block.attenStep;
    }

    DconvData block;
    std::vector<std::string> offered;
};

// A setting group with its rules, built as the agent does it.
struct Rig
{
    enum Devices { None, Osc, OscAndDconv };

    // The settings are created first, then the converter is attached, and the digitizer comes
    // last, so its limits meet a band the converter has already fixed.
    explicit Rig(Devices devices) : logger("", ""), manager(&group)
    {
        manager.createSettings();
        if (devices == OscAndDconv) {
            fakeDconv = new FakeDconv;
            dconv = std::make_unique<DownConverter>(fakeDconv);
            manager.setDownConverter(1, dconv.get());
            manager.updateAllScanSettings();
        }
        if (devices != None) {
            fakeOsc = new FakeOsc(logger);
            osc = std::make_unique<Oscilloscope>(fakeOsc);
            manager.setOsc(osc.get());
        }
    }

    UpdateStatus request(const std::string &key, SettingState state, int channel = 0)
    {
        return manager.updateSetting(MsgSettingState(channel, key, state));
    }

    SettingState value(const std::string &key, int channel = 0) const { return group.getValue(key, channel); }

    // Gives null both for a key missing on that channel and for a setting that is not a
    // SettingDouble, so callers check before use.
    SettingDouble *numeric(const std::string &key, int channel = 0) const
    {
        return dynamic_cast<SettingDouble *>(group.setting(key, channel));
    }

    // The order of these members matters. The manager's initializer takes the address of group,
    // and FakeOsc takes a reference to logger. Destruction runs in reverse, so the devices go
    // while the logger still exists.
    Logger logger;
    SettingGroup group;
    SettingsManager manager;
    FakeOsc *fakeOsc = nullptr;     // owned by osc
    FakeDconv *fakeDconv = nullptr; // owned by dconv
    std::unique_ptr<Oscilloscope> osc;
    std::unique_ptr<DownConverter> dconv;
};

} // namespace testing_support
} // namespace signalAnalyzer
