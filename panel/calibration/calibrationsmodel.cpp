/*
 * Leads a calibration through its connection steps and stores the result. Choosing a kind and then
 * a direction builds the step list; onCalibrate() starts the current step in the executor, and a
 * timer polls until the executor stops. stepFinished() then marks the step and moves on to the
 * next open one, and onFinish() applies the calibration once none is open. Exceptions in the slots
 * that choose, measure and apply are caught and go to reportFailure(), which writes the log and
 * informs the model.
 */
#include "calibration/calibrationsmodel.h"

#include "base/engineaccess.h"
#include "calibration/calibratorsexecutor.h"
#include "engine/instrumentmodel.h"
#include "engine/runtimeerror.h"
#include "logger.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <cmath>

namespace {

constexpr int noticeTime = 5000;

// An exception_ptr can be inspected only by throwing it again. It must not be null; the callers
// pass std::current_exception() from inside a handler, where it is set.
QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        // No text of its own: the error itself still goes to the model's road (reportFailure).
        return QStringLiteral("unknown error");
    }
}

} // namespace

CalibrationSmodel::CalibrationSmodel(QObject *parent) : QObject(parent)
{
    // Queued connections copy signal arguments through the meta type system, so the enums carried
    // by the signals are registered before any signal is emitted.
    qRegisterMetaType<CalibrationConnectionState>("CalibrationConnectionState");
    qRegisterMetaType<CalibrationConnectionType>("CalibrationConnectionType");
    qRegisterMetaType<CalibrationConnectionTypePort>("CalibrationConnectionTypePort");
}

CalibrationSmodel::~CalibrationSmodel() = default;

void CalibrationSmodel::writeLog(const QString &text)
{
    Logger::instance().log(text);
}

// The log line is written first and does not depend on a model; without one, the log is all that
// is left of the failure.
void CalibrationSmodel::reportFailure(const QString &what, std::exception_ptr error) const
{
    writeLog(QStringLiteral("%1: %2").arg(what, exceptionText(error)));
    if (m_model)
        m_model->reportError(error);
}

void CalibrationSmodel::setInstrumentModel(InstrumentModel *model)
{
    m_model = model;
    if (m_executor)
        m_executor->setInstrumentModel(model);
}

// Together with setInstrumentModel() this keeps the executor and the model paired whichever is set
// first: each setter passes the current model on.
void CalibrationSmodel::setExecutor(std::unique_ptr<CalibratorSexecutor> executor)
{
    m_executor = std::move(executor);
    if (m_executor)
        m_executor->setInstrumentModel(m_model);
}

// Leaves an executor that is already set in place, so one given through setExecutor() is not
// replaced.
void CalibrationSmodel::createExecutor()
{
    if (!m_executor)
        setExecutor(std::make_unique<CalibratorSexecutor>());
}

// ---- kind, direction and steps ----

void CalibrationSmodel::setCalibrationStype(CalibrationStype type)
{
    // Changes the kind alone. The details and the steps still belong to the previous choice until
    // onCalibrationStypeCnaged() is called.
    m_type = type;
    emit calibrationStypeChanged(QCoreApplication::translate(
        "QObject", CalibrationStypeCollection::info(type).name.toLatin1().constData()));
}

// The index counts within the details of the current kind, so setCalibrationStype() has to come
// first. If the lookup throws, the old details and steps remain.
void CalibrationSmodel::onCalibrationStypeCnaged(int index)
{
    try {
        m_details = CalibrationStypeCollection::calibrationStypeDetailsByIndex(m_type, index);
        emit switchCalibrationKit(m_type != CalibrationStypeNormalization);
        resetConnections();
    } catch (...) {
        reportFailure(QStringLiteral("calibration type unknown"), std::current_exception());
    }
}

// Forgets which steps have passed and offers the connections of the current kind and details.
// Without connections the current step stays -1.
void CalibrationSmodel::resetConnections()
{
    emit disableConnections();
    m_steps.clear();
    m_current = -1;
    const QList<CalibrationConnectionType> connections =
        CalibrationConnectionsCollection::connections(m_type, m_details);
    if (connections.isEmpty())
        return;
    for (CalibrationConnectionType connection : connections) {
        emit enableConnection(connection,
                              static_cast<CalibrationConnectionTypePort>(portByConnection(connection)));
        m_steps.push_back({connection, false});
    }
    // Set after the loop, so a slot of enableConnection that asks for the current connection still
    // gets CalibrationConnectionNone.
    m_current = 0;
    emit currentConnectionChanged(currentConnection());
}

