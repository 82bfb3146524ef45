/*
 * Takes one S-parameter calibration through the engine. The setters gather type, connection and
 * kit, start() writes the sweep and begins a step, isRunning() is polled until that step ends, and
 * applyCalibrations() hands over the reference files and finishes. The outcome of a step lives in
 * m_stepSucceeded, which start() clears and the polls fill. Problems found here leave as
 * RuntimeError, except a failed poll, which is reported through the model and ends the step as not
 * succeeded.
 */
#include "calibration/calibratorsexecutor.h"

#include "base/engineaccess.h"
#include "calibration/calibrationkittablemodel.h"
#include "engine/instrumentmodel.h"
#include "engine/runtimeerror.h"
#include "exceptions.h"

#include <QCoreApplication>

#include <cmath>

using signalAnalyzer::SettingState;

namespace {

RuntimeError objectError(const char *text)
{
    return RuntimeError(QCoreApplication::translate("QObject", text));
}

} // namespace

// The setters return this so that calls can be chained. The model is not owned and has to outlive
// its use here.
CalibratorSexecutor *CalibratorSexecutor::setInstrumentModel(InstrumentModel *model)
{
    m_model = model;
    return this;
}

CalibratorSexecutor *CalibratorSexecutor::setCalibrationStype(CalibrationStype type)
{
    m_type = type;
    return this;
}

CalibratorSexecutor *CalibratorSexecutor::setCalibrationStypeDetails(CalibrationStypeDetails details)
{
    m_details = details;
    return this;
}

CalibratorSexecutor *CalibratorSexecutor::setCalibrationConnectionType(CalibrationConnectionType connection)
{
    m_connection = connection;
    return this;
}

void CalibratorSexecutor::setCalibrationKit(const CalibrationKit &kit)
{
    if (!CalibrationKitTableModel::validateKit(kit))
        throw objectError(QT_TRANSLATE_NOOP("QObject", "Calibration kit not accepted"));
    m_kit = kit;
}

std::string CalibratorSexecutor::calibrationType() const
{
    const std::string name = CalibrationConnectionsCollection::engineName(m_type, m_details);
    if (name.empty())
        throw RuntimeError("Can't define calibration type");
    return name;
}

int CalibratorSexecutor::pointCount(const CalibrationSettings &settings)
{
    // Adding 0.5 before the cut rounds to the nearest whole step: 0.3 / 0.1 comes out just below 3
    // in floating point and still gives 3 steps, so 4 points. The step must be above zero, which
    // start() checks beforehand.
    return static_cast<int>(
               std::trunc((settings.stopFrequency - settings.startFrequency) / settings.step + 0.5)) +
           1;
}

bool CalibratorSexecutor::start(const CalibrationSettings &settings)
{
    if (!m_model)
        throw objectError(QT_TRANSLATE_NOOP("QObject", "instrument model is not set"));
    // A sweep that cannot be written is refused before the measurement stops.
    if (!(settings.step > 0) || settings.stopFrequency < settings.startFrequency)
        throw objectError(QT_TRANSLATE_NOOP("QObject", "Invalid calibration sweep"));
    m_pollCount = 0;
    m_stepSucceeded = false;
    engine().stop();
    configInstrument(settings);
    engine().calibrationStart(calibrationType());
    return engine().calibrationStep(CalibrationConnectionsCollection::connectionEngineName(m_connection));
}

void CalibratorSexecutor::drainStaleReport()
{
    try {
        // The outcome goes into a local, so a late report cannot alter m_stepSucceeded.
        bool ignored = false;
        engine().isCalibrationStepCompleted(ignored);
    } catch (...) {
        // A failure of the cancelled step is of no interest any more.
    }
}

void CalibratorSexecutor::configInstrument(const CalibrationSettings &settings)
{
    const int n = pointCount(settings);
    updateSettingIfExists(QStringLiteral("meas_type"), SettingState(2));
    updateSetting(QStringLiteral("F0"), SettingState(settings.startFrequency));
    // The stop is rebuilt from the point count so that the last point lies on the step grid. From
    // 100 to 1050 in steps of 100 there are 11 points, and F1 becomes 1100 rather than 1050.
    updateSetting(QStringLiteral("F1"), SettingState(settings.startFrequency + (n - 1) * settings.step));
    updateSettingIfExists(QStringLiteral("VNA_step_count"), SettingState(n));
    updateSetting(QStringLiteral("T"), SettingState(settings.measurementTime));
}

bool CalibratorSexecutor::isRunning()
{
    if (!m_model)
        throw objectError(QT_TRANSLATE_NOOP("QObject", "instrument model is not set"));
    bool completed = false;
    if (!m_model->runReportingErrors(
            [&] { completed = engine().isCalibrationStepCompleted(m_stepSucceeded); })) {
        // The step cannot be followed any further: it ends as failed, reported once.
        m_stepSucceeded = false;
        return false;
    }
    if (completed)
        return false;
    ++m_pollCount;
    // The limit counts polls, not time. With the default of 30000 the error is thrown at poll
    // 30001 alone; later polls return true again, so a caller that catches it can go on following
    // the step.
    if (m_pollCount > m_pollLimit && m_pollCount == m_pollLimit + 1)
        throw objectError(QT_TRANSLATE_NOOP("QObject", "Measurement result not received. Timeout expired"));
    return true;
}

void CalibratorSexecutor::applyCalibrations()
{
    if (!m_model)
        throw objectError(QT_TRANSLATE_NOOP("QObject", "Instrument model is nullptr!"));
    // A normalization needs no reference files and goes straight to the finish. Otherwise a
    // refused file throws before calibrationFinish() is reached.
    if (m_type != CalibrationStypeNormalization) {
        for (const CalibrationKit::ConnectionInfo &info : m_kit.connections) {
            if (info.file.isEmpty())
                continue;
            if (!engine().setCalibrationReferenceFile(m_channel, info.connector.toStdString(),
                                                      info.file.toStdString()))
                throw objectError(QT_TRANSLATE_NOOP("QObject", "Incorrect calibration kit file"));
        }
    }
    if (!engine().calibrationFinish())
        throw objectError(QT_TRANSLATE_NOOP("QObject", "Calibration results not accepted by driver."));
}

EngineAccess &CalibratorSexecutor::engine() const
{
    if (!m_model)
        throw objectError(QT_TRANSLATE_NOOP("QObject", "instrument model is not set"));
    return m_model->engine();
}

void CalibratorSexecutor::updateSetting(const QString &name, SettingState state)
{
    engine().updateSetting(m_channel, name.toStdString(), state);
}

void CalibratorSexecutor::updateSettingIfExists(const QString &name, SettingState state)
{
    try {
        engine().updateSetting(m_channel, name.toStdString(), state);
    } catch (const signalAnalyzer::InvParameterException &) {
        // The channel's instrument has no such setting; any other failure is the caller's.
    }
}
