/*
 * Passes the engine calls of InstrumentModel and the pages on to Instrument. Calls that configure,
 * simulate or reset the engine, and the demo and error queries, go to Instrument's own static
 * functions; the rest go to the object Instrument::sa() returns. That object is asked for anew at
 * each call, because a configuration replaces it and a kept reference would still point at the
 * former one. No lock is taken and no exception caught here: callers keep other calls out while a
 * configuration runs, and handle what the engine throws.
 */
#include "engine/instrumentengine.h"

#include "engine/instrument.h"

using namespace signalAnalyzer;

bool InstrumentEngine::isDemo() const
{
    // The Instrument:: prefix is needed: a bare isDemo() would call this method again without end.
    return Instrument::isDemo();
}

void InstrumentEngine::setConfiguration(const ProducerConfig &config, const Options &options)
{
    // An InvParameterException must pass through: InstrumentModel::configInstrument catches it and
    // calls setSimulator instead.
    Instrument::setConfiguration(config, options);
}

void InstrumentEngine::updateConfiguration(const ProducerConfig &config)
{
    Instrument::updateConfiguration(config);
}
void InstrumentEngine::setSimulator(const Options &options)
{
    Instrument::setSimulator(options);
}
void InstrumentEngine::reset()
{
    // The model resets only for an empty configuration, and sets the simulator right after.
    Instrument::reset();
}
std::string InstrumentEngine::errorMessage() const
{
    return Instrument::errorMessage().toStdString();
}

std::string InstrumentEngine::version()
{
    return Instrument::sa().version();
}
void InstrumentEngine::setOptions(const Options &options)
{
    Instrument::sa().setOptions(options);
}
ProducerConfig InstrumentEngine::getConfiguration()
{
    return Instrument::sa().getConfiguration();
}
int InstrumentEngine::channelCount()
{
    return Instrument::sa().channelCount();
}
std::vector<std::string> InstrumentEngine::parameterCollection()
{
    return Instrument::sa().parameterCollection();
}
ParameterInfo InstrumentEngine::parameterInfo(const std::string &name)
{
    return Instrument::sa().parameterInfo(name);
}

SettingHolder InstrumentEngine::getSetting(int channel, const std::string &name)
{
    return Instrument::sa().getSetting(channel, name);
}

void InstrumentEngine::updateSetting(int channel, const std::string &name, SettingState state)
{
    Instrument::sa().updateSetting(channel, name, state);
}

void InstrumentEngine::updateSettingCheckResult(int channel, const std::string &name, SettingState state,
                                                bool &changedOthers)
{
    Instrument::sa().updateSettingCheckResult(channel, name, state, changedOthers);
}

void InstrumentEngine::preset()
{
    // Must come first: it would overwrite the program's settings if they were applied before it.
    // When it throws, they are not applied and InstrumentModel::onPreset emits no settingsTaken.
    Instrument::sa().preset();
    // The preset gave every setting the engine's default, those the program keeps too.
    Instrument::applyProgramsOwnSettings();
}
void InstrumentEngine::fullSpan()
{
    Instrument::sa().fullSpan();
}
void InstrumentEngine::captureSignal()
{
    Instrument::sa().captureSignal();
}
void InstrumentEngine::start()
{
    Instrument::sa().start();
}
void InstrumentEngine::stop()
{
    Instrument::sa().stop();
}
bool InstrumentEngine::isRunning()
{
    // InstrumentModel::waitInstrumentReady ignores the answer and watches for TimeoutException, so
    // catching it here would make a busy engine look ready.
    return Instrument::sa().isRunning();
}
State InstrumentEngine::hardwareState(int channel)
{
    return Instrument::sa().hardwareState(channel);
}

SubscriptionOrder InstrumentEngine::subscribeData(const std::string &name, int channel)
{
    return Instrument::sa().subscribeData(name, channel);
}

void InstrumentEngine::unsubscribe(SubscriptionOrder &order)
{
    Instrument::sa().unsubscribe(order);
}
CalibrationTable InstrumentEngine::getCalibrations(int channel)
{
    return Instrument::sa().getCalibrations(channel);
}
void InstrumentEngine::saveCalibrations(const CalibrationTable &table)
{
    Instrument::sa().saveCalibrations(table);
}

bool InstrumentEngine::importCalibrationFile(int channel, const std::string &file)
{
    return Instrument::sa().importCalibrationFile(channel, file);
}

bool InstrumentEngine::exportCalibrationFile(int channel, const std::string &file)
{
    return Instrument::sa().exportCalibrationFile(channel, file);
}

bool InstrumentEngine::calibrationStart(const std::string &name)
{
    return Instrument::sa().calibrationStart(name);
}

bool InstrumentEngine::calibrationStep(const std::string &name)
{
    return Instrument::sa().calibrationStep(name);
}

bool InstrumentEngine::isCalibrationStepCompleted(bool &ok)
{
    return Instrument::sa().isCalibrationStepCompleted(ok);
}

bool InstrumentEngine::setCalibrationReferenceFile(int channel, const std::string &connector,
                                                   const std::string &file)
{
    return Instrument::sa().setCalibrationReferenceFile(channel, connector, file);
}

bool InstrumentEngine::calibrationFinish()
{
    return Instrument::sa().calibrationFinish();
}
bool InstrumentEngine::selftest()
{
    // The model runs this on the pool and turns an exception into false, so its result alone does
    // not tell a call that threw from a test that returned false.
    return Instrument::sa().selftest();
}
std::vector<std::string> InstrumentEngine::selftestResult()
{
    return Instrument::sa().selftestResult();
}
std::vector<signalAnalyzer::CalibrationProblem> InstrumentEngine::calibrationProblems()
{
    return Instrument::sa().calibrationProblems();
}
std::vector<signalAnalyzer::RawCapture> InstrumentEngine::rawCaptures()
{
    return Instrument::sa().rawCaptures();
}