void CalibrationSmodel::selectConnection(CalibrationConnectionType connection)
{
    // A connection that is not among the steps gives -1, and the next start then fails with
    // "select connection".
    m_current = activeConnectionIndex(connection);
}

int CalibrationSmodel::calibrationTypeChannel() const
{
    return CalibrationConnectionsCollection::channelCode(m_type, m_details);
}

CalibrationConnectionType CalibrationSmodel::currentConnection() const
{
    return m_current < 0 || m_current >= static_cast<int>(m_steps.size()) ? CalibrationConnectionNone
                                                                          : m_steps[m_current].connection;
}

QString CalibrationSmodel::currentConnectionMessage() const
{
    // A step chosen among none offered (a kind without steps, a step of another kind): there is
    // nothing to connect.
    const CalibrationConnectionType connection = currentConnection();
    return connection == CalibrationConnectionNone ? QString()
                                                   : CalibrationConnectionsCollection::message(connection);
}

int CalibrationSmodel::activeConnectionIndex(CalibrationConnectionType connection) const
{
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].connection == connection)
            return static_cast<int>(i);
    return -1;
}

CalibrationConnectionState CalibrationSmodel::connectionState(CalibrationConnectionType connection) const
{
    const int index = activeConnectionIndex(connection);
    return index >= 0 && m_steps[index].passed ? CalibrationConnectionPassed : CalibrationConnectionNotPassed;
}

// Searches from the step after the current one, wraps round and tests the current one last: with 3
// steps and current 1 the order is 2, 0, 1. A current step of -1 starts at 0. The result is -1
// when all have passed and also for an empty list, where the loop, and with it the modulo by 0, is
// skipped.
int CalibrationSmodel::nextNotReadyConnectionIndex() const
{
    const int n = static_cast<int>(m_steps.size());
    for (int i = 0; i < n; ++i) {
        const int position = (m_current + 1 + i) % n;
        if (!m_steps[position].passed)
            return position;
    }
    return -1;
}

// Does not look at the steps; onFinish() checks those.
bool CalibrationSmodel::finishButtonEnabled() const
{
    return m_type == CalibrationStypeNormalization || (m_executor && m_executor->hasCalibrationKit());
}

QStringList CalibrationSmodel::calibrationTypeDetails() const
{
    return CalibrationStypeCollection::calibrationStypeDetails(m_type);
}

// ---- kit ----

void CalibrationSmodel::onCalibrationKitSelect(const CalibrationKit &kit)
{
    emit calibrationKitNameChanged(kit.name);
    try {
        createExecutor();
        m_executor->setCalibrationKit(kit);
        // The kit may be chosen after the last step, when finishButtonEnabled() was still false
        // for lack of it, so the end of the steps is announced again.
        if (nextNotReadyConnectionIndex() < 0)
            emit lastCalibrationStepFinished();
    } catch (...) {
        reportFailure(QStringLiteral("calibration kit file bad"), std::current_exception());
    }
}

// ---- measuring ----

void CalibrationSmodel::onCalibrate(const CalibrationSettings &settings)
{
    try {
        startCalibration(settings);
        tickProgress();
    } catch (...) {
        reportFailure(QStringLiteral("calibration start error"), std::current_exception());
    }
}

void CalibrationSmodel::startCalibration(const CalibrationSettings &settings)
{
    m_progress = 0;
    if (m_current < 0)
        throw RuntimeError(tr("select connection"));
    createExecutor();
    // A cancelled step runs on in the engine and reports late. That report has to be drained
    // before the new start, or it could be taken for the result of the new step.
    if (m_staleReport) {
        m_executor->drainStaleReport();
        m_staleReport = false;
    }
    m_executor->setCalibrationStype(m_type)
        ->setCalibrationStypeDetails(m_details)
        ->setCalibrationConnectionType(currentConnection());
    if (!m_executor->start(settings))
        throw RuntimeError(tr("calibration start failed"));
    // A timer left from an earlier start is stopped first; once its id is overwritten it could no
    // longer be killed.
    if (m_timerId >= 0)
        killTimer(m_timerId);
    // selectConnection() can move m_current while the step runs, so the started step is remembered
    // separately.
    m_measuredStep = m_current;
    m_timerId = startTimer(static_cast<int>(m_pollInterval), Qt::CoarseTimer);
}

