#pragma once

// The digitizer ("oscilloscope") contract between the engine and its driver
// plug-ins; the built-in simulator implements it too.
//
// - OscInterface: the abstract digitizer. Its virtual operations keep a fixed
//   order, since plug-in libraries are built against this table.
// - OscData: the plain data block every implementation carries and hands out
//   through data(). The engine reads and writes it through the inline code
//   below, compiled into the engine, so the field order is part of the binary
//   interface: never reorder, insert or remove fields.
// - OscMetaInfo: what a plug-in library tells about itself before any object
//   exists ("OscilloscopeInfo").
//
// Engine and plug-ins share one compiler, runtime library and heap: strings,
// vectors, settings and result blocks cross the boundary by value.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "calibrationTable.h"
#include "engineLogger.h"
#include "exceptions.h"
#include "instrumentAddress.h"
#include "instruments/manager/carrierSession.h"
#include "instruments/measResult.h"
#include "instruments/settings/settingGroup.h"
#include "measurecore_export.h"
#include "parameterInfo.h"
#include "setting.h"
#include "triggerStart.h"

namespace signalAnalyzer {

class DconvInterface;
struct MsgSettingState;

// Hardware state of an instrument; a digitizer reports the OscState values.
using State = int;
// Single (0) or continuous (1) measurement.
using Cycle = int;
// Reference-oscillator source: 0 internal, 1 external.
using ReferenceType = int;

// Digitizer states held in OscData::m_state and returned by state(); the
// instrument agent uses the other State values for itself.
namespace OscState {
constexpr int Stopped = 0;   // initial, and after stop()
constexpr int Started = 2;   // after start()
constexpr int Acquiring = 3; // a switched-on channel is still inside its period
constexpr int Paused = 4;    // every channel finished its period, or paused by the engine
} // namespace OscState

namespace details {

// Reads the flag without changing it. C++17 has no atomic_flag::test(), and a
// test_and_set()/clear() pair could wipe out a flag set by another thread in
// between, so the flag's storage is read atomically instead.
inline bool isFlagSet(const std::atomic_flag &flag)
{
#if defined(__cpp_lib_atomic_flag_test)
    return flag.test(std::memory_order_acquire);
#elif defined(__GLIBCXX__)
    return __atomic_load_n(&flag._M_i, __ATOMIC_ACQUIRE);
#else
#error "no way to read std::atomic_flag without changing it"
#endif
}

} // namespace details

class MEASURECORE_EXPORT OscData
{
public:
    static constexpr double defaultDTmin = 1e-9;
    static constexpr double defaultDTmax = 1e-6;
    static constexpr double defaultDTstep = 1e-9;
    static constexpr std::uint64_t defaultNsamplesMin = 256;
    static constexpr std::uint64_t defaultNsamplesMax = 100663296;
    static constexpr unsigned defaultBlockSize = 1024;

    OscData(Logger &logger, unsigned channels) : m_logger(&logger), m_channelCount(channels) {}

    OscData(const OscData &) = delete;
    OscData &operator=(const OscData &) = delete;

    // Adds one of the digitizer's own settings, marked unset, with owner 2.
    template <typename T> void addSetting(std::unique_ptr<T> setting)
    {
        static_assert(std::is_same<T, SettingBool>::value || std::is_same<T, SettingEnum>::value ||
                          std::is_same<T, SettingDouble>::value,
                      "digitizer settings are bool, enum or double settings");
        setting->setUnset(true);
        m_settings.add<T>(OwnerFixed, std::move(setting));
    }

    // Channel indexes count from 0.
    void checkChan(int index) const
    {
        if (index < 0 || static_cast<unsigned>(index) >= m_channelCount)
            throw OutOfRangeException("channel", static_cast<double>(index));
    }

    // True when the engine asked the current read to give way. The flag is left
    // as it is: clearing it is the instrument agent's business.
    bool checkInterrupt() const
    {
        if (m_interruptor && details::isFlagSet(*m_interruptor)) {
            writeLog("Oscilloscope checkInterrupt : true");
            return true;
        }
        return false;
    }

    template <typename... Args> void writeLog(const Args &...args) const { m_logger->log(args...); }

    // Set by the engine.
    void setRootPath(std::string path) { m_rootPath = std::move(path); }
    void setBlockSize(unsigned n) { m_blockSize = n; }
    void setInterruptor(std::shared_ptr<std::atomic_flag> flag) { m_interruptor = std::move(flag); }
    void setCycle(Cycle cycle) { m_cycle = cycle; }
    void setPaused() { m_state = OscState::Paused; }

    InstrumentAddress address() const { return static_cast<const InstrumentAddress &>(m_session); }
    bool isSameAddress(const InstrumentAddress &other) const { return m_session.isSame(other); }
    bool hasSetting(std::string name, int channel) const { return m_settings.hasSetting(name, channel); }
    double dTmin() const { return m_dTmin; }
    double dTmax() const { return m_dTmax; }
    std::uint64_t nsamplesMin() const { return m_nsamplesMin; }
    std::uint64_t nsamplesMax() const { return m_nsamplesMax; }
    double freqLowLimit() const { return m_freqLowLimit; }
    double freqHighLimit() const { return m_freqHighLimit; }
    // The announced span limit, or the whole input band when none is announced.
    double freqSpanHighLimit() const
    {
        return m_freqSpanHighLimit > 0.0 ? m_freqSpanHighLimit : freqHighLimit() - freqLowLimit();
    }
    double maxAmplitude() const { return m_maxAmplitude; }
    bool isContinious() const { return m_cycle == 1; }
    bool isPaused() const { return m_state == OscState::Paused; }
    bool canSetCalibrationTable() const { return m_canSetCalibrationTable; }
    bool hasFlashCalibrations() const { return m_hasFlashCalibrations; }
    std::vector<CalibrationTableWithID> calibrationsFromFlash() const { return m_flashCalibrations; }

protected:
    // The adapter edits the flash calibration list in place.
    friend class Oscilloscope;

