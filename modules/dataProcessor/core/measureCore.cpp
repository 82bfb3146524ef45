// The exported engine handle: checks that it holds an engine, takes the
// engine's call lock and forwards.

#include "measureCore.h"

#include <mutex>

#include "dataProcessor/core/measureCoreImpl.h"
#include "dataProcessor/demodulation/demodulator.h"
#include "exceptions.h"
#include "instruments/agents/blockSizeCalculator.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;
}

MeasureCore::MeasureCore() : pimpl(new impl()), valid(true) {}

// Takes over the engine from the unique_ptr. A null engine gives a handle for which isOk() is
// false and guarded calls throw.
MeasureCore::MeasureCore(std::unique_ptr<impl> engine) : pimpl(engine.release()), valid(true) {}

MeasureCore::MeasureCore(MeasureCore &&other) noexcept : pimpl(other.pimpl), valid(true)
{
    // The source must let go of the engine, or both destructors would delete it. It then behaves
    // as an empty handle.
    other.pimpl = nullptr;
}

MeasureCore &MeasureCore::operator=(MeasureCore &&other) noexcept
{
    // Without this test a self-assignment would delete the engine and keep the dangling pointer.
    // No lock is taken here, so no other thread may be using either handle.
    if (this != &other) {
        delete pimpl;
        pimpl = other.pimpl;
        other.pimpl = nullptr;
    }
    return *this;
}

MeasureCore::~MeasureCore()
{
    valid = false;
    delete pimpl;
}

// False as well once the engine has closed its instruments after a failure,
// when every call that needs them throws InvObjectException("MeasureCore").
bool MeasureCore::isOk() const
{
    if (!valid || !pimpl)
        return false;
    // Waits for a call in progress on another thread, so a long request there delays the answer.
    Lock lock(pimpl->callMutex());
    return !pimpl->closedItself();
}

// Runs before the lock is taken, because the mutex is reached through pimpl.
void MeasureCore::checkImpl() const
{
    if (!valid || !pimpl)
        throw InvObjectException("ProducerImpl");
}

// Expands to two statements and declares lock in the caller's scope, so it must stand in a
// function body and the lock lasts until the function returns, after the result is built. The
// mutex is recursive: a call made again from the same thread while it is held does not block.
#define RFC_GUARDED_CALL                                                                                     \
    checkImpl();                                                                                             \
    Lock lock(pimpl->callMutex())

void MeasureCore::close()
{
    checkImpl();
    // Cleared first, so that guarded calls on this handle are refused even if the engine's close()
    // throws; the destructor then still deletes the engine.
    valid = false;
    {
        // The inner block releases the lock before the delete below, as the mutex is obtained from
        // the engine and must not be unlocked after it is gone.
        Lock lock(pimpl->callMutex());
        pimpl->close();
    }
    delete pimpl;
    pimpl = nullptr;
}

void MeasureCore::setOptions(const Options &options)
{
    RFC_GUARDED_CALL;
    pimpl->setOptions(options);
}

Options MeasureCore::options() const
{
    // An empty or closed handle yields default options here instead of an exception.
    if (!pimpl)
        return Options();
    Lock lock(pimpl->callMutex());
    return pimpl->options();
}

// Const although it changes the engine: the handle's constness ends at the pointer.
void MeasureCore::setConfiguration(const ProducerConfig &config) const
{
    RFC_GUARDED_CALL;
    pimpl->setConfig(config);
}

void MeasureCore::simulate() const
{
    RFC_GUARDED_CALL;
    pimpl->simulate();
}

ProducerConfig MeasureCore::getConfiguration() const
{
    RFC_GUARDED_CALL;
    return pimpl->getConfig();
}

int MeasureCore::channelCount() const
{
    if (!pimpl)
        return 0;
    Lock lock(pimpl->callMutex());
    return pimpl->channelCount();
}

std::vector<std::string> MeasureCore::settingCollection(int channel) const
{
    RFC_GUARDED_CALL;
    return pimpl->settingCollection(channel);
}

std::vector<std::string> MeasureCore::parameterCollection() const
{
    RFC_GUARDED_CALL;
    return pimpl->parameterCollection();
}

ParameterInfo MeasureCore::parameterInfo(const std::string &name) const
{
    RFC_GUARDED_CALL;
    return pimpl->getParameterInfo(name);
}

SettingHolder MeasureCore::getSetting(int channel, const std::string &name)
{
    RFC_GUARDED_CALL;
    return pimpl->getSetting(channel, name);
}

void MeasureCore::updateSetting(int channel, const std::string &name, SettingState state) const
{
    RFC_GUARDED_CALL;
    pimpl->updateSetting(channel, name, state);
}

// changedOthers is assigned from the engine's result, so it keeps its old value when the call
// throws.
void MeasureCore::updateSettingCheckResult(int channel, const std::string &name, SettingState state,
                                           bool &changedOthers) const
{
    RFC_GUARDED_CALL;
    changedOthers = pimpl->updateSetting(channel, name, state);
}

void MeasureCore::preset()
{
    RFC_GUARDED_CALL;
    pimpl->preset();
}

void MeasureCore::fullSpan()
{
    RFC_GUARDED_CALL;
    pimpl->fullSpan();
}

void MeasureCore::captureSignal()
{
    RFC_GUARDED_CALL;
    pimpl->captureSignal();
}

