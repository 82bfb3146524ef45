/*
 * Turns clicks, shortcuts and requests from the model into start, stop and cycle signals, and runs
 * the timer whose ticks emit updateSignal(). A click emits startCommand() or stopCommand(), which
 * the bar's own onStart() and onStop() answer: they set the buttons, pass start() or stop() on to
 * the model and keep m_timerId, which is non-zero while the timer runs. The model's stop and
 * sampleFinished signals end in onStop() too, so buttons and timer follow a run that ends by
 * itself. setModel() has to come before a start, as the timer starts only when a model says it is
 * started.
 */
#include "controls/drivewidget.h"

#include "base/iconprovider.h"
#include "engine/instrumentmodel.h"

#include "logger.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
constexpr int buttonRowSpacing = 6;
constexpr int runButtonStretch = 10;
// Shortcut texts are the same in every language.
const char *const startShortcut = "F5";
const char *const stopShortcut = "Shift+F5";
const char *const saveShortcut = "Ctrl+S";
const char *const showSavedShortcut = "Ctrl+O";
} // namespace

DriveWidget::DriveWidget(QWidget *parent) : QWidget(parent)
{
    // Read once, so a later change of the variable has no effect on this bar. Being set is enough,
    // even to an empty value.
    m_logTickTime = qEnvironmentVariableIsSet("RFC_LOG_TICK_TIME");
    createControls();
    layOut();
    // The click goes through startCommand() and not straight to onStart(), so whoever listens to
    // that signal hears of a start by button and of one the model asked for alike.
    connect(m_startButton, &QPushButton::clicked, this, &DriveWidget::startCommand);
    connect(this, &DriveWidget::startCommand, this, &DriveWidget::onStart);
    connect(m_stopButton, &QPushButton::clicked, this, &DriveWidget::stopCommand);
    connect(this, &DriveWidget::stopCommand, this, &DriveWidget::onStop);
    connect(m_cycleBox, &QCheckBox::toggled, this, &DriveWidget::cycle);
    connect(m_saveButton, &QPushButton::clicked, this, &DriveWidget::onSaveCommand);
}

void DriveWidget::createControls()
{
    const IconProvider *icons = IconProvider::instance();

    m_startButton = new QPushButton(tr("Start"), this);
    // Checkable so that it can show the state of the run: onStart() checks it, onStop() unchecks
    // it.
    m_startButton->setCheckable(true);
    m_startButton->setToolTip(startShortcut);
    m_startButton->setIcon(icons->getIcon("arrow_down", "arrow_up"));
    m_startButton->setShortcut(QKeySequence(startShortcut));
    // Shows checked until the first stop.
    m_startButton->setChecked(true);

    m_stopButton = new QPushButton(tr("Stop"), this);
    m_stopButton->setToolTip(stopShortcut);
    m_stopButton->setIcon(icons->getIcon("stop"));
    m_stopButton->setShortcut(QKeySequence(stopShortcut));

    m_saveButton = new QPushButton(this);
    m_saveButton->setObjectName("FlatButton");
    m_saveButton->setToolTip(tr("save oscillogramm"));
    m_saveButton->setIcon(icons->getIcon("save"));
    m_saveButton->setShortcut(QKeySequence(saveShortcut));

    m_showSavedButton = new QPushButton(this);
    m_showSavedButton->setObjectName("NarrowButton");
    m_showSavedButton->setToolTip(tr("show saved files"));
    m_showSavedButton->setIcon(icons->getIcon("arrow_right"));
    m_showSavedButton->setShortcut(QKeySequence(showSavedShortcut));
    // Nothing to show before the first save.
    m_showSavedButton->setEnabled(false);

    m_cycleBox = new QCheckBox(tr("cycle"), this);
    m_cycleBox->setChecked(true);
}

void DriveWidget::layOut()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(buttonRowSpacing);
    m_buttonRow->addWidget(m_cycleBox, 0);
    // Start and Stop have the same stretch and share the spare width equally; the cycle box, with
    // stretch 0, takes no part of it.
    m_buttonRow->addWidget(m_startButton, runButtonStretch);
    m_buttonRow->addWidget(m_stopButton, runButtonStretch);
    // A row of its own without spacing, so the two file buttons touch while the rest of the bar
    // keeps its gaps.
    auto *fileButtons = new QHBoxLayout;
    fileButtons->setContentsMargins(0, 0, 0, 0);
    fileButtons->setSpacing(0);
    fileButtons->addWidget(m_saveButton, 0);
    fileButtons->addWidget(m_showSavedButton, 0);
    m_buttonRow->addLayout(fileButtons);
    m_mainLayout->addLayout(m_buttonRow);
}

