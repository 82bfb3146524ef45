/*
 * Runs an amplitude verification or calibration with an external reference instrument on a worker
 * thread, gathers its points and, on request, stores them as a channel's correction table.
 * onStartCalibration() launches the worker, onCalibrationStepPassed() takes in each point on this
 * object's thread, and onCalibrationFinished() closes the run; m_pause and m_stop carry the
 * operator's wishes to the worker. A reference is chosen, opened by an initializer and then
 * adopted as generator or analyser depending on m_receiverMode. The three instrument ids held here
 * decide when the factory may drop an instrument.
 */
#include "calibration/instrumentcalibrator.h"

#include "base/engineaccess.h"
#include "base/funchelpers.h"
#include "calibration/calibrationtypename.h"
#include "calibration/icalibrationsettingsprovider.h"
#include "calibration/instruments/icalibratinggenerator.h"
#include "calibration/instruments/icalibratingsa.h"
#include "calibration/instruments/instrumentinitializersimulator.h"
#include "engine/instrumentmodel.h"
#include "exceptions.h"
#include "schemes/instrument_selector_dialog.h"
#include "schemes/instrumentfactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include <cmath>
#include <limits>

using signalAnalyzer::CalibrationTable;

namespace {

constexpr int noticeTime = 5000;
constexpr int warningTime = 10000;
constexpr int readySeconds = 6;
// How soon a paused run sees the operator's resume or stop.
constexpr int pausePollMs = 50;
// The store's own bounds of a point.
constexpr double maxPointFrequency = 1e15;
// Limits the size of a correction in dB for either sign, since firstBadPoint() compares the
// absolute value.
constexpr double maxPointValue = 20.0;

// Both lists are sorted first, so the order in which points were measured or returned does not
// count. Duplicates do count, because the sizes must agree.
bool samePoints(const CalibrationTable::Points &sent, CalibrationTable::Points stored)
{
    CalibrationTable::Points expected = sent;
    std::stable_sort(expected.begin(), expected.end());
    std::stable_sort(stored.begin(), stored.end());
    if (expected.size() != stored.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The frequency tolerance is relative above 1 Hz and fixed below: 1e9 Hz may differ by
        // 1000 Hz, 0.5 Hz by 1e-6 Hz. Values may differ by 1e-6 at any size.
        const double fTolerance = 1e-6 * std::max(1.0, std::fabs(expected[i].frequency));
        if (std::fabs(expected[i].frequency - stored[i].frequency) > fTolerance ||
            std::fabs(expected[i].value - stored[i].value) > 1e-6)
            return false;
    }
    return true;
}

// The operator chooses the reference among the devices the search reports for its kinds.
ModuleDescription chooseInSelectorDialog(const QList<ModuleTypes> &types)
{
    // Created without a parent, so nothing else deletes it; the deleteLater() below does, after
    // the selection has been copied out.
    auto *dialog = new InstrumentSelectorDialog;
    // Modal from the start: a window already shown does not become modal in exec().
    dialog->setModal(true);
    dialog->show();
    QCoreApplication::processEvents();
    // A close of the program taken meanwhile (the window manager's close, a logout) ends the
    // dialog before its own loop runs: it is neither searched with nor opened again, where
    // nothing would end it.
    if (dialog->isVisible())
        dialog->findInstruments(true, types.toVector());
    QCoreApplication::processEvents();
    if (dialog->isVisible())
        dialog->exec();
    const ModuleDescription chosen = dialog->getSelectedInstrument();
    dialog->deleteLater();
    return chosen;
}

} // namespace

