// The measuring procedures of the amplitude calibrator; they run on a pool thread.
#include "calibration/instrumentcalibrator.h"

#include "base/engineaccess.h"
#include "base/unitscale.h"
#include "calibration/calibrationtypename.h"
#include "calibration/instruments/icalibratinggenerator.h"
#include "calibration/instruments/icalibratingsa.h"
#include "engine/instrumentmodel.h"
#include "engine/runtimeerror.h"
#include "exceptions.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

using signalAnalyzer::SettingState;
using signalAnalyzer::SubscriptionOrder;

namespace {

constexpr int errorTime = 0;
constexpr int procedureWarningTime = 10000;
// Limit for one reading. waitFrequency makes up to 10 such reads, so a silent frequency stream
// holds a point for about 20 s before the run fails.
constexpr long readingTimeoutMs = 2000;
// A reference generator's output settles after it is switched on, before the first point.
constexpr int firstPointWaitMs = 2000;
// The engine's generator port settles after it is switched on and tuned to the first point;
// later points wait the operator's settle time.
constexpr int generatorFirstSettleMs = 1000;
constexpr int frequencyAttempts = 10;
// Counted over consecutive misses, across point boundaries; a single good level reading sets the
// count back to zero.
constexpr int maxMissedReadings = 3;
// Edges of a 1 MHz wide gap. A calibration on the VNA whose range touches it measures both edges
// as extra points, see calibrationPoints.
constexpr double splitLow = 1.252e9;
constexpr double splitHigh = 1.253e9;

QString number(double value)
{
    // Twelve significant digits keep frequencies exact in messages: 1252000000 prints in full,
    // where the default six digits would give 1.252e+09.
    return QString::number(value, 'g', 12);
}

// A point's frequency as the results table shows it.
QString frequencyText(double frequency)
{
    return UnitScale(UnitHertz, 3).formatValue(frequency).simplified();
}

// A level or a level difference in dB, to a thousandth.
QString dbText(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

void InstrumentCalibrator::engineUpdateSetting(int channel, const std::string &key, SettingState state)
{
    // m_model is a QPointer and turns null when the model is destroyed. Throwing here lets the
    // callers handle a lost model like a setting the engine refused.
    if (!m_model)
        throw RuntimeError(QCoreApplication::translate("QObject", "instrument model is not set"));
    m_model->engine().updateSetting(channel, key, state);
}

SubscriptionOrder InstrumentCalibrator::subscribe(const std::string &name)
{
    SubscriptionOrder order = m_model->subscribeData(name, m_settings.channel);
    // An empty order would only show later as missed readings, so the run ends here with the name
    // and channel in the message. The exception is caught in calibrate.
    if (order.isEmpty())
        throw RuntimeError(tr("Not managed to subscribe to %1 of channel %2")
                               .arg(QString::fromStdString(name))
                               .arg(m_settings.channel));
    return order;
}

levelUnits::LevelUnit InstrumentCalibrator::publishedLevelUnit() const
{
    // The engine publishes levels in the amplitude unit of its options (dBm, V or W), the one
    // the pages display; the run compares them with its levels in dBm.
    if (!m_model)
        return levelUnits::LevelUnit::Other;
    // The unit belongs to the amplitude subscription, so a name changed through
    // setAsubscriptionName changes which catalogue entry is looked up. A run whose m_levelUnit is
    // Other is refused in startReceiverRun.
    const std::string unit = m_model->parameterInfo(QString::fromStdString(m_aName)).unitY();
    return levelUnits::levelUnitOf(QString::fromStdString(unit));
}

bool InstrumentCalibrator::receiveLevel(SubscriptionOrder &order, double &level, long timeoutMs)
{
    // Virtual call point: a subclass can supply readings here without an engine queue, while the
    // averaging and miss counting in measureReceiverPoint stay the same.
    return order.receive(level, timeoutMs);
}

void InstrumentCalibrator::updateSetting(const std::string &key, SettingState state)
{
    // A refused setting is reported and the run goes on, unlike engineUpdateSetting, which throws.
    // That also makes this usable in finishReceiverRun, where each step must run whatever happened
    // to the one before.
    InstrumentModel::runReportingErrors(m_model,
                                        [&] { engineUpdateSetting(m_settings.channel, key, state); });
}

void InstrumentCalibrator::updateSettingIfExists(const std::string &key, SettingState state)
{
    // Only the unknown-parameter exception is swallowed. Others, such as the RuntimeError for a
    // missing model, pass on to the caller and end the run.
    try {
        engineUpdateSetting(m_settings.channel, key, state);
    } catch (const signalAnalyzer::InvParameterException &) {
        // The channel's instrument has no such setting.
    }
}

void InstrumentCalibrator::configInstrument()
{
    const CalibrationSettings &s = m_settings;
    const bool verification = m_type == CalibrationType::Verification;
    // Optional settings go through updateSettingIfExists because not each channel's instrument has
    // them. The settings below are expected on the channel, and a refusal of one is reported.
    updateSettingIfExists("generator_state", SettingState(false));
    updateSettingIfExists("meas_type", SettingState(static_cast<long>(s.measType)));
    updateSetting("cycle", SettingState(true));
    updateSetting("scan_mode", SettingState(false));
    updateSetting("Fcenter", SettingState(s.startFrequency));
    updateSetting("Fspan", SettingState(s.span));
    // The resolution bandwidth is kept no wider than the start frequency. With a start of 9 kHz
    // and a set bandwidth of 100 kHz the run begins at 9 kHz, and tuneChannel later puts the 100
    // kHz back.
    updateSetting("RBW", SettingState(std::min(s.startFrequency, s.rbw)));
    updateSetting("IF_bandwidth", SettingState(s.ifBandwidth));
    updateSetting("ref_level", SettingState(s.referenceLevel));
    updateSetting("ref_offset", SettingState(s.referenceOffset));
    // A verification reads through the stored table. A calibration reads the channel without
    // it, whatever the run's settings say: its table is the channel's whole correction, the one
    // that makes readings right once applied, not what is left over the table in force.
    updateSetting("use_calibration", SettingState(verification));
    if (m_runOnSimulator) {
        updateSetting("sim_shape", SettingState(1L));
        updateSetting("sim_noise_level", SettingState(20.0));
    }
}

std::vector<double> InstrumentCalibrator::calibrationPoints() const
{
    const double start = m_settings.startFrequency;
    const double stop = m_settings.stopFrequency;
    const double step = m_settings.step;
    // The condition is written as a negation so that a NaN step is refused as well. A zero or
    // negative step would keep the loop below from ever reaching the stop frequency.
    if (!(step > 0) || !std::isfinite(start) || !std::isfinite(stop))
        throw RuntimeError(tr("Invalid frequency range: start %1, stop %2, step %3")
                               .arg(number(start), number(stop), number(step)));
    // An estimate made before any point is stored, so that a tiny step cannot fill memory. It
    // starts from the larger of start and step because the list jumps there after its first point;
    // the 3 leaves room for the first, the start and the stop point.
    const double expected = (stop - std::max(start, step)) / step + 3;
    if (expected > maxCalibrationPoints)
        throw RuntimeError(tr("Too many calibration points: %1 (at most %2)")
                               .arg(number(std::floor(expected)))
                               .arg(maxCalibrationPoints));
    std::vector<double> points;
    double f = start;
    // A start below one step is measured by itself, then the list continues on multiples of the
    // step. Start 9 kHz, step 1 MHz and stop 3 MHz give 9 kHz, 1, 2 and 3 MHz.
    if (f < step) {
        points.push_back(f);
        f = step;
    }
    // The 1 Hz margin keeps the stop frequency in the list when repeated addition of the step has
    // drifted slightly above it.
    for (; f < stop + 1; f += step)
        points.push_back(f);
    // Adds the stop frequency when the steps do not land on it. Start 1 MHz, stop 3.5 MHz and step
    // 1 MHz leave f at 4 MHz, below 4.5 MHz, so 3.5 MHz is appended; with stop 3 MHz, f equals the
    // limit and nothing is added.
    if (f < stop + step)
        points.push_back(stop);
    if (m_type == CalibrationType::Calibration && m_runOnVNA && start < splitHigh && stop > splitLow) {
        points.push_back(splitLow);
        points.push_back(splitHigh);
    }
    // The split points were appended at the end. The run relies on rising frequencies:
    // waitFrequency takes its window from the distance to the previous point, and tuneChannel
    // looks for the point that crosses its limit.
    std::stable_sort(points.begin(), points.end());
    // A split point that is also a stepped point would be measured twice with no reading
    // window (5 % of a zero distance).
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

double InstrumentCalibrator::waitFrequency(double frequency, SubscriptionOrder &order, long timeout,
                                           double previousFrequency)
{
    // The window is 5 % of the jump, which tells the new frequency from the old one. Going from
    // 100 to 110 MHz accepts readings within 0.5 MHz of 110 MHz and rejects a late one at 100 MHz.
    const double window = 0.05 * std::fabs(frequency - previousFrequency);
    bool lastCounted = false;
    for (int attempt = 0; attempt < frequencyAttempts; ++attempt) {
        double reading = 0;
        if (!order.receive(reading, timeout))
            continue;
        // Two accepted readings are needed, with no rejected one between them, so a single value
        // caught while the frequency still moves does not pass. A timeout uses up an attempt but
        // does not clear the first acceptance.
        if (std::fabs(reading - frequency) < window) {
            if (lastCounted)
                return reading;
            lastCounted = true;
        } else {
            lastCounted = false;
        }
    }
    throw RuntimeError(tr("not connected"));
}

// What a receiver-mode run carries from point to point.
struct InstrumentCalibrator::ReceiverRun
{
    SubscriptionOrder frequencyOrder;
    SubscriptionOrder levelOrder;
    std::vector<double> points;
    // Starts at the largest double so that the first point can never look like a crossing of the
    // restore limit in tuneChannel.
    double previous = std::numeric_limits<double>::max();
    // Last frequency confirmed by waitFrequency. Starting from 0 makes the first point's window 5
    // % of its own frequency.
    double reference = 0;
    bool restoreArmed = true;
    bool warnedFrequency = false;
    int readFailures = 0;
    int pointIndex = 0;
};

long InstrumentCalibrator::calibrate()
{
    m_runEnd = RunEnd::Running;
    const long opened = openReferenceGenerator();
    if (opened < 0)
        return endRun(opened);
    // Stays negative until the measuring loop returns, so an exception during the set-up counts as
    // a failed run.
    long result = -1;
    ReceiverRun run;
    try {
        startReceiverRun(run);
        result = measureReceiverPoints(run);
    } catch (const std::exception &e) {
        notify(tr("Exception occurred during %1: %2")
                   .arg(typeName(CalibrationTypeGenitive).toLower(), QString::fromLocal8Bit(e.what())),
               LoggerUserMessageType::Error, errorTime);
        result = -1;
    }
    // Reached after success, stop and exception alike, so the channel gets its settings back and
    // the reference output goes off once the generator was opened. Orders that were never obtained
    // are still empty and are skipped there.
    finishReceiverRun(run);
    m_generator->outputOff();
    return endRun(result);
}

long InstrumentCalibrator::endRun(long result)
{
    // Zero and positive statuses count as completed, since VISA uses negative values for errors
    // and positive ones for warnings. A stop also arrives here as -1, so the Stopped mark set
    // earlier is kept rather than turned into Failed.
    if (result >= 0)
        m_runEnd = RunEnd::Completed;
    else if (m_runEnd != RunEnd::Stopped)
        m_runEnd = RunEnd::Failed;
    return result;
}

long InstrumentCalibrator::openReferenceGenerator()
{
    if (!m_generator) {
        notify(tr("Reference module not found"), LoggerUserMessageType::Error, errorTime);
        return -1;
    }
    const ViStatus status = m_generator->init();
    if (status < 0)
        notifyGeneratorError(status);
    return status;
}

void InstrumentCalibrator::notifyGeneratorError(ViStatus status)
{
    notify(
        QCoreApplication::translate("QObject", "Generator error occurred during %1. Status: %2, Message: %3")
            .arg(typeName(CalibrationTypeGenitive).toLower())
            .arg(status)
            .arg(m_generator->errorMessage()),
        LoggerUserMessageType::Error, errorTime);
}

void InstrumentCalibrator::startReceiverRun(ReceiverRun &run)
{
    if (m_levelUnit == levelUnits::LevelUnit::Other)
        throw RuntimeError(tr("the engine gives its levels in no known unit"));
    // The engine refuses subscriptions while it measures; a page left running (or
    // restarted behind the page switch) must not leave the run with empty orders.
    m_model->engine().stop();
    // Both subscriptions must exist before the engine starts below, as it refuses new ones while
    // it measures.
    run.frequencyOrder = subscribe(m_fName);
    run.levelOrder = subscribe(m_aName);
    configInstrument();
    resetVerificationLog();
    run.points = calibrationPoints();
    // No wait for the first results: each point waits for its own frequency reading and
    // drops the levels measured before it.
    m_model->engine().start();
}

long InstrumentCalibrator::measureReceiverPoints(ReceiverRun &run)
{
    long result = 0;
    for (double f : run.points) {
        // Checked before the channel and the reference are retuned, so a stop between points does
        // not begin another one.
        if (checkCalibrationHalted())
            return stoppedByOperator();
        tuneChannel(run, f);
        if (m_runOnSimulator) {
            feedSimulatedInput(f);
        } else {
            result = tuneReferenceGenerator(f, run.pointIndex == 0);
            if (result < 0)
                return result;
        }
        // Placed after both the channel and the signal source are set, because the reading must
        // confirm the new tuning. It throws when the frequency never settles, which ends the run.
        const double measured = waitFrequency(f, run.frequencyOrder, readingTimeoutMs, run.reference);
        run.reference = f;
        // Levels queued while the frequency settled were measured before the point's
        // signal was there (the previous point's, or the previous run's level).
        run.levelOrder.receiveAll([](signalAnalyzer::ParameterValFloat &) {});
        if (!measureReceiverPoint(f, run, measured))
            return stoppedByOperator(); // a stop seen between readings
        run.previous = f;
        ++run.pointIndex;
    }
    return result;
}

long InstrumentCalibrator::stoppedByOperator()
{
    notify(QCoreApplication::translate("QObject", "%1 was stopped by user").arg(typeName()),
           LoggerUserMessageType::Warning, procedureWarningTime);
    m_runEnd = RunEnd::Stopped;
    return -1;
}

void InstrumentCalibrator::tuneChannel(ReceiverRun &run, double f)
{
    updateSetting("Fcenter", SettingState(f));
    // The narrowed span and resolution bandwidth of the first points come back once the
    // points are far enough apart.
    const double restoreLimit = std::max(m_settings.step, m_settings.span);
    // True at the one point where the frequencies cross the limit. With a 10 MHz step, a 1 MHz
    // span and points at 1, 10 and 20 MHz, the settings come back at 10 MHz; restoreArmed then
    // keeps them from being sent again.
    if (run.restoreArmed && run.previous < restoreLimit && restoreLimit <= f) {
        updateSetting("Fspan", SettingState(m_settings.span));
        if (m_settings.rbw > m_settings.startFrequency)
            updateSetting("RBW", SettingState(m_settings.rbw));
        run.restoreArmed = false;
    }
}

ViStatus InstrumentCalibrator::tuneReferenceGenerator(double f, bool firstPoint)
{
    // Level and frequency are set before the output is switched on, so the output does not come on
    // with the settings of an earlier use.
    ViStatus status = m_generator->setLevelAndFrequency(m_settings.level, f);
    if (status >= 0)
        status = m_generator->outputOn();
    if (status < 0) {
        notifyGeneratorError(status);
        return status;
    }
    // The generator's output settles after it is switched on; later points only retune it.
    if (firstPoint)
        QThread::msleep(firstPointWaitMs);
    return status;
}

void InstrumentCalibrator::feedSimulatedInput(double f)
{
    // The demo generator feeds the simulated input over a lossless cable: the
    // simulator's tone takes the generator's frequency and level.
    updateSetting("sim_level", SettingState(m_settings.level));
    updateSetting("sim_F", SettingState(f));
}

void InstrumentCalibrator::finishReceiverRun(ReceiverRun &run)
{
    // Each step on its own, its failure told: a stop the engine refuses must not leave the
    // sweep and the corrections off.
    InstrumentModel::runReportingErrors(m_model, [&] { m_model->engine().stop(); });
    for (SubscriptionOrder *order : {&run.frequencyOrder, &run.levelOrder}) {
        if (!order->isEmpty())
            InstrumentModel::runReportingErrors(m_model, [&] { m_model->unsubscribeData(*order); });
    }
    updateSetting("scan_mode", SettingState(true));
    updateSetting("use_calibration", SettingState(true));
}

// Reads the point's levels; false when a stop was seen.
bool InstrumentCalibrator::measureReceiverPoint(double f, ReceiverRun &run, double measuredFrequency)
{
    const CalibrationSettings &s = m_settings;
    double sum = 0;
    int readings = 0;
    double lastLevel = std::numeric_limits<double>::quiet_NaN();
    for (int attempt = 0; attempt < s.averagingCount; ++attempt) {
        if (checkCalibrationHalted())
            return false;
        double reading = 0;
        if (!receiveLevel(run.levelOrder, reading, readingTimeoutMs)) {
            // The third miss in a row ends the run. A single miss only uses up one averaging
            // attempt, so with five attempts and one miss the mean is taken over four readings.
            if (++run.readFailures >= maxMissedReadings)
                throw RuntimeError(tr("Not managed to read data"));
            continue;
        }
        run.readFailures = 0;
        const double level = levelUnits::toDbm(m_levelUnit, reading);
        lastLevel = level;
        const double frequencyError = std::fabs(f - measuredFrequency);
        // Above one step the tolerance is 1 % of the frequency, otherwise half of it. With a 10
        // MHz step, 1 GHz allows 10 MHz and 100 kHz allows 50 kHz.
        const double frequencyWindow = f > s.step ? 0.01 * f : 0.5 * f;
        // What must be added to the reading to get the set level: a set level of -20 dBm read as
        // -20.8 dBm gives +0.8 dB.
        const double correction = s.level - level;
        const double cable = getCableCalibrCoeff(f, frequencyWindow);
        const double levelError = std::fabs(correction - cable);
        if (frequencyError > frequencyWindow) {
            const QString text = tr("Measured frequency: %1, set frequency: %2, error: %3, window: %4 - "
                                    "measured frequency differs "
                                    "drastically from the set frequency, %5 might be inefficient")
                                     .arg(number(measuredFrequency), number(f), number(frequencyError),
                                          number(frequencyWindow), typeName().toLower());
            // The operator sees this warning once per run; further points with the same trouble go
            // only to the program log.
            if (!run.warnedFrequency) {
                notify(text, LoggerUserMessageType::Warning, procedureWarningTime);
                run.warnedFrequency = true;
            } else {
                Logger::instance().log(text);
            }
        }
        if (levelError > s.levelWindow)
            Logger::instance().log(tr("Measured level: %1 dBm at %2, set level: %3 dBm, error: %4 dB, "
                                      "window: %5 dB - measurement error outsteps window!")
                                       .arg(dbText(level), frequencyText(f), dbText(s.level),
                                            dbText(levelError), dbText(s.levelWindow)));
        sum += correction;
        ++readings;
    }
    CalbrationStepData step;
    step.index = run.pointIndex;
    step.frequency = f;
    // A point without a single reading fails without a value.
    step.value = readings > 0 ? sum / readings : std::numeric_limits<double>::quiet_NaN();
    step.ok = readings > 0 && std::fabs(step.value) <= s.levelWindow;
    // Emitted on the worker thread. Receivers living in the GUI thread get it through a queued
    // connection, so they may handle a step after the worker has moved on to the next point.
    emit calibrationStepPassed(step);
    addPointToLog(f, lastLevel);
    return true;
}

// ---- generator mode ----

namespace {

void checkStatus(ViStatus status)
{
    // Turns a driver status into an exception, so a sequence of instrument calls stops at its
    // first error. The unsigned cast prints the usual hexadecimal form: -1 appears as 0xffffffff.
    if (status < 0)
        throw RuntimeError(QCoreApplication::translate("QObject", "Error code 0x%1")
                               .arg(QString::number(static_cast<quint32>(status), 16)));
}

} // namespace

void InstrumentCalibrator::configRefSA(IcalibratingSA *analyzer)
{
    checkStatus(analyzer->init());
    checkStatus(analyzer->setSpan(1e6));
    checkStatus(analyzer->setResolutionBandwidth(10e3));
    checkStatus(analyzer->setReferenceLevel(30));
    checkStatus(analyzer->prepareMeasurement());
}

// Measures one point of the engine's generator; false when a stop was seen.
bool InstrumentCalibrator::measureGen(IcalibratingSA *analyzer, double f, int &pointIndex)
{
    checkStatus(analyzer->setFrequency(f));
    double frequencySum = 0;
    double levelSum = 0;
    bool ok = true;
    // At least one reading is taken, which also keeps the divisions by count below valid.
    const int count = std::max(1, m_settings.averagingCount);
    for (int i = 0; i < count; ++i) {
        if (checkCalibrationHalted())
            return false;
        double measuredFrequency = 0;
        double level = 0;
        checkStatus(analyzer->measure(measuredFrequency, level));
        // One reading more than 10 % off ends the whole run rather than just this point: at 1 GHz,
        // anything outside 900 to 1100 MHz.
        if (std::fabs(measuredFrequency - f) > 0.1 * f)
            throw RuntimeError(tr("measured frequency F=%1 is different from set frequency F=%2")
                                   .arg(QString::number(measuredFrequency), QString::number(f)));
        frequencySum += measuredFrequency;
        levelSum += level;
        // Each reading is judged, not the mean. With a window of 1, readings of 1.2 and -1.0
        // average 0.1 and still mark the point as bad.
        if (std::fabs(level) >= m_settings.levelWindow)
            ok = false;
    }
    CalbrationStepData step;
    step.index = pointIndex;
    step.frequency = frequencySum / count;
    // The port is set to 0.0, so the correction is the negated mean: an average reading of -0.4
    // gives +0.4.
    step.value = -(levelSum / count);
    step.ok = ok;
    emit calibrationStepPassed(step);
    addPointToLog(f, step.value);
    ++pointIndex;
    return true;
}

long InstrumentCalibrator::calibrateGenerator()
{
    m_runEnd = RunEnd::Running;
    // Channels 5 and 6 stand for generator ports 1 and 2; the engine setting further down takes
    // them counted from zero, as 0 and 1.
    const int port = m_settings.channel - 4;
    if (port != 1 && port != 2) {
        notify(tr("Select reference generator"), LoggerUserMessageType::Error, errorTime);
        return endRun(-1);
    }
    if (!m_analyzer) {
        notify(tr("Reference module not found"), LoggerUserMessageType::Error, errorTime);
        return endRun(-1);
    }
    long result = 0;
    try {
        configRefSA(m_analyzer);
        resetVerificationLog();
        updateSettingIfExists("meas_type", SettingState(static_cast<long>(m_settings.measType)));
        updateSetting(
            "use_calibration",
            SettingState(m_type == CalibrationType::Verification ? true : m_settings.useCalibration));
        if (!m_runOnSimulator) {
            updateSetting("generator_state", SettingState(true));
            updateSetting("generator_power", SettingState(0.0));
            updateSetting("generator_port", SettingState(static_cast<long>(port - 1)));
        }
        if (!(m_settings.step > 0))
            throw RuntimeError(tr("Invalid frequency range: start %1, stop %2, step %3")
                                   .arg(number(m_settings.startFrequency), number(m_settings.stopFrequency),
                                        number(m_settings.step)));
        if ((m_settings.stopFrequency - m_settings.startFrequency) / m_settings.step + 2 >
            maxCalibrationPoints)
            throw RuntimeError(
                tr("Too many calibration points: %1 (at most %2)")
                    .arg(number(
                        std::floor((m_settings.stopFrequency - m_settings.startFrequency) / m_settings.step) +
                        2))
                    .arg(maxCalibrationPoints));
        int pointIndex = 0;
        int wait = generatorFirstSettleMs;
        double f = m_settings.startFrequency;
        // Captures wait by reference: the first point waits the fixed start time, and each later
        // one the operator's settle time.
        const auto measureAt = [&](double frequency) {
            if (!m_runOnSimulator)
                updateSetting("generator_freq", SettingState(frequency));
            // A negative settle time is raised to zero, as the cast to unsigned would turn it into
            // an enormous sleep.
            QThread::msleep(static_cast<unsigned long>(std::max(0, wait)));
            wait = m_settings.settleTime;
            return measureGen(m_analyzer, frequency, pointIndex);
        };
        bool measured = true;
        for (; measured && f < m_settings.stopFrequency + 1; f += m_settings.step)
            measured = measureAt(f);
        // As in calibrationPoints, measures the stop frequency when the steps miss it. A stopped
        // run skips this because measured is already false.
        if (measured && f < m_settings.stopFrequency + m_settings.step)
            measured = measureAt(m_settings.stopFrequency);
        if (!measured) {
            notify(tr("%1 was stopped by user").arg(typeName()), LoggerUserMessageType::Error, errorTime);
            m_runEnd = RunEnd::Stopped;
            result = -1;
        }
    } catch (long status) {
        notify(tr("%1 error: status %2\n%3")
                   .arg(m_analyzer->displayName())
                   .arg(status)
                   .arg(m_analyzer->errorMessage()),
               LoggerUserMessageType::Error, errorTime);
        result = -1;
    } catch (const signalAnalyzer::Exception &e) {
        notify(tr("instrument exception: %1").arg(QString::fromLocal8Bit(e.what())),
               LoggerUserMessageType::Error, errorTime);
        result = -1;
    } catch (const std::exception &e) {
        notify(QString::fromLocal8Bit(e.what()), LoggerUserMessageType::Error, errorTime);
        result = -1;
    }
    // Runs after success, stop and the handled errors, so the analyser opened in configRefSA is
    // closed before the end of the run is marked.
    m_analyzer->close();
    return endRun(result);
}

// ---- verification log ----

void InstrumentCalibrator::resetVerificationLog()
{
    m_log.reset();
    verification::Header header;
    header.title = tr("%1 verification. Channel N %2")
                       .arg(m_receiverMode ? tr("Receiver") : tr("Generator"))
                       .arg(m_settings.channel);
    m_log.setHeader(header);
    m_log.setPointDescLabel(QStringLiteral("F"));
    // The nominal value of the logged points: receiver mode logs levels in dBm around the set
    // level, generator mode logs corrections around 0.
    m_log.setGauge(m_receiverMode ? m_settings.level : 0.0);
}

void InstrumentCalibrator::addPointToLog(double frequency, double value)
{
    // One scale for the whole program, so its prefix hysteresis carries from point to point.
    static UnitScale scale(UnitHertz, 0);
    m_log.addMeasurement(scale.formatValue(frequency), value);
}