void CalibrationSmodel::tickProgress()
{
    m_progress += m_progressStep;
    emit progressChanged(m_progress);
}

void CalibrationSmodel::timerEvent(QTimerEvent *)
{
    try {
        // The finish state is read once the executor has stopped. A missing executor counts as a
        // failed step.
        if (!m_executor || !m_executor->isRunning())
            stepFinished(m_executor && m_executor->finishState());
    } catch (...) {
        reportFailure(QStringLiteral("Execution process fails"), std::current_exception());
        // Also stops the timer; otherwise the same error would be reported at each tick.
        stepFinished(false);
    }
}

// Ends polling before it emits anything, so a slot can start the next step without this method
// killing the new timer.
void CalibrationSmodel::stepFinished(bool ok)
{
    if (m_timerId >= 0)
        killTimer(m_timerId);
    m_timerId = -1;
    // The outcome belongs to the step that was started.
    if (m_measuredStep >= 0 && m_measuredStep < static_cast<int>(m_steps.size()))
        m_current = m_measuredStep;
    m_measuredStep = -1;
    // Emitted before the step is marked, so a slot that asks connectionState() here still gets the
    // earlier state.
    emit calibrationStepFinished(ok ? CalibrationConnectionPassed : CalibrationConnectionNotPassed);
    if (!ok) {
        writeLog(QStringLiteral("Calibration process fails"));
        return;
    }
    if (m_current >= 0)
        m_steps[m_current].passed = true;
    // Steps may be measured in any order: with steps 0 and 2 passed, finishing 2 leads back to 1.
    const int next = nextNotReadyConnectionIndex();
    if (next < 0) {
        emit lastCalibrationStepFinished();
        return;
    }
    m_current = next;
    emit currentConnectionChanged(currentConnection());
}

void CalibrationSmodel::onFinish()
{
    try {
        if (nextNotReadyConnectionIndex() >= 0)
            throw RuntimeError(tr("not all connections passed"));
        // Makes sure there is an executor to call, even if no step was started through this
        // object.
        createExecutor();
        m_executor->applyCalibrations();
        writeLog(QStringLiteral("Calibration finished"));
        emit calibrationFinished();
    } catch (...) {
        reportFailure(QStringLiteral("calibration error"), std::current_exception());
    }
}

void CalibrationSmodel::onCancel()
{
    try {
        // The engine is not told: a step it measures runs to its end and reports late.
        if (m_timerId >= 0)
            m_staleReport = true;
        stepFinished(false);
        writeLog(QStringLiteral("Calibration cancelled"));
        // The same signal as after a successful onFinish(), so listeners cannot tell the two apart
        // by it.
        emit calibrationFinished();
    } catch (...) {
        reportFailure(QStringLiteral("calibration error"), std::current_exception());
    }
}

// ---- stored calibration of the kind and direction ----

void CalibrationSmodel::onResetCalibrToNull()
{
    if (!m_model)
        return;
    // Replaces the stored calibration by a table made from the channel code alone; the notice
    // appears only if saving succeeded.
    if (m_model->saveCalibrations(signalAnalyzer::CalibrationTable(calibrationTypeChannel())))
        Logger::instance().logUserMessage(tr("Calibration data was reset to NULL"),
                                          LoggerUserMessageType::Information, noticeTime);
}

void CalibrationSmodel::onImportCalibrData(const QString &filePath)
{
    if (!m_model)
        return;
    // A false result is turned into an exception so that it is reported like the engine's own
    // errors, and the log line is reached only after success.
    m_model->runReportingErrors([&] {
        if (!m_model->engine().importCalibrationFile(calibrationTypeChannel(), filePath.toStdString()))
            throw RuntimeError(QCoreApplication::translate("QObject", "Incorrect calibration file"));
        Logger::instance().log(tr("Import %1 completed").arg(filePath));
    });
}

void CalibrationSmodel::onExportCalibrData(const QString &filePath)
{
    if (!m_model)
        return;
    // Follows the import: the channel code of the kind and direction selects the calibration to
    // write.
    m_model->runReportingErrors([&] {
        if (!m_model->engine().exportCalibrationFile(calibrationTypeChannel(), filePath.toStdString()))
            throw RuntimeError(QCoreApplication::translate("QObject", "Incorrect calibration file"));
        Logger::instance().log(tr("Export %1 completed").arg(filePath));
    });
}