InstrumentCalibrator::InstrumentCalibrator(CalibrationType type, QObject *parent)
    : QObject(parent), m_type(type), m_chooser(chooseInSelectorDialog)
{
    // Asks before a doubtful table is applied, with No as the default button. setApplyConfirmer()
    // can replace the question, for instance where no window may open.
    m_confirmer = [this](int outside, int total) {
        const auto answer = QMessageBox::question(
            qobject_cast<QWidget *>(this->parent()), tr("Apply calibration"),
            tr("%1 of %2 calibration points lie outside the level window. Apply the table all the same?")
                .arg(outside)
                .arg(total),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return answer == QMessageBox::Yes;
    };
    // Queued signals copy their arguments through the meta-type system, so these types must be
    // registered before the worker emits any of them.
    qRegisterMetaType<CalbrationStepData>("CalbrationStepData");
    qRegisterMetaType<LoggerUserMessageType>("LoggerUserMessageType");
    qRegisterMetaType<CalibrationType>("CalibrationType");
    // Queued even within one thread: a message is logged from the event loop of this object's
    // thread, after the code that emitted it has moved on.
    connect(this, &InstrumentCalibrator::messageToUser, this, &InstrumentCalibrator::logUserMessage,
            Qt::QueuedConnection);
    // The default connection type queues a point emitted on the worker, so the slot changes
    // m_points and the counters on this object's thread without a lock.
    connect(this, &InstrumentCalibrator::calibrationStepPassed, this,
            &InstrumentCalibrator::onCalibrationStepPassed);
}

InstrumentCalibrator::~InstrumentCalibrator()
{
    m_pause = false;
    m_stop = true;
    // The worker uses members of this object and the reference instruments, so it has to be over
    // before either goes away.
    if (m_executor)
        m_executor->futureWatcher()->waitForFinished();
    // An initialisation still running uses the chosen instrument.
    if (m_initializer)
        m_initializer->waitForFinished();
    // The ids are copied and the members reset first, because releaseChosen() keeps an instrument
    // whose id is still held. An instrument that is both the choice and the adopted generator
    // appears twice here; the factory lookup in releaseChosen() guards the second call.
    const int chosen[] = {m_referenceId, m_generatorId, m_analyzerId};
    m_referenceId = m_generatorId = m_analyzerId = -1;
    for (int id : chosen)
        releaseChosen(id);
}

void InstrumentCalibrator::setSettingsWidget(ICalibrationSettingsProvider *settings)
{
    m_settingsWidget = settings;
}

void InstrumentCalibrator::setModel(InstrumentModel *model)
{
    m_model = model;
    // A null model leaves the subscription names as they were.
    if (!model)
        return;
    connect(model, &InstrumentModel::resetModel, this, &InstrumentCalibrator::onResetModel);
    setFsubscriptionName(model->calibrFsubscriptionName());
    setAsubscriptionName(model->calibrAsubscriptionName());
}

void InstrumentCalibrator::setReferenceChooser(ReferenceChooser chooser)
{
    m_chooser = std::move(chooser);
}

bool InstrumentCalibrator::isCalibrationRunning() const
{
    // The executor is kept after a run has ended, so its existence alone does not mean that one is
    // going on.
    return m_executor && m_executor->isRunning();
}

// Tells whether a complete calibration waits to be applied. Points of a verification or of a run
// cut short do not qualify, because onCalibrationFinished() raises m_tableWhole for a completed
// calibration run; a successful apply lowers it again.
bool InstrumentCalibrator::hasUnappliedResults() const
{
    // The run's points are queued to this thread ahead of the report of its end: once the
    // run no longer counts as running, every point is here.
    return !isCalibrationRunning() && m_tableWhole && !m_points.empty();
}

bool InstrumentCalibrator::isOrdinaryChannel()
{
    // Replaces m_settings with the panel's present values, so the answer belongs to the channel
    // selected now and not to that of the last run.
    collectSettings();
    return m_settings.channel < 100;
}

void InstrumentCalibrator::resetAnalyzer()
{
    if (!m_model)
        return;
    m_model->runReportingErrors([&] { m_model->engine().preset(); });
}

void InstrumentCalibrator::setApplyConfirmer(ApplyConfirmer confirmer)
{
    m_confirmer = std::move(confirmer);
}

// An instrument handed in here is not owned: the role's id becomes -1, so releaseChosen() will not
// drop it later. The pointer is replaced before the previous instrument is released, so
// m_generator does not point at something already gone.
void InstrumentCalibrator::setReferenceGenerator(ICalibratingGenerator *generator)
{
    const int previous = m_generatorId;
    m_generatorId = -1;
    m_generator = generator;
    releaseChosen(previous);
}

void InstrumentCalibrator::setReferenceAnalyzer(IcalibratingSA *analyzer)
{
    // Same order as in setReferenceGenerator(): the member id must be cleared first, or
    // releaseChosen() would take the previous analyser as still in use.
    const int previous = m_analyzerId;
    m_analyzerId = -1;
    m_analyzer = analyzer;
    releaseChosen(previous);
}

QString InstrumentCalibrator::typeName(int grammaticalCase) const
{
    return CalibrationTypeName(m_type, grammaticalCase);
}

void InstrumentCalibrator::notify(const QString &message, LoggerUserMessageType type, int duration)
{
    emit messageToUser(message, type, duration);
    // On another thread processEvents() handles that thread's own events, not those of the window.
    // The message itself reaches the log through the queued connection.
    if (QThread::currentThread() != thread())
        QCoreApplication::processEvents();
}

void InstrumentCalibrator::collectSettings()
{
    // Without a settings panel the last settings stay in force.
    if (m_settingsWidget)
        m_settings = m_settingsWidget->getCalibrationSettings();
}

// ---- run control ----

void InstrumentCalibrator::onStartCalibration(CalibrationType type)
{
    if (!m_model) {
        Logger::instance().critical(QStringLiteral("Instrument model ain't set"), LOGGER_LOCATION);
        return;
    }
    if (!m_settingsWidget) {
        Logger::instance().critical(QStringLiteral("SettingsWidget ain't set"), LOGGER_LOCATION);
        return;
    }
    if (isCalibrationRunning()) {
        Logger::instance().warning(tr("Can't start %1: it's already in progress").arg(typeName()),
                                   LOGGER_LOCATION);
        return;
    }
    // A measurement left running by another page keeps the engine from granting the run's
    // subscriptions; stop it through the model so its controls agree.
    if (m_model->isStarted()) {
        // The signal lets the connected controls stop the measurement and follow its state;
        // onStop() is called directly if the model still runs afterwards.
        emit m_model->stopCommand();
        if (m_model->isStarted())
            m_model->onStop();
    }
    m_type = type;
    // The panel may change m_type during the run through onCalibrationTypeChanged(). This copy
    // keeps the kind the run began with, which decides at its end whether the points form a
    // calibration.
    m_runType = type;
    // The flags have to be cleared before the worker starts: a stop left over from the last run
    // would end the new one at its first check.
    m_pause = false;
    m_stop = false;
    m_screenChanged = false;
    m_endedWithTheWindow = false;
    collectSettings();
    m_runOnSimulator = m_model->isSimulator();
    m_runOnVNA = m_model->isVNA();
    m_levelUnit = publishedLevelUnit();
    const bool clearTable = m_settingsWidget->clearTableOnStart();
    if (clearTable) {
        m_points.clear();
        m_pointsOutsideWindow = 0;
        m_tableWhole = false;
    }
    // These count the present run alone, whereas m_points and m_pointsOutsideWindow span several
    // runs if the table is not cleared. With 10 points kept and 5 new ones, all with readings, the
    // closing notice speaks of 5 and the apply question of 15.
    m_runPoints = 0;
    m_runPointsOutsideWindow = 0;
    emit calibrationStarted(type);
    if (clearTable)
        emit clearCalibrationTable();
    // Copied on this thread and captured by value, so a channel change after the start cannot
    // switch the procedure of the run.
    const bool receiver = m_receiverMode;
    m_executor = funcHelpers::execAsyncAndCall(
        this, [this, receiver] { return receiver ? calibrate() : calibrateGenerator(); },
        &InstrumentCalibrator::onCalibrationFinished);
}

void InstrumentCalibrator::onCalibrationTypeChanged(CalibrationType type)
{
    m_type = type;
}

void InstrumentCalibrator::onStopCalibration()
{
    // Raises the flag and returns without waiting. It ends a pause as well, since the loop in
    // checkCalibrationHalted() also watches m_stop.
    m_stop = true;
}

void InstrumentCalibrator::onPauseCalibration()
{
    // One slot serves both pause and resume by flipping the flag; only the pause is announced.
    const bool paused = !m_pause;
    m_pause = paused;
    if (paused)
        logUserMessage(tr("%1 paused").arg(typeName()), LoggerUserMessageType::Information, 0);
}

void InstrumentCalibrator::onScreenChanged()
{
    // The references must not be closed under a working run. While one is going on, this flag
    // leaves the closing to onCalibrationFinished(); otherwise it happens here at once.
    m_screenChanged = true;
    m_stop = true;
    if (!isCalibrationRunning())
        closeReferences();
}

void InstrumentCalibrator::onResetModel()
{
    // Releases a paused worker and asks it to stop, then blocks the caller until it is done.
    // Without the stop the wait would last for the rest of the run.
    m_pause = false;
    m_stop = true;
    if (isCalibrationRunning())
        m_executor->futureWatcher()->waitForFinished();
}

// Returns true when the run has to end, and blocks its caller for as long as a pause lasts. It is
// meant for the worker: on the thread that takes in the operator's resume or stop, the loop would
// keep that very command from arriving.
bool InstrumentCalibrator::checkCalibrationHalted()
{
    bool firstPass = true;
    while (m_pause && !m_stop) {
        // The pause is logged once, not on every turn of the loop.
        if (firstPass) {
            Logger::instance().log(tr("%1 paused by user").arg(typeName()));
            QCoreApplication::processEvents();
            firstPass = false;
        }
        QThread::msleep(pausePollMs);
    }
    return m_stop;
}

void InstrumentCalibrator::endWithTheWindow()
{
    // Raised before the wait, because the handler of the run's end comes later through the event
    // loop and must find the notices already silenced.
    m_endedWithTheWindow = true;
    onResetModel();
}

void InstrumentCalibrator::onCalibrationFinished()
{
    // After endWithTheWindow the notices are left out (logUserMessage): the close said it all.
    const long status = m_executor ? m_executor->futureWatcher()->result() : -1;
    if (status < 0)
        logUserMessage(tr("%1 failed (status = %2)").arg(typeName()).arg(status),
                       LoggerUserMessageType::Information, noticeTime);
    else if (m_runPointsOutsideWindow > 0)
        logUserMessage(tr("%1 finished: %2 of %3 points are outside the level window")
                           .arg(typeName())
                           .arg(m_runPointsOutsideWindow)
                           .arg(m_runPoints),
                       LoggerUserMessageType::Warning, warningTime);
    else
        logUserMessage(tr("%1 finished successfully").arg(typeName()), LoggerUserMessageType::Information,
                       noticeTime);
    if (m_screenChanged)
        closeReferences();
    // Judged by m_runType, since m_type may have changed meanwhile. A run that did not complete
    // leaves the flag as its points set it, so a partial table is not offered as a result.
    if (m_runEnd == RunEnd::Completed && m_runType == CalibrationType::Calibration)
        m_tableWhole = true;
    // Emitted last, so that receivers asking hasUnappliedResults() find m_tableWhole already
    // settled.
    emit calibrationFinished(status == 0);
}

void InstrumentCalibrator::closeReferences()
{
    // The pointers and ids are kept, so the instruments stay adopted after their connection is
    // closed.
    if (m_generator)
        m_generator->close();
    if (m_analyzer)
        m_analyzer->close();
}

void InstrumentCalibrator::logUserMessage(const QString &message, LoggerUserMessageType type, int duration)
{
    // The window's close stopped the run and said so; the close's saves may take a while, and
    // what the run's end would add meanwhile is no news of the operator's.
    if (m_endedWithTheWindow)
        return;
    Logger::instance().logUserMessage(message, type, duration);
}

void InstrumentCalibrator::onCalibrationStepPassed(CalbrationStepData step)
{
    // Counts every step, with or without a reading, while m_points takes only finite values. Of 10
    // steps with 2 missing readings the closing notice names 10 and the apply question 8.
    ++m_runPoints;
    if (!step.ok)
        ++m_runPointsOutsideWindow;
    // A point without a reading has no value; the engine would refuse the whole table.
    if (std::isfinite(step.value)) {
        // A new point makes the table partial until the run has completed.
        m_tableWhole = false;
        m_points.emplace_back(step.frequency, step.value);
        if (!step.ok)
            ++m_pointsOutsideWindow;
    }
}

// ---- apply, import, export, reset ----

int InstrumentCalibrator::firstBadPoint(const std::vector<CalibrationTable::Point> &points)
{
    // Gives the zero-based index of the first point outside the store's bounds, or -1 if there is
    // none, as for an empty list. Frequency 0 and a value of -20 pass; -20.1 does not.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CalibrationTable::Point &p = points[i];
        const bool good = std::isfinite(p.frequency) && std::isfinite(p.value) && p.frequency >= 0 &&
                          p.frequency <= maxPointFrequency && std::fabs(p.value) <= maxPointValue;
        if (!good)
            return static_cast<int>(i);
    }
    return -1;
}