void DriveWidget::setModel(InstrumentModel *model)
{
    // The connections below are not unique ones, so a second pass would double every signal. The
    // guard turns away a null model, and a second one while the first lives.
    if (m_model || !model)
        return;
    m_model = model;
    connect(this, &DriveWidget::start, model, &InstrumentModel::onStart);
    connect(model, &InstrumentModel::startCommand, this, &DriveWidget::onModelStartRequested);
    connect(model, &InstrumentModel::stopCommand, this, &DriveWidget::stopCommand);
    connect(this, &DriveWidget::stop, model, &InstrumentModel::onStop);
    connect(this, &DriveWidget::cycle, model, &InstrumentModel::onCycle);
    connect(this, &DriveWidget::saveCommand, model, &InstrumentModel::onSaveData);
    connect(model, &InstrumentModel::stop, this, &DriveWidget::onStop);
    // Queued, so the bar stops after the code that finished the sample has returned, not in the
    // middle of it.
    connect(model, &InstrumentModel::sampleFinished, this, &DriveWidget::onStop, Qt::QueuedConnection);
    connect(this, &DriveWidget::updateSignal, model, &InstrumentModel::onUpdateSignal);
    connect(model, &InstrumentModel::updateModel, this, &DriveWidget::onUpdateModel);
    connect(m_showSavedButton, &QPushButton::clicked, model, &InstrumentModel::onStorageShow);
}

void DriveWidget::pageChanged()
{
    onUpdateModel();
}

bool DriveWidget::isCycling() const
{
    return m_cycleBox->isChecked();
}

bool DriveWidget::isTimerStarted() const
{
    // startTimer() returns 0 when it fails, so a timer that could not be started counts as not
    // started.
    return m_timerId != 0;
}

void DriveWidget::setStartButtonEnabled(bool enabled)
{
    m_startButton->setEnabled(enabled);
}

void DriveWidget::onStart()
{
    // A start while the timer runs is dropped before start() is emitted. A second startTimer()
    // would overwrite the id, and the first timer could no longer be killed.
    if (m_timerId != 0)
        return;
    // A running cycle cannot be started again; onStop enables Start.
    if (m_cycleBox->isChecked())
        m_startButton->setEnabled(false);
    // A click on a checked Start unchecked it: put it back.
    m_startButton->setChecked(true);
    // With bar and model in one thread the model's onStart() runs within this emit, so isStarted()
    // below already tells the outcome.
    emit start();
    // The model may have refused (and stopped us already through its stop signal).
    if (m_model && m_model->isStarted())
        m_timerId = startTimer(tickIntervalMs, Qt::CoarseTimer);
}

void DriveWidget::onModelStartRequested()
{
    // The start runs after the current event; a stop in between clears the mark and wins.
    if (!m_model)
        return;
    // The first queued call to run clears the mark, so two requests queued together lead to one
    // startCommand().
    m_model->setStartPending(true);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_model || !m_model->isStartPending())
                return;
            m_model->setStartPending(false);
            emit startCommand();
        },
        Qt::QueuedConnection);
}

void DriveWidget::onStop()
{
    if (m_model)
        m_model->setStartPending(false);
    // Done whether or not the timer ran: a start refused through the model's stop signal has none
    // yet, but its button is already disabled and checked.
    m_startButton->setEnabled(true);
    m_startButton->setChecked(false);
    // The id is back at 0 before stop() goes out, so a receiver that asks isTimerStarted() finds
    // the bar at rest.
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    emit stop();
}

void DriveWidget::timerEvent(QTimerEvent *event)
{
    if (m_timerId != 0 && event->timerId() == m_timerId) {
        if (m_logTickTime) {
            QElapsedTimer clock;
            clock.start();
            // Directly connected receivers run inside the emit and are timed; queued ones run
            // later and are not. 2500000 ns are logged as 2.500 ms.
            emit updateSignal();
            Logger::instance().debug(QString("tick time %1 ms").arg(clock.nsecsElapsed() / 1e6, 0, 'f', 3),
                                     LOGGER_LOCATION);
        } else {
            emit updateSignal();
        }
    }
    QWidget::timerEvent(event);
}

void DriveWidget::onUpdateModel()
{
    if (!m_model)
        return;
    m_model->runReportingErrors([&] {
        // An empty holder leaves the box as it is. A value that differs from the box toggles it,
        // which also emits cycle(); an equal one emits nothing.
        const signalAnalyzer::SettingHolder holder = m_model->info("cycle");
        if (holder)
            m_cycleBox->setChecked(holder.getValue<signalAnalyzer::SettingBool>());
    });
}

void DriveWidget::onSaveCommand() const
{
    emit saveCommand();
    m_showSavedButton->setEnabled(true);
}
