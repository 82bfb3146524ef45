#pragma once

// The down-converter plug-in contract. A driver library's "createInstrument"
// returns a DconvInterface that the engine owns; the engine reads the object's
// DconvData block through the inline accessors below. Engine and plug-ins share
// the compiler, the standard library and these headers: the block is laid out by
// this declaration, so keep the field order when changing it.

#include "exceptions.h"
#include "instrumentAddress.h"
#include "instruments/settings/settingGroup.h"
#include "measurecore_export.h"

#include <algorithm>
#include <string>

namespace signalAnalyzer {

struct MsgSettingState;

// The data a down-converter plug-in fills and keeps current. The engine writes
// oscChannel, effectiveBandwidth (only lowering it) and connection.
struct DconvData
{
    InstrumentAddress address;        // the module's address
    unsigned int session = 0;         // session handle of the open module; 0 when not open
    SettingGroup configuration;       // the module's own settings
    int oscChannel = 0;               // digitizer channel (1-based) the converter feeds
    double intermidiateFrequency = 0; // current intermediate frequency, Hz
    double pluginValue1 = 0;          // the plug-in's own; not read by the engine
    double atten = 0;                 // current attenuation
    double attenMin = 0;
    double attenMax = 0;
    double attenStep = 0;
    double pluginValue2 = 0;       // the plug-in's own; not read by the engine
    double pluginValue3 = 0;       // the plug-in's own; not read by the engine
    double RFmax = 0;              // highest radio frequency, Hz
    double RFstep = 0;             // radio-frequency tuning step, Hz
    double effectiveBandwidth = 0; // usable band around the intermediate frequency, Hz
    double IFmin = 0;
    double IFmax = 0;
    double IFstep = 0;
    double freqScanLow = 0; // lowest frequency of a scan, Hz
    int connection = 0;     // 1: input goes directly to the digitizer; 2: converted

    static constexpr int kDirectConnection = 1;
    static constexpr int kConvertedConnection = 2;

    DconvData() = default;
    DconvData(DconvData const &) = delete;
    DconvData &operator=(DconvData const &) = delete;

    void setOscChannel(int channel) { oscChannel = channel; }

    // The engine can only narrow the bandwidth the plug-in announced; a bandwidth
    // below half the tuning step is refused and nothing changes.
    void setEffectiveBandwidth(double bandwidth)
    {
        if (RFstep / 2.0 > bandwidth)
            throw InvParameterException("setEffectiveBandwidth");
        effectiveBandwidth = std::min(bandwidth, effectiveBandwidth);
    }

    void checkSession() const
    {
        if (session == 0)
            throw InvObjectException("DownConverter");
    }

    bool hasSetting(std::string const &name, int channel) const
    {
        return configuration.hasSetting(name, channel);
    }
};

// What a down-converter plug-in object implements. Virtual operations in this
// order; only selftest has a default.
class MEASURECORE_EXPORT DconvInterface
{
public:
    virtual ~DconvInterface() = default;

    virtual void init(InstrumentAddress const &address) = 0;
    virtual void reset() = 0;
    virtual void updateSetting(MsgSettingState const &setting) = 0;
    // The module's state code; the engine does not interpret it.
    virtual int state() const = 0;
    virtual void close() = 0;
    // Identification of the module (part of the instrument id of calibration tables).
    virtual std::string instrumentId() const = 0;
    // True when passed; the plug-in may write a report.
    virtual bool selftest(std::string &report) const
    {
        (void)report;
        return true;
    }
    virtual DconvData &data() = 0;
    virtual DconvData const &data() const = 0;
    virtual void setDirectConnectionToModule(bool direct) = 0;
    virtual void setRF(double frequency) = 0;
    virtual void setIF(double frequency) = 0;
    virtual void setAtten(double attenuation) = 0;
};

} // namespace signalAnalyzer