bool InstrumentCalibrator::applyCalibrationPoints(const std::vector<CalibrationTable::Point> &points,
                                                  int channel)
{
    if (!m_model) {
        Logger::instance().critical(QStringLiteral("Instrument model is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // The whole list is checked before anything is sent, so one bad point leaves the stored table
    // untouched. The message counts from 1, hence bad + 1.
    const int bad = firstBadPoint(points);
    if (bad >= 0) {
        logUserMessage(
            tr("Calibration point %1 (F = %2 Hz, value = %3 dB) is out of range; nothing was applied")
                .arg(bad + 1)
                .arg(points[bad].frequency, 0, 'g', 12)
                .arg(points[bad].value),
            LoggerUserMessageType::Error, 0);
        return false;
    }
    CalibrationTable table(channel);
    table.setPoints(points);
    if (!m_model->saveCalibrations(table))
        return false;
    // No time to let anything settle: saveCalibrations returns once the engine has stored the
    // table (it answers the question for problems after that), and the reading below is
    // answered after it too. The wait is for an engine that does not answer yet, and ends as
    // soon as it does.
    m_model->waitInstrumentReady(readySeconds);
    // An accepted save is not enough: the table is read back from the engine and must match what
    // was sent before the apply counts as successful.
    if (!samePoints(points, m_model->getCalibrations(channel).points())) {
        logUserMessage(tr("The stored calibration of channel %1 differs from the applied one").arg(channel),
                       LoggerUserMessageType::Error, 0);
        return false;
    }
    return true;
}

void InstrumentCalibrator::onApplyCalibration()
{
    // Stays false if the guarded call below ends in an error, so calibrationApplied() then reports
    // a failure. If the operator declines, applyDeclined() is emitted instead and
    // calibrationApplied() is not.
    bool ok = false;
    // Points outside the window mostly mean a wrong set-up (level, cable, reference): a
    // table of them would shift every later reading, so the operator decides.
    if (m_pointsOutsideWindow > 0 && m_confirmer &&
        !m_confirmer(m_pointsOutsideWindow, static_cast<int>(m_points.size()))) {
        logUserMessage(tr("Calibration results were not applied"), LoggerUserMessageType::Information,
                       noticeTime);
        emit applyDeclined();
        return;
    }
    InstrumentModel::runReportingErrors(m_model, [&] {
        ok = applyCalibrationPoints(m_points, channel());
        if (ok)
            logUserMessage(tr("Calibration results were successfully applied"),
                           LoggerUserMessageType::Information, noticeTime);
    });
    // A success ends the unapplied state; a failure leaves it as it was, and the points are kept,
    // so the apply can be tried again.
    m_tableWhole = m_tableWhole && !ok;
    emit calibrationApplied(ok);
}

void InstrumentCalibrator::onImportCalibrData(const QString &path)
{
    // The panel is read first because the file goes into the channel selected at this moment.
    collectSettings();
    if (!m_model)
        return;
    // An error thrown by the engine is reported by the model, whereas a plain refusal is only
    // logged; neither emits the signal.
    m_model->runReportingErrors([&] {
        if (m_model->engine().importCalibrationFile(m_settings.channel, path.toStdString()))
            emit calibrDataImported(path);
        else
            Logger::instance().log(tr("Import %1 failed").arg(path));
    });
}

void InstrumentCalibrator::onExportCalibrData(const QString &path)
{
    collectSettings();
    if (!m_model)
        return;
    // Failures split as in onImportCalibrData(): a thrown error is reported by the model, a false
    // return is logged.
    m_model->runReportingErrors([&] {
        if (m_model->engine().exportCalibrationFile(m_settings.channel, path.toStdString()))
            emit calibrDataExported(path);
        else
            Logger::instance().log(tr("Export %1 failed").arg(path));
    });
}

void InstrumentCalibrator::onSaveVerificationLog(const QString &path)
{
    try {
        // A name in return means that the log was kept there instead of under the requested path,
        // which the operator has to know to find it.
        const QString keptAs = m_log.write(path);
        if (!keptAs.isEmpty())
            logUserMessage(tr("Verification log %1 was written by another program while it was saved: that "
                              "file stays, and the log is kept in %2.")
                               .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(keptAs)),
                           LoggerUserMessageType::Warning, 0);
    } catch (const verification::LogNotWritten &error) {
        // Only the save failed: the operator is told why, and the measurement goes on.
        logUserMessage(error.text(), LoggerUserMessageType::Error, 0);
    } catch (...) {
        // Anything but a failed write is marked on the model as an instrument error.
        if (m_model)
            m_model->setInstrError();
    }
}

void InstrumentCalibrator::onResetCalibrToNull()
{
    collectSettings();
    // Channels from 100 up are left alone, the same limit as in isOrdinaryChannel().
    if (m_settings.channel >= 100 || !m_model)
        return;
    m_model->runReportingErrors([&] {
        // A table built from the channel alone is given no points; saving it takes the place of
        // the corrections held so far.
        if (m_model->saveCalibrations(CalibrationTable(m_settings.channel))) {
            emit clearCalibrationTable();
            logUserMessage(tr("Calibration data was reset to NULL"), LoggerUserMessageType::Information,
                           noticeTime);
        }
    });
}

// ---- reference instrument ----

IexternalInstrument *InstrumentCalibrator::reference() const
{
    // Looked up by id on each use instead of being kept as a pointer, so callers have to expect
    // null, also when nothing has been chosen.
    return m_referenceId < 0 ? nullptr : InstrumentFactory::getGeneratorById(m_referenceId);
}

// Callers must overwrite the member before they pass its old id, or the instrument counts as used
// and stays. If 7 is both the choice and the adopted generator, choosing 8 keeps 7 alive; it is
// dropped once 8 is adopted as generator.
void InstrumentCalibrator::releaseChosen(int id)
{
    // Still in use while it is the pending choice or adopted in another role.
    const int uses = (id == m_referenceId) + (id == m_generatorId) + (id == m_analyzerId);
    if (id < 0 || uses > 0 || !InstrumentFactory::getGeneratorById(id))
        return;
    InstrumentFactory::clearGeneratorById(id);
}

void InstrumentCalibrator::onSelectGenerator()
{
    // The instrument being opened is in use on a worker thread; the running procedure uses
    // the adopted one.
    if (m_initializing || isCalibrationRunning()) {
        logUserMessage(tr("Instrument is being initialized, please wait..."),
                       LoggerUserMessageType::Information, noticeTime);
        return;
    }
    // Receiver mode needs a signal source as reference, the other mode a device that measures, so
    // the search is narrowed to the matching kinds.
    const QList<ModuleTypes> types = m_receiverMode
                                         ? QList<ModuleTypes>{ModuleTypes::RSSMB, ModuleTypes::VQG5}
                                         : QList<ModuleTypes>{ModuleTypes::N9020};
    // Without a chooser the description is empty and is handled like a cancelled dialog.
    const ModuleDescription description = m_chooser ? m_chooser(types) : ModuleDescription();
    if (description.isEmpty()) {
        logUserMessage(tr("Generator is not selected - %1 is not possible").arg(typeName().toLower()),
                       LoggerUserMessageType::Warning, warningTime);
        emit generatorChosen(QString(), false);
        return;
    }
    const QHash<QString, QVariant> parameters{
        {QStringLiteral("ModuleType"), static_cast<int>(description.type)},
        {QStringLiteral("Path"), description.path},
        {QStringLiteral("Position"), description.position},
        {QStringLiteral("Slot"), description.slot}};
    IexternalInstrument *created =
        InstrumentFactory::createGenerator(this, FactoryInstrumentType::CalibratingInstrument, parameters);
    if (!created) {
        Logger::instance().critical(QStringLiteral("Not managed to create generator of type: %1")
                                        .arg(moduleTypeToString(description.type)),
                                    LOGGER_LOCATION);
        emit generatorChosen(QString(), false);
        return;
    }
    // The new instrument is merely the pending choice: a generator or analyser adopted earlier
    // stays in its role until onGeneratorsInitFinished() replaces it.
    const int previous = m_referenceId;
    m_referenceId = created->instrumentId();
    releaseChosen(previous);
    InstrumentInitializer *initializer = nullptr;
    if (m_model && m_model->isSimulator()) {
        auto *simulated = new InstrumentInitializerSimulator(this);
        if (m_demoRandom)
            simulated->setRandomSource(m_demoRandom);
        initializer = simulated;
    } else {
        initializer = new InstrumentInitializer(this);
    }
    m_initializer = initializer;
    // The flag is set and the slots are connected before initialize(), so that an immediate report
    // is neither missed nor overwritten.
    m_initializing = true;
    logUserMessage(tr("Instrument is being initialized, please wait..."), LoggerUserMessageType::Information,
                   noticeTime);
    connect(initializer, &InstrumentInitializer::initializationFinished, this,
            &InstrumentCalibrator::onGeneratorsInitFinished);
    connect(initializer, &InstrumentInitializer::initializationFailed, this,
            &InstrumentCalibrator::onGeneratorInitFailed);
    // Not reused: gone once it has reported (its destructor waits for its worker).
    connect(initializer, &InstrumentInitializer::initializationFinished, initializer, &QObject::deleteLater);
    initializer->initialize({created});
    resetAnalyzer();
}

void InstrumentCalibrator::onGeneratorsInitFinished(const QList<int> &ids)
{
    // Lowered for every outcome: a failed opening also ends here, with the instrument's id absent
    // from ids. onGeneratorInitFailed() leaves the flag and the release to this slot.
    m_initializing = false;
    IexternalInstrument *chosen = reference();
    if (!chosen) {
        Logger::instance().critical(QStringLiteral("Generator's nullptr!"), LOGGER_LOCATION);
        return;
    }
    if (!ids.contains(chosen->instrumentId())) {
        // A failed instrument is of no further use: back to the factory.
        m_referenceId = -1;
        // The id is read before the release; chosen must not be used after it.
        releaseChosen(chosen->instrumentId());
        emit generatorChosen(QString(), false);
        return;
    }
    adoptReference(chosen);
    emit generatorChosen(chosen->description().path, true);
    // The run kind is what one begins: the accusative in languages that decline it.
    logUserMessage(tr("Generator was successfully initialized, you may begin %1")
                       .arg(typeName(CalibrationTypeAccusative).toLower()),
                   LoggerUserMessageType::Information, noticeTime);
}

void InstrumentCalibrator::adoptReference(IexternalInstrument *chosen)
{
    chosen->setDemo(m_model && m_model->isSimulator());
    const int id = chosen->instrumentId();
    int previous = -1;
    if (m_receiverMode) {
        // The role's old id is saved, the new one stored, and only then is the old one released.
        // If the same instrument is adopted again, its id is in use once more and it survives.
        previous = m_generatorId;
        m_generator = qobject_cast<ICalibratingGenerator *>(chosen);
        // An instrument that does not offer the interface of the role leaves the pointer null and
        // the id at -1, so the role counts as empty.
        m_generatorId = m_generator ? id : -1;
    } else {
        previous = m_analyzerId;
        m_analyzer = qobject_cast<IcalibratingSA *>(chosen);
        m_analyzerId = m_analyzer ? id : -1;
    }
    releaseChosen(previous);
}

void InstrumentCalibrator::onGeneratorInitFailed(int id, ViStatus status, const QString &message)
{
    IexternalInstrument *chosen = reference();
    if (!chosen) {
        Logger::instance().critical(QStringLiteral("Generator's nullptr!"), LOGGER_LOCATION);
        return;
    }
    // A report about an instrument that is no longer the pending choice is ignored.
    if (id != chosen->instrumentId())
        return;
    emit generatorChosen(QString(), false);
    logUserMessage(tr("Generator (%1) initialization failed with status: %2, message: %3")
                       .arg(chosen->description().path)
                       .arg(status)
                       .arg(message),
                   LoggerUserMessageType::Error, 0);
}

void InstrumentCalibrator::onChannelChanged(int index)
{
    QString externalName = tr("Generator");
    QString address;
    bool ok = false;
    // Receiver mode is the default and is left only for indexes 4 to 99 on a network analyser. The
    // mode decides which kinds onSelectGenerator() offers, which role adoptReference() fills and
    // which procedure the next run uses.
    m_receiverMode = true;
    const auto pathOf = [](const IexternalInstrument *instrument) { return instrument->description().path; };
    if (m_model && m_model->isVNA()) {
        // On a network analyser, index 3 asks for the generator and 4 for the receiver, while 100
        // and above are reported as ready with an empty name and address.
        if (index >= 100) {
            externalName.clear();
            ok = true;
        } else if (index < 4) {
            if (m_generator) {
                address = pathOf(m_generator);
                ok = true;
            }
        } else {
            externalName = tr("Receiver");
            m_receiverMode = false;
            if (m_analyzer) {
                address = pathOf(m_analyzer);
                ok = true;
            }
        }
    } else if (m_generator) {
        address = pathOf(m_generator);
        ok = true;
    }
    // An instrument adopted earlier for the role is announced again with its path, so going back
    // to a channel does not require a new choice.
    emit setExternalName(externalName);
    emit generatorChosen(address, ok);
}