void MeasureCore::configure() const
{
    RFC_GUARDED_CALL;
    pimpl->configure();
}

void MeasureCore::start() const
{
    RFC_GUARDED_CALL;
    pimpl->start();
}

void MeasureCore::stop() const
{
    RFC_GUARDED_CALL;
    pimpl->stop();
}

bool MeasureCore::isRunning() const
{
    RFC_GUARDED_CALL;
    return pimpl->isRunning();
}

State MeasureCore::hardwareState(int channel) const
{
    RFC_GUARDED_CALL;
    return pimpl->hardwareState(channel);
}

SubscriptionOrder MeasureCore::subscribeData(const std::string &name, int channel) const
{
    RFC_GUARDED_CALL;
    return pimpl->subscribeData(name, channel, true);
}

SubscriptionOrder MeasureCore::subscribeDataAccumulated(const std::string &name, int channel) const
{
    RFC_GUARDED_CALL;
    return pimpl->subscribeData(name, channel, false);
}

void MeasureCore::unsubscribe(SubscriptionOrder &order)
{
    RFC_GUARDED_CALL;
    pimpl->unsubscribe(order);
}

void MeasureCore::unsubscribeAll()
{
    RFC_GUARDED_CALL;
    pimpl->unsubscribe();
}

bool MeasureCore::calibrationStart(const std::string &name)
{
    RFC_GUARDED_CALL;
    return pimpl->calibrationStart(name);
}

// True means only that the step was sent; its outcome is polled with isCalibrationStepCompleted().
bool MeasureCore::calibrationStep(const std::string &name)
{
    RFC_GUARDED_CALL;
    return pimpl->calibrationStep(name);
}

// ok is written only when the result is true; while the step is idle or pending it stays
// untouched.
bool MeasureCore::isCalibrationStepCompleted(bool &ok) const
{
    RFC_GUARDED_CALL;
    return pimpl->isCalibrationStepCompleted(ok);
}

bool MeasureCore::calibrationFinish()
{
    RFC_GUARDED_CALL;
    return pimpl->calibrationFinish();
}

// The engine's time-out grows with the size of the second file in mebibytes, rounded up: 2.5 MiB
// adds three portions to the plain request time-out.
bool MeasureCore::setCalibrationReferenceFile(int channel, const std::string &first,
                                              const std::string &second)
{
    RFC_GUARDED_CALL;
    return pimpl->setCalibrationReferenceFile(channel, first, second);
}

// Returning without an exception means the table passed the checks and was sent, not that it has
// been stored.
void MeasureCore::saveCalibrations(const CalibrationTable &table)
{
    RFC_GUARDED_CALL;
    pimpl->saveCalibrations(table);
}

CalibrationTable MeasureCore::getCalibrations(int channel) const
{
    RFC_GUARDED_CALL;
    return pimpl->getCalibrations(channel);
}

std::vector<CalibrationProblem> MeasureCore::calibrationProblems() const
{
    RFC_GUARDED_CALL;
    return pimpl->calibrationProblems();
}

std::vector<RawCapture> MeasureCore::rawCaptures() const
{
    RFC_GUARDED_CALL;
    return pimpl->rawCaptures();
}

// A channel without an agent is served by the first channel's agent, which still gets the channel
// asked for.
bool MeasureCore::exportCalibrationFile(int channel, const std::string &file) const
{
    RFC_GUARDED_CALL;
    return pimpl->exportCalibrationFile(channel, file);
}

bool MeasureCore::importCalibrationFile(int channel, const std::string &file)
{
    RFC_GUARDED_CALL;
    return pimpl->importCalibrationFile(channel, file);
}

// Holds the call lock while the instruments answer, up to the long time-out, so other callers
// wait. Earlier messages are dropped first; selftestResult() then gives those of the instruments
// that failed.
bool MeasureCore::selftest()
{
    RFC_GUARDED_CALL;
    return pimpl->selftest();
}

std::vector<std::string> MeasureCore::selftestResult() const
{
    RFC_GUARDED_CALL;
    return pimpl->selftestResult();
}

#undef RFC_GUARDED_CALL

// Needs no engine and takes no lock: the result follows from the arguments alone, in the time unit
// of samplingPeriod. Adding 0.5 before truncation rounds the record to the nearest sample, so a
// quotient of 999.7 becomes 1000.
double MeasureCore::demodulationSettlingTime(double recordTime, double samplingPeriod, double ifBandwidth)
{
    // Written as negated comparisons so that NaN is caught as well as zero and negative values;
    // this also keeps the division below from dividing by zero.
    if (!(recordTime > 0.0) || !(samplingPeriod > 0.0))
        return 0.0;
    // The measurement the data processors demodulate: the record as the instrument agent
    // plans its blocks.
    const unsigned record = truncClamped<unsigned>(recordTime / samplingPeriod + 0.5);
    // The settling is worked out for the block size the calculator gives, which need not equal the
    // record length.
    const unsigned measurement = BlockSizeCalculator(record).sendBlockSize();
    const unsigned settling = Demodulator::tuningSamples(Demodulator::recordTuningSamples(measurement),
                                                         measurement, samplingPeriod, ifBandwidth);
    return static_cast<double>(settling) * samplingPeriod;
}

} // namespace signalAnalyzer
