#pragma once

#include "dconvInterface.h"

#include <memory>
#include <string>

namespace signalAnalyzer {

class Logger;

// The engine's handle on one down-converter: owns the plug-in object, forwards
// the interface operations to it and reads its data block.
class DownConverter : public DconvInterface
{
public:
    // Takes ownership of converter (not null).
    explicit DownConverter(DconvInterface *converter);
    ~DownConverter() override;

    DownConverter(DownConverter const &) = delete;
    DownConverter &operator=(DownConverter const &) = delete;

    // A new adapter around the object of the down-converter library of
    // moduleName ("./plugin/" + lower-case name + ".so"). Failures: the log record
    // "Can't load plugin for " and the name, then InitializeException(moduleName, "").
    static DownConverter *create(std::string const &moduleName, Logger &logger);

    void init(InstrumentAddress const &address) override;
    void reset() override;
    void updateSetting(MsgSettingState const &setting) override;
    int state() const override;
    void close() override;
    std::string instrumentId() const override;
    bool selftest(std::string &report) const override;
    DconvData &data() override;
    DconvData const &data() const override;
    void setDirectConnectionToModule(bool direct) override;
    void setRF(double frequency) override;
    void setIF(double frequency) override;
    void setAtten(double attenuation) override;

    void setOscChannel(int channel) { data().setOscChannel(channel); }
    void setEffectiveBandwidth(double bandwidth) { data().setEffectiveBandwidth(bandwidth); }
    // Calls the plug-in only when the recorded mode changes, and only for an
    // open module (InvObjectException("DownConverter") otherwise).
    void setDirectConnection(bool direct);
    void checkSession() const { data().checkSession(); }
    bool hasSetting(std::string name, int channel) const { return data().hasSetting(name, channel); }
    // The module's settings; the same group for every channel.
    SettingGroup const &configuration(int channel) const;
    InstrumentAddress address() const { return data().address; }

    double intermidiateFrequency() const { return data().intermidiateFrequency; }
    double atten() const { return data().atten; }
    double attenMin() const { return data().attenMin; }
    double attenMax() const { return data().attenMax; }
    double attenStep() const { return data().attenStep; }
    double RFmax() const { return data().RFmax; }
    double RFstep() const { return data().RFstep; }
    double effectiveBandwidth() const { return data().effectiveBandwidth; }
    double IFmin() const { return data().IFmin; }
    double IFmax() const { return data().IFmax; }
    double IFstep() const { return data().IFstep; }
    double freqScanLow() const { return data().freqScanLow; }

private:
    std::unique_ptr<DconvInterface> m_converter;
};

} // namespace signalAnalyzer
