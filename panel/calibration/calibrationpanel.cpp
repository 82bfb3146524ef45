/*
 * Builds the calibration page and routes signals between the settings panel, the drive buttons,
 * the calibrator and the results table. The selected channel decides the mode: amplitude channels
 * use the results page and the calibrator, the others the S-parameter page and its model, and
 * import, export and reset clicks are reconnected to match. The S-parameter and kit pages are
 * filled when a network analyser is first set. A log pane below collects messages. Before the
 * program closes, the page asks about a run in progress or results not applied, and ends the run
 * if the operator agrees.
 */
#include "calibration/calibrationpanel.h"

#include "calibration/calibrationkittablemodel.h"
#include "calibration/calibrationkitwidget.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/calibrationsmodel.h"
#include "calibration/calibrationswidget.h"
#include "calibration/calibrationtablemodel.h"
#include "calibration/calibrationtypename.h"
#include "calibration/instrumentcalibrator.h"
#include "engine/instrumentmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int noticeTime = 5000;
constexpr int panelWarningTime = 10000;
constexpr int preferredWidth = 1280;
// Lines the log pane keeps; older ones go, so that a long session does not grow the program.
constexpr int maxLogLines = 5000;

} // namespace

CalibrationPanel::CalibrationPanel(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CalibrationPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *tablePage = new QWidget(m_stack);
    tablePage->setObjectName(QStringLiteral("calibrationTablePage"));
    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    tableLayout->setSpacing(0);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTableView(tablePage);
    m_view->setObjectName(QStringLiteral("calibrationResults_tableView"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Adjusting to the contents would let a long run push the side bar and the log aside.
    m_view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragDropOverwriteMode(false);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setShowGrid(false);
    m_view->setSortingEnabled(true);
    m_view->setCornerButtonEnabled(true);
    m_view->horizontalHeader()->setDefaultSectionSize(280);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->hide();
    tableLayout->addWidget(m_view);
    // The pages are reached by MainPage values used as stack indexes, so the order in which they
    // are added must match them: results, S-parameters, kits.
    m_stack->addWidget(tablePage);
    auto *sPage = new QWidget(m_stack);
    sPage->setObjectName(QStringLiteral("calibrationSpage"));
    m_stack->addWidget(sPage);
    auto *kitPage = new QWidget(m_stack);
    kitPage->setObjectName(QStringLiteral("calibrationKitPage"));
    m_stack->addWidget(kitPage);
    layout->addWidget(m_stack);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    m_showLog = new QPushButton(tr("Show log"), this);
    m_showLog->setObjectName(QStringLiteral("showLog_pushButton"));
    m_showLog->setCheckable(true);
    m_showLog->setToolTip(tr("Show log"));
    m_clearLog = new QPushButton(QIcon(QStringLiteral(":/images/edit-clear.svg")), QString(), this);
    m_clearLog->setObjectName(QStringLiteral("clearLog_pushButton"));
    m_clearLog->setIconSize(QSize(16, 16));
    m_clearLog->setToolTip(tr("Clear log"));
    m_copyLog = new QPushButton(QIcon(QStringLiteral(":/images/edit-copy.svg")), QString(), this);
    m_copyLog->setObjectName(QStringLiteral("copyLog_pushButton"));
    m_copyLog->setIconSize(QSize(16, 16));
    m_copyLog->setToolTip(tr("Copy log"));
    buttons->addWidget(m_showLog, 15);
    buttons->addWidget(m_clearLog, 1);
    buttons->addWidget(m_copyLog, 1);
    layout->addLayout(buttons);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("calibrationLog_plainTextEdit"));
    m_log->setReadOnly(true);
    m_log->setMaximumBlockCount(maxLogLines);
    layout->addWidget(m_log);

    setupLog();

    // These three get the page's parent, not the page: the drive and settings widgets are handed
    // out for display elsewhere by topRightWidget() and settingsWidget(). The destructor deletes
    // those left without a parent.
    m_calibrator = new InstrumentCalibrator(CalibrationType::Calibration, parent);
    m_drive = new CalibrationPanelDriveWidget(CalibrationType::Calibration, parent);
    m_settings = new CalibrationPanelSettingsWidget(CalibrationType::Calibration, parent);
    m_calibrator->setSettingsWidget(m_settings);

    m_results = new CalibrationTableModel(this);
    // Set once by hand, because later changes arrive by a signal that has not been connected yet.
    m_results->setDisplayedType(m_settings->calibrationType());
    m_proxy = new CalibrationResultsProxy(this);
    m_proxy->setSourceModel(m_results);
    m_proxy->setTitleHeader(m_view->horizontalHeader());
    // Sorting compares the values given for this role instead of the displayed text.
    m_proxy->setSortRole(Qt::UserRole);
    m_view->setModel(m_proxy);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The header's needed height depends on its style and font, which may change later;
    // eventFilter() measures it again then.
    m_view->horizontalHeader()->installEventFilter(this);
    if (QScrollBar *bar = m_view->verticalScrollBar()) {
        // While the operator drags the bar, new rows must not pull the view to the bottom;
        // onResultsTableRowInserted() reads this flag.
        connect(bar, &QScrollBar::sliderPressed, this, [this] { m_sliderHeld = true; });
        connect(bar, &QScrollBar::sliderReleased, this, [this] { m_sliderHeld = false; });
    }
    // Last, since it connects parts that must exist by now.
    wire();
}

CalibrationPanel::~CalibrationPanel()
{
    // The run reads the settings panel; it ends before the panel goes.
    if (m_calibrator)
        m_calibrator->onResetModel();
    // Made for the page's parent; a page made without one owns them. The run goes first.
    for (QObject *part : {static_cast<QObject *>(m_calibrator), static_cast<QObject *>(m_drive),
                          static_cast<QObject *>(m_settings)}) {
        if (part && !part->parent())
            delete part;
    }
}

IContentWidget *CalibrationPanel::createWidget(QWidget *parent)
{
    return new CalibrationPanel(parent);
}

QSize CalibrationPanel::sizeHint() const
{
    // The results table shrinks its columns to their contents as points arrive; without
    // a wide hint the side bar would take the width they give up.
    return QWidget::sizeHint().expandedTo(QSize(preferredWidth, 0));
}

QString CalibrationPanel::widgetTitle() const
{
    return tr("Calibration panel");
}

QWidget *CalibrationPanel::topRightWidget()
{
    return m_drive;
}

QWidget *CalibrationPanel::settingsWidget()
{
    return m_settings;
}

bool CalibrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The events are watched, not consumed: each goes on to the base class, so the header still
    // handles it.
    if (watched == m_view->horizontalHeader()) {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show:
            fitResultsHeader();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CalibrationPanel::fitResultsHeader()
{
    QHeaderView *header = m_view->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    const int textHeight = header->fontMetrics().height();
    // The style adds its margins to the height of a text line. The larger of the two heights is
    // used, so a style that answers with less than the text needs cannot cut the titles.
    const QSize needed =
        header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(0, textHeight), header);
    header->setMinimumHeight(std::max(needed.height(), textHeight));
    m_proxy->refreshTitleHints();
}

// ---- log ----

void CalibrationPanel::setupLog()
{
    m_clearLog->hide();
    m_copyLog->hide();
    m_log->hide();
    connect(m_clearLog, &QPushButton::clicked, m_log, &QPlainTextEdit::clear);
    connect(m_copyLog, &QPushButton::clicked, this, [this] {
        if (QClipboard *clipboard = QApplication::clipboard())
            clipboard->setText(m_log->toPlainText(), QClipboard::Clipboard);
    });
    connect(m_showLog, &QPushButton::toggled, this, &CalibrationPanel::onLogToggled);
    // Queued, so that a record written in another thread, or deep inside a call, reaches the text
    // widget later from the event loop of the panel's thread.
    connect(&Logger::instance(), &Logger::logged, this, &CalibrationPanel::onLogged, Qt::QueuedConnection);
    // Messages to the operator enter the log whatever their type, unlike the records filtered in
    // onLogged().
    connect(
        &Logger::instance(), &Logger::userMessageLogged, this,
        [this](const QString &message, LoggerMessageType) { appendToLog(message); }, Qt::QueuedConnection);
}

void CalibrationPanel::onLogToggled(bool shown)
{
    m_showLog->setText(shown ? tr("Hide log") : tr("Show log"));
    m_showLog->setToolTip(m_showLog->text());
    m_clearLog->setVisible(shown);
    m_copyLog->setVisible(shown);
    m_log->setVisible(shown);
    // Remembers that the operator closed the log, so that appendToLog() does not open it again;
    // opening it by hand clears the mark.
    m_logClosed = !shown;
}

void CalibrationPanel::onLogged(const QString &message, LoggerMessageType type)
{
    // Only the records the calibration writes through Logger::log.
    if (type == LoggerMessageType::Log)
        appendToLog(message);
}

void CalibrationPanel::appendToLog(const QString &text)
{
    m_log->appendPlainText(text);
    // A message opens a log that has not been closed by hand. Checking the button runs
    // onLogToggled(), which shows the pane and its buttons.
    if (!m_showLog->isChecked() && !m_logClosed)
        m_showLog->setChecked(true);
}

// ---- wiring ----

void CalibrationPanel::wire()
{
    auto *c = m_calibrator;
    auto *d = m_drive;
    auto *s = m_settings;
    auto *r = m_results;
    connect(r, &QAbstractItemModel::rowsInserted, this, &CalibrationPanel::onResultsTableRowInserted);
    connect(r, &CalibrationTableModel::selectRow, this, &CalibrationPanel::onShowRow);
    connect(d, &CalibrationPanelDriveWidget::startCalibrationClicked, c,
            &InstrumentCalibrator::onStartCalibration);
    // The calibrator takes the calibration type from the drive widget, which in turn hears of it
    // from the settings panel further down.
    connect(d, &CalibrationPanelDriveWidget::calibrationTypeChanged, c,
            &InstrumentCalibrator::onCalibrationTypeChanged);
    connect(d, &CalibrationPanelDriveWidget::stopCalibrationClicked, c,
            &InstrumentCalibrator::onStopCalibration);
    connect(d, &CalibrationPanelDriveWidget::pauseCalibrationClicked, c,
            &InstrumentCalibrator::onPauseCalibration);
    connect(d, &CalibrationPanelDriveWidget::applyCalibrationClicked, c,
            &InstrumentCalibrator::onApplyCalibration);
    // The results are still there after a declined Apply, so the drive widget is told just as
    // after a failed save.
    connect(c, &InstrumentCalibrator::applyDeclined, d, &CalibrationPanelDriveWidget::onTableNotApplied);
    // A table whose save failed (a folder that cannot be written) is still the run's: once the
    // folder is mended, Apply stores it without a second run.
    connect(c, &InstrumentCalibrator::calibrationApplied, d, [d, c](bool ok) {
        if (!ok && c->hasUnappliedResults())
            d->onTableNotApplied();
    });
    // The settings panel is the source of the type: the drive widget and the results table both
    // follow its signal.
    connect(s, &CalibrationPanelSettingsWidget::calibrationTypeChanged, d,
            &CalibrationPanelDriveWidget::onCalibrationTypeChanged);
    connect(s, &CalibrationPanelSettingsWidget::calibrationTypeChanged, r,
            &CalibrationTableModel::setDisplayedType);
    connect(s, &CalibrationPanelSettingsWidget::cableCalibrDataFileChosen, c,
            &InstrumentCalibrator::onSetCableCalibrDataFile);
    connect(s, &CalibrationPanelSettingsWidget::resetCableCalibrDataFile, c,
            &InstrumentCalibrator::onResetCableCalibrDataFile);
    connect(s, &CalibrationPanelSettingsWidget::selectGeneratorClicked, c,
            &InstrumentCalibrator::onSelectGenerator);
    connect(s, &CalibrationPanelSettingsWidget::channelChanged, c, &InstrumentCalibrator::onChannelChanged);
    connect(s, &CalibrationPanelSettingsWidget::channelChanged, this, &CalibrationPanel::onChannelChanged);
    connect(s, &CalibrationPanelSettingsWidget::navigateFrequency, r,
            &CalibrationTableModel::onNavigateFrequency);
    connect(s, &CalibrationPanelSettingsWidget::verificationLogClicked, c,
            &InstrumentCalibrator::onSaveVerificationLog);
    connect(c, &InstrumentCalibrator::calibrationStarted, this, &CalibrationPanel::onCalibrationStarted);
    connect(c, &InstrumentCalibrator::calibrationFinished, this, &CalibrationPanel::onCalibrationFinished);
    connect(c, &InstrumentCalibrator::calibrationStarted, d,
            &CalibrationPanelDriveWidget::onCalibrationStarted);
    // Apply offers the calibrator's table only when it is a whole one.
    connect(c, &InstrumentCalibrator::calibrationFinished, d,
            [d, c](bool ok) { d->onCalibrationFinished(ok, c->hasUnappliedResults()); });
    connect(c, &InstrumentCalibrator::generatorChosen, d, &CalibrationPanelDriveWidget::onGeneratorChosen);
    connect(c, &InstrumentCalibrator::cableCalibrDataFileSet, s,
            &CalibrationPanelSettingsWidget::onCableDataFileSet);
    connect(c, &InstrumentCalibrator::generatorChosen, s, &CalibrationPanelSettingsWidget::onGeneratorChosen);
    connect(c, &InstrumentCalibrator::calibrDataImported, s,
            &CalibrationPanelSettingsWidget::onCalibrationImported);
    connect(c, &InstrumentCalibrator::calibrDataExported, s,
            &CalibrationPanelSettingsWidget::onCalibrationExported);
    connect(c, &InstrumentCalibrator::calibrationStarted, s,
            &CalibrationPanelSettingsWidget::onCalibrationStarted);
    connect(c, &InstrumentCalibrator::calibrationStepPassed, s,
            &CalibrationPanelSettingsWidget::onCalibrationStepPassed);
    connect(c, &InstrumentCalibrator::calibrationStepPassed, r,
            &CalibrationTableModel::onCalibrationStepPassed);
    connect(c, &InstrumentCalibrator::calibrationStarted, r, &CalibrationTableModel::onCalibrationStarted);
    connect(c, &InstrumentCalibrator::clearCalibrationTable, r,
            &CalibrationTableModel::onClearCalibrationTable);
    connect(c, &InstrumentCalibrator::setExternalName, s, &CalibrationPanelSettingsWidget::setExternalName);
    // Column 2 shows what the engine holds once a table was applied or reset.
    connect(c, &InstrumentCalibrator::calibrationApplied, r, &CalibrationTableModel::reloadSavedTable);
    // Connected after onClearCalibrationTable() for the same signal. Qt calls directly connected
    // slots in the order of connection, so the reload follows the clearing; swapped, the clearing
    // would come last.
    connect(c, &InstrumentCalibrator::clearCalibrationTable, r, &CalibrationTableModel::reloadSavedTable);
    connect(s, &CalibrationPanelSettingsWidget::channelChanged, r,
            &CalibrationTableModel::onActiveChannelChanged);
    connect(s, &CalibrationPanelSettingsWidget::clearCalibrationTable, r,
            &CalibrationTableModel::onClearCalibrationTable);
    connect(s, &CalibrationPanelSettingsWidget::showCalibrationDrive, d, &QWidget::setVisible);
}

void CalibrationPanel::setModel(InstrumentModel *model, DriveWidget *)
{
    m_model = model;
    m_calibrator->setModel(model);
    m_settings->setModel(model);
    m_results->setInstrumentModel(model);
    // m_model has to be set by now, as isNetworkAnalyser() reads it.
    if (model && isNetworkAnalyser())
        setupCalibrationS();
    // Once made, the S-parameter part stays for later instruments and follows each change of
    // model. With a null model the kit folder keeps its last value.
    if (m_sModel) {
        m_sModel->setInstrumentModel(model);
        if (model)
            m_kitModel->setCalibrationKitPath(model->pathInternalCalibrations());
    }
}

bool CalibrationPanel::isNetworkAnalyser() const
{
    return m_model && m_model->isVNA();
}

void CalibrationPanel::setupCalibrationS()
{
    // Built once: a later analyser reuses the widgets, and their connections are not doubled.
    if (m_sWidget)
        return;
    // Made without a parent; adding it to the page's layout below hands it to that page.
    m_sWidget = new CalibrationSwidget;
    m_sModel = new CalibrationSmodel(this);
    m_sWidget->setModel(m_sModel);
    auto *sLayout = new QVBoxLayout(m_stack->widget(SparameterPage));
    sLayout->addWidget(m_sWidget);
    m_sModel->setCalibrationStype(CalibrationStypeOnePort);
    m_kitWidget = new CalibrationKitWidget;
    m_kitModel = new CalibrationKitTableModel(this);
    m_kitWidget->setModel(m_kitModel);
    auto *kitLayout = new QVBoxLayout(m_stack->widget(KitPage));
    kitLayout->addWidget(m_kitWidget);
    // A round trip: the S-parameter model asks for the settings, the settings panel collects them
    // and replies with a signal, and that reply starts the calibration in onCalibrate().
    connect(m_sModel, &CalibrationSmodel::collectSettings, m_settings,
            &CalibrationPanelSettingsWidget::onCollectSettings);
    connect(m_settings, &CalibrationPanelSettingsWidget::calibrationSettingsCollected, m_sModel,
            &CalibrationSmodel::onCalibrate);
    connect(m_sModel, &CalibrationSmodel::calibrationApplied, m_settings,
            &CalibrationPanelSettingsWidget::onCalibrationApplied);
    connect(m_sWidget, &CalibrationSwidget::selectKit, this, &CalibrationPanel::onSelectCalibrationKit);
    // Both ways out of the kit page lead back to the S-parameter page; a selected kit is passed on
    // as well, while a cancel leaves the model's kit as it was.
    connect(m_kitModel, &CalibrationKitTableModel::kitSelected, this,
            &CalibrationPanel::onCalibrationKitSelected);
    connect(m_kitModel, &CalibrationKitTableModel::cancel, this, &CalibrationPanel::onCalibrationKitClosed);
}

void CalibrationPanel::onSelectCalibrationKit()
{
    setMainPage(KitPage);
}

void CalibrationPanel::onCalibrationKitSelected(const CalibrationKit &kit)
{
    setMainPage(SparameterPage);
    if (m_sModel)
        m_sModel->onCalibrationKitSelect(kit);
}

void CalibrationPanel::onCalibrationKitClosed()
{
    setMainPage(SparameterPage);
}

void CalibrationPanel::setSmodelRoutes(bool connected)
{
    // Old connections go first, so connecting twice in a row cannot make one click act twice.
    for (const QMetaObject::Connection &route : qAsConst(m_sRoutes))
        disconnect(route);
    m_sRoutes.clear();
    if (!connected || !m_sModel)
        return;
    auto *s = m_settings;
    // These are the signals the calibrator also listens to in amplitude mode. Just one of the two
    // may be connected, or a click on import would start both.
    m_sRoutes << connect(s, &CalibrationPanelSettingsWidget::importCalibrationClicked, m_sModel,
                         &CalibrationSmodel::onImportCalibrData)
              << connect(s, &CalibrationPanelSettingsWidget::exportCalibrationClicked, m_sModel,
                         &CalibrationSmodel::onExportCalibrData)
              << connect(s, &CalibrationPanelSettingsWidget::resetToNullCalibrationClicked, m_sModel,
                         &CalibrationSmodel::onResetCalibrToNull);
}

// ---- routing ----

void CalibrationPanel::onChannelChanged(int channel)
{
    // Numbers below 100 are amplitude channels. From 100 on, the rest is the S-parameter kind: 102
    // selects the S-parameter mode and kind 102 - 100 = 2.
    if (channel < 100) {
        switchCalibrationType(AmplitudeMode);
        return;
    }
    switchCalibrationType(SparameterMode);
    if (m_sModel)
        m_sModel->setCalibrationStype(static_cast<CalibrationStype>(channel - 100));
}

void CalibrationPanel::setCalibratorRoutes(bool connected)
{
    // The handles are kept because the same two objects have other connections that must survive,
    // such as channelChanged; disconnecting the pair as a whole would cut those too.
    for (const QMetaObject::Connection &route : qAsConst(m_routes))
        disconnect(route);
    m_routes.clear();
    if (!connected)
        return;
    auto *c = m_calibrator;
    auto *s = m_settings;
    // Two more signals than in S-parameter mode: reverting to the current calibration and
    // resetting to the defaults are handled by the calibrator alone.
    m_routes << connect(s, &CalibrationPanelSettingsWidget::importCalibrationClicked, c,
                        &InstrumentCalibrator::onImportCalibrData)
             << connect(s, &CalibrationPanelSettingsWidget::exportCalibrationClicked, c,
                        &InstrumentCalibrator::onExportCalibrData)
             << connect(s, &CalibrationPanelSettingsWidget::revertToCurrentCalibrationClicked, c,
                        &InstrumentCalibrator::onRevertCalibrToCurrent)
             << connect(s, &CalibrationPanelSettingsWidget::resetToNullCalibrationClicked, c,
                        &InstrumentCalibrator::onResetCalibrToNull)
             << connect(s, &CalibrationPanelSettingsWidget::resetToDefaultCalibrationClicked, c,
                        &InstrumentCalibrator::onResetCalibrToDefaults);
}

void CalibrationPanel::switchCalibrationType(CalibrationMode mode)
{
    // Moving between two S-parameter kinds, say from 100 to 101, ends here: the page and the
    // connections stay, and onChannelChanged() then sets the new kind.
    if (mode == m_mode)
        return;
    if (mode == AmplitudeMode) {
        setMainPage(ResultsPage);
        setSmodelRoutes(false);
        setCalibratorRoutes(true);
    } else {
        setMainPage(SparameterPage);
        setSmodelRoutes(true);
        setCalibratorRoutes(false);
    }
    m_mode = mode;
}

void CalibrationPanel::setMainPage(MainPage page)
{
    m_stack->setCurrentIndex(page);
}

void CalibrationPanel::setActive(bool active)
{
    if (!active) {
        // Tells the calibrator that the operator has left the page; the steps below belong to
        // entering it.
        if (m_calibrator)
            m_calibrator->onScreenChanged();
        return;
    }
    // The log keeps the session's runs while other pages are looked at; "Clear log" empties it.
    m_settings->setupChannel();
    // Reads the kits from their file at each entry. The kit model exists only after a network
    // analyser has been set.
    if (m_kitModel)
        m_kitModel->activate();
}

// ---- closing the program ----

bool CalibrationPanel::holdsInstrument() const
{
    // Either part can be busy with the instrument: the calibrator with a run, the S-parameter
    // model with a measurement.
    return (m_calibrator && m_calibrator->isCalibrationRunning()) || (m_sModel && m_sModel->isMeasuring());
}

bool CalibrationPanel::mayCloseProgram(bool ask)
{
    if (!m_calibrator)
        return true;
    // The run is asked about first: its points are still being collected, so whether results are
    // left to apply is settled after it ends.
    if (m_calibrator->isCalibrationRunning())
        return mayCloseDuringRun(ask);
    if (m_calibrator->hasUnappliedResults())
        return mayCloseWithUnappliedResults(ask);
    return true;
}

bool CalibrationPanel::mayCloseDuringRun(bool ask)
{
    if (!ask) {
        // Written in the operator's language, as the terminal and the log are read by him.
        Logger::instance().warning(tr(
            "The program closes during a calibration run: the run is stopped, its points are not applied"));
    } else {
        switch (askBeforeClose(CloseCase::RunInProgress)) {
        case CloseAnswer::GoBack:
            return false;
        // The run ended while the question was open, so the whole check starts over. It now finds
        // either results to ask about or nothing, and the operator answers for the state as it is.
        case CloseAnswer::RunEnded:
            // What the run left behind may still be lost.
            return mayCloseProgram(ask);
        // The remaining answer is to stop and close, which goes on to the lines below, as does
        // closing without a question.
        default:
            break;
        }
    }
    // The run reads the engine that goes with the window: it ends before the window closes.
    m_calibrator->endWithTheWindow();
    return true;
}

bool CalibrationPanel::mayCloseWithUnappliedResults(bool ask)
{
    if (!ask) {
        // With nobody to ask, the loss is written to the log with the number of points and the
        // close goes on.
        Logger::instance().warning(tr("The program closes after a calibration run whose %1 points were not "
                                      "applied: they are not stored")
                                       .arg(m_calibrator->collectedPoints().size()));
        return true;
    }
    switch (askBeforeClose(CloseCase::ResultsNotApplied)) {
    case CloseAnswer::GoBack:
        return false;
    case CloseAnswer::ApplyAndClose:
        // A table the operator declines or the engine refuses keeps the window open: the
        // operator reads why and decides again.
        m_calibrator->onApplyCalibration();
        return !m_calibrator->hasUnappliedResults();
    default:
        return true;
    }
}

CalibrationPanel::CloseAnswer CalibrationPanel::askBeforeClose(CloseCase what)
{
    // A function set here answers in place of the dialogs, so the closing rules can run without a
    // message box.
    if (m_closeQuestion)
        return m_closeQuestion(what);
    return what == CloseCase::RunInProgress ? askAboutRun() : askAboutUnappliedResults();
}

CalibrationPanel::CloseAnswer CalibrationPanel::askAboutRun()
{
    QMessageBox box(
        QMessageBox::Question, tr("Calibration in progress"),
        tr("A calibration run is in progress. Its points are not applied yet and are lost when the "
           "program closes."),
        QMessageBox::NoButton, this);
    QPushButton *stop = box.addButton(tr("Stop and close"), QMessageBox::AcceptRole);
    QPushButton *goOn = box.addButton(tr("Go on with the calibration"), QMessageBox::RejectRole);
    // Enter and Escape both keep the run going; stopping it takes a deliberate choice of the other
    // button.
    box.setDefaultButton(goOn);
    box.setEscapeButton(goOn);
    // A question about a run that is no more would answer nothing.
    bool ended = false;
    // The box is the receiver, so the connection ends with it and the captured references are not
    // used after this function returns.
    connect(m_calibrator, &InstrumentCalibrator::calibrationFinished, &box, [&box, &ended] {
        if (!box.isVisible())
            return;
        ended = true;
        // Ends exec() below, as if the box had been dismissed.
        box.reject();
    });
    box.exec();
    // Tested before the buttons, because in this case the box was closed by the program and not by
    // the operator's choice.
    if (ended)
        return CloseAnswer::RunEnded;
    return box.clickedButton() == stop ? CloseAnswer::Close : CloseAnswer::GoBack;
}

CalibrationPanel::CloseAnswer CalibrationPanel::askAboutUnappliedResults()
{
    QMessageBox box(QMessageBox::Question, tr("Calibration not applied"),
                    tr("The calibration run has finished, but its results are not applied yet (points: "
                       "%1). They are lost when the program closes.")
                        .arg(m_calibrator->collectedPoints().size()),
                    QMessageBox::NoButton, this);
    QPushButton *apply = box.addButton(tr("Apply and close"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(tr("Close without applying"), QMessageBox::DestructiveRole);
    QPushButton *back = box.addButton(tr("Go back"), QMessageBox::RejectRole);
    // Going back loses nothing, so it is the answer to Enter and Escape.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    if (box.clickedButton() == apply)
        return CloseAnswer::ApplyAndClose;
    // Whatever is not a clear choice to apply or discard counts as going back, and the window
    // stays open.
    return box.clickedButton() == discard ? CloseAnswer::Close : CloseAnswer::GoBack;
}

// ---- run notifications ----

void CalibrationPanel::onCalibrationStarted()
{
    // Settings stay fixed while the run reads them; onCalibrationFinished() enables them again
    // whether the run succeeded or not.
    m_settings->setEnabled(false);
    Logger::instance().logUserMessage(
        tr("%1 started").arg(CalibrationTypeName(m_settings->calibrationType(), 0)),
        LoggerUserMessageType::Information, noticeTime);
}

void CalibrationPanel::onCalibrationFinished(bool ok)
{
    m_settings->setEnabled(true);
    const QString word = CalibrationTypeName(m_settings->calibrationType(), 0);
    // The calibrator itself tells a run that ended well, and how many points lie outside the
    // level window: one notice, in one wording, for one event. A run the window's close
    // stopped was told by the close.
    if (ok || m_calibrator->endedWithTheWindow())
        return;
    Logger::instance().logUserMessage(tr("%1 finished in error, see log for more info").arg(word),
                                      LoggerUserMessageType::Warning, panelWarningTime);
}

void CalibrationPanel::onResultsTableRowInserted(const QModelIndex &, int, int)
{
    // Follows the newest row as points arrive, except while the operator holds the scroll bar to
    // look at earlier ones.
    if (!m_sliderHeld)
        m_view->scrollToBottom();
}

void CalibrationPanel::onShowRow(int row)
{
    // The model's row, mapped onto the sorted view.
    const QModelIndex index = m_proxy->mapFromSource(m_results->index(row, 1));
    // The mapping gives an invalid index when the proxy does not show the row; the view then stays
    // where it is.
    if (index.isValid())
        m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
}