    int m_reserved0 = 0;
    CarrierSession m_session;
    SettingGroup m_settings;
    double m_dTmin = defaultDTmin;
    double m_dTmax = defaultDTmax;
    double m_dTstep = defaultDTstep;
    std::uint64_t m_nsamplesMin = defaultNsamplesMin;
    std::uint64_t m_nsamplesMax = defaultNsamplesMax;
    double m_freqLowLimit = 0.0;
    double m_freqHighLimit = 0.0;
    double m_freqSpanHighLimit = -1.0; // not greater than 0: the whole input band
    double m_maxAmplitude = 0.0;
    TriggerStart m_trigger;
    std::uint32_t m_blockSize = defaultBlockSize;
    bool m_reserved1 = false;
    Cycle m_cycle = 1;
    State m_state = OscState::Stopped;
    bool m_canSetCalibrationTable = false;
    bool m_reserved2 = true;
    std::string m_rootPath;
    Logger *m_logger;
    std::vector<CalibrationTableWithID> m_flashCalibrations;
    bool m_hasFlashCalibrations = false;
    std::uint32_t m_channelCount;
    std::shared_ptr<std::atomic_flag> m_interruptor;
};

// Self-description of a digitizer library.
struct OscMetaInfo
{
    InstrumentType type = 0;  // selects the parameters the engine offers
    std::string name;         // descriptive name of the digitizer
    int channelCount = 0;     // channel capacity; below 1: information missing
    int userChannelCount = 0; // channels offered to the user
};

class MEASURECORE_EXPORT OscInterface
{
public:
    OscInterface() = default;
    // The logger is not kept; implementations hand it to their OscData.
    explicit OscInterface(Logger &) {}
    OscInterface(const OscInterface &) = delete;
    OscInterface &operator=(const OscInterface &) = delete;
    // The engine owns every object a plug-in creates and deletes it through here.
    virtual ~OscInterface() {}

    virtual void init(const CarrierSession &session) = 0;
    virtual void reset() {}
    virtual void configure() {}
    virtual void start() = 0;
    virtual State state() const = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    // Exactly maxChans() results, element i for channel i + 1.
    virtual std::vector<MeasResult> readData() = 0;
    virtual int maxChans() const { return 0; }
    virtual double dt() const = 0;
    virtual double T() const = 0;
    virtual void setReference(ReferenceType) {}
    // Seconds before the first read after a start.
    virtual double pauseAfterStart() const { return 2.0 * T() + 0.01; }
    virtual const SettingGroup &configuration(int channel) const = 0;
    virtual void switchChan(int index, bool on) = 0;
    virtual bool isChannelOn(int index) const = 0;
    virtual void setFrequencySpan(double /*centre*/, double /*span*/) {}
    // Samples acquired so far in the current period.
    virtual size_t readOffset() const { return 0; }
    virtual size_t nsamples() const { return 100; }
    virtual bool selftest(std::string & /*report*/) const { return true; }
    // A built-in down-converter, owned by the caller, or null.
    virtual DconvInterface *createDownConverter() const { return nullptr; }
    virtual std::vector<float> frequencyRange() const { return {}; }
    // Milliseconds before the next read; 0 reads again at once.
    virtual int pauseAfterRead(bool gotData) const { return gotData ? 20 : 10; }
    virtual void setTrigger(TriggerStart trigger) = 0;
    virtual int bitsADC() const = 0;
    // True when a running scan must be restarted.
    virtual bool updateSetting(const MsgSettingState &change) = 0;
    virtual bool settingsChanged() const { return false; }
    virtual std::string instrumentId() const = 0;
    virtual bool setPeriod(double seconds) = 0;
    virtual bool setTime(double seconds) = 0;
    virtual bool setCalibrationTable(const CalibrationTableWithID &) { return false; }
    virtual void useCalibrations(bool) {}
    virtual bool calibrationStart(std::string /*kind*/) { return false; }
    virtual bool calibrationStep(std::string /*step*/) { return false; }
    virtual bool calibrationFinish() { return false; }
    virtual bool setCalibrationReferenceFile(std::string /*name*/, std::string /*path*/) { return false; }
    virtual bool exportCalibrationFile(int /*channel*/, const std::string & /*path*/) { return false; }
    virtual bool importCalibrationFile(const std::string & /*path*/) { return false; }
    virtual void setRFfrequencyRange(double /*low*/, double /*high*/) {}
    virtual OscData *data() = 0;
    virtual const OscData *data() const = 0;
};

// Signatures of the two functions every digitizer library exports under the
// undecorated names "createInstrument" and "OscilloscopeInfo".
using CreateOscilloscopeFunction = OscInterface *(*)(Logger &logger);
using OscilloscopeInfoFunction = OscMetaInfo (*)();

} // namespace signalAnalyzer
