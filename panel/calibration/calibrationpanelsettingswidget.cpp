/*
 * Edits one calibration settings record through a column of folders and passes the operator's
 * choices on as signals, leaving file loading, generator search and the run itself to whoever
 * receives them. The setup steps build the widgets once; after that, a change of type, channel or
 * model goes through slots that refresh the record, the editors and the frequency limits together.
 * Results come back through slots such as onCableDataFileSet and onGeneratorChosen, which settle
 * the busy status shown when the request went out. During a run, step values feed running
 * statistics that are cleared when the next run starts. A model has to be set before cable files
 * are recorded and before the instrument's own editors appear.
 */
#include "calibration/calibrationpanelsettingswidget.h"

#include "base/applicationoptions.h"
#include "base/customtablewidget.h"
#include "base/engineaccess.h"
#include "base/iconprovider.h"
#include "base/tableheader.h"
#include "base/unitscale.h"
#include "calibration/calibrationchannelselectioncombobox.h"
#include "calibration/calibrationchannelselectionmodel.h"
#include "calibration/calibrationtypename.h"
#include "controls/doublespinbox.h"
#include "controls/foldingwidget.h"
#include "engine/instrumentmodel.h"
#include "logger.h"

#include "setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>
#include <numeric>

namespace {

// One size for the status labels, the busy animation and the rendered icons, so that a change of
// status does not move the row.
constexpr int statusSize = 24;
// The frequency editors' own bounds when the channel's range is not known.
constexpr double frequencyEditorMinimum = 10;
constexpr double frequencyEditorMaximum = 1e20;
// Dynamic property in which a status label keeps its own state; statusOf reads it back to decide
// whether the shared animation may stop.
const char *const statusProperty = "calibrLoadStatus";

// Marks the widget with a dynamic property, which a style sheet can select on; no geometry is
// changed here.
void makeSmall(QWidget *widget)
{
    widget->setProperty("small", true);
}

} // namespace

// Order matters: the animation, then the widgets, then the preset. The signals sent while the
// widgets are set up come too early for the owner to be connected, so it cannot learn the first
// type from them.
CalibrationPanelSettingsWidget::CalibrationPanelSettingsWidget(CalibrationType type, QWidget *parent)
    : SettingsWidget(parent), m_type(type)
{
    // Has to exist before setupWidgets. changeStatusLabelState compares a label's movie with
    // m_busy, and with both null it would take a fresh label for a busy one and ask for the status
    // of labels not created yet.
    m_busy = new QMovie(QStringLiteral(":/icons/busy-indicator.gif"));
    m_busy->setScaledSize(QSize(statusSize, statusSize));
    setupWidgets();
    // No model is set at this point. setModel makes the same call again, once the model and the
    // instrument's own editors are there.
    setDefaultSettings(true);
}

CalibrationPanelSettingsWidget::~CalibrationPanelSettingsWidget()
{
    // The movie has no parent, so nothing else frees it. Deferred deletion keeps it alive while
    // the base destructor removes the labels that may still show it.
    m_busy->deleteLater();
}

// ---- layout helpers ----

FoldingWidget *CalibrationPanelSettingsWidget::createFolderWithLayout(const QString &title, bool expanded,
                                                                      bool autoCollapse, QBoxLayout *&layout)
{
    // The layout is handed back through the reference so that the caller can go on filling the
    // folder; whatever the argument pointed to before is overwritten.
    layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    FoldingWidget *folder = createFolder(title, layout);
    if (expanded)
        folder->expand();
    folder->setAutoCollapse(autoCollapse);
    return folder;
}

// The number paired with each widget is its stretch factor. The new row or column is added to the
// parent layout, which then owns it; the return value is only for callers that want to add more.
QBoxLayout *CalibrationPanelSettingsWidget::addWidgetsWithLayout(QBoxLayout *parent,
                                                                 const QList<QPair<QWidget *, int>> &widgets,
                                                                 Qt::Orientation orientation)
{
    QBoxLayout *layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                                       : static_cast<QBoxLayout *>(new QVBoxLayout);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (int i = 0; i < widgets.size(); ++i) {
        layout->addWidget(widgets[i].first, widgets[i].second);
        // Spacers go between horizontal neighbours and not after the last one: three widgets get
        // two spacers. A vertical group gets none.
        if (orientation == Qt::Horizontal && i + 1 < widgets.size())
            layout->addStretch();
    }
    parent->addLayout(layout);
    return layout;
}

// The widget needs its object name before this call, because the label's name is built from it:
// "level" gives "level_label". getControlLabel finds the label by that name later, so renaming the
// widget afterwards would break the link.
void CalibrationPanelSettingsWidget::addWidgetWithLabel(QBoxLayout *parent, QWidget *widget,
                                                        const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(widget->objectName() + QStringLiteral("_label"));
    addWidgetsWithLayout(parent, {{label, 0}, {widget, 0}}, Qt::Vertical);
}

// Finds the label made by addWidgetWithLabel by searching below the widget's parent, which works
// because both end up under the same parent. Gives null when there is no widget, no parent or no
// such label, so callers have to check.
QLabel *CalibrationPanelSettingsWidget::getControlLabel(QWidget *widget) const
{
    if (!widget || !widget->parentWidget())
        return nullptr;
    return widget->parentWidget()->findChild<QLabel *>(widget->objectName() + QStringLiteral("_label"));
}

// The object name is set here, so the editor can go straight to addWidgetWithLabel. The unit comes
// as an int and is cast to UnitType unchecked.
DoubleSpinBox *CalibrationPanelSettingsWidget::createDoubleEditor(const QString &objectName, double min,
                                                                  double max, int decimals, int unit)
{
    auto *editor = new DoubleSpinBox(this);
    editor->setObjectName(objectName);
    editor->setUnitType(static_cast<UnitType>(unit));
    editor->setDecimals(decimals);
    editor->setRange(min, max);
    // A spin box asks for the width of its widest value (1e20 Hz here), which would
    // widen the whole side bar: the column decides the width.
    editor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return editor;
}

// ---- setup ----

void CalibrationPanelSettingsWidget::setupWidgets()
{
    // The selectors come first and selectProcessType last: the latter fires the type change, whose
    // effects can reach the folders and editors made in between.
    setupSelectors();
    setupCableFolder();
    setupGeneratorFolder();
    setupSettingsFolder();
    setupStatisticsFolder();
    setupManageFolder();
    selectProcessType();
}

void CalibrationPanelSettingsWidget::setupSelectors()
{
    // The type and target selectors stand above the base's folders.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // Index 0 puts the column ahead of whatever the base has already placed in its layout.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertLayout(0, column);

    m_processType = new QComboBox(this);
    m_processType->setObjectName(QStringLiteral("processType"));
    // The item order is part of the logic: onProcessTypeChanged casts the index to
    // CalibrationType, and selectProcessType casts the other way. A new or moved item has to match
    // the enum's values.
    m_processType->addItem(CalibrationTypeName(CalibrationType::Verification, 0), 0);
    m_processType->addItem(CalibrationTypeName(CalibrationType::Calibration, 0), 1);
    // Connected only after the items are in. The first addItem moves the index from -1 to 0, which
    // would run the slot while m_channelModel does not exist yet and overwrite the type given to
    // the constructor.
    connect(m_processType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CalibrationPanelSettingsWidget::onProcessTypeChanged);
    column->addWidget(m_processType);

    m_channelSelector = new CalibrationChannelSelectionComboBox(this);
    m_channelSelector->setObjectName(QStringLiteral("calibrationChannel"));
    m_channelModel = new CalibrationChannelSelectionModel(this);
    m_channelSelector->setModel(m_channelModel);
    column->addWidget(m_channelSelector);

    // Hidden and in no layout, yet its state counts: clearTableAtStart returns it, and a change of
    // type checks it again.
    m_clearTable = new QCheckBox(tr("Clear table before start"), this);
    m_clearTable->setChecked(true);
    m_clearTable->hide();
}

// The field shows the bare file name and its tooltip the full path once a file is loaded; the path
// that is worked with stays in m_settings and, per channel, in m_cableFiles.
void CalibrationPanelSettingsWidget::setupCableFolder()
{
    // Cable calibration data.
    QBoxLayout *cable = nullptr;
    m_cableFolder = createFolderWithLayout(tr("Cable calibration data"), false, true, cable);
    m_cableField = new QLineEdit(m_settings.cableCalibrationFile, this);
    m_cableField->setObjectName(QStringLiteral("cableFile"));
    m_cableField->setReadOnly(true);
    m_cableField->setPlaceholderText(tr("file not selected"));
    makeSmall(m_cableField);
    auto *selectCable = new QPushButton(QStringLiteral("..."), this);
    makeSmall(selectCable);
    connect(selectCable, &QPushButton::clicked, this,
            &CalibrationPanelSettingsWidget::onSelectCableFileClicked);
    addWidgetsWithLayout(cable, {{m_cableField, 10}, {selectCable, 1}}, Qt::Horizontal);
    m_cableStatus = new QLabel(this);
    m_cableStatus->setObjectName(QStringLiteral("cableStatus"));
    m_cableStatus->setMaximumSize(statusSize, statusSize);
    auto *showCable = new QPushButton(tr("Show"), this);
    auto *clearCable = new QPushButton(tr("Clear"), this);
    makeSmall(showCable);
    makeSmall(clearCable);
    connect(showCable, &QPushButton::clicked, this, &CalibrationPanelSettingsWidget::onShowCableFileClicked);
    connect(clearCable, &QPushButton::clicked, this,
            &CalibrationPanelSettingsWidget::onResetCableFileClicked);
    addWidgetsWithLayout(cable, {{m_cableStatus, 0}, {showCable, 1}, {clearCable, 1}}, Qt::Horizontal);
    // The generator's label does not exist yet. That is no problem here, because
    // changeStatusLabelState looks at both labels only when the one it is given is leaving the
    // busy state.
    changeStatusLabelState(m_cableStatus, Warning, tr("Cable calibration data isn't set"));
}

void CalibrationPanelSettingsWidget::setupGeneratorFolder()
{
    // Generator selection.
    QBoxLayout *generator = nullptr;
    // Starts expanded and without auto-collapse, so the choice stays in view until
    // onGeneratorChosen reports success and turns auto-collapse on.
    m_generatorFolder = createFolderWithLayout(tr("Generator selection"), true, false, generator);
    m_generatorStatus = new QLabel(this);
    m_generatorStatus->setObjectName(QStringLiteral("generatorStatus"));
    m_generatorStatus->setMaximumSize(statusSize, statusSize);
    m_generatorCaption = new QLabel(tr("Generator"), this);
    auto *select = new QPushButton(tr("Select"), this);
    select->setObjectName(QStringLiteral("selectGenerator"));
    makeSmall(select);
    connect(select, &QPushButton::clicked, this, &CalibrationPanelSettingsWidget::onSelectGeneratorClicked);
    // The panel's own signal drives the caption, so a receiver outside can rename the generator
    // without access to the label.
    connect(this, &CalibrationPanelSettingsWidget::setExternalName, m_generatorCaption, &QLabel::setText);
    addWidgetsWithLayout(generator, {{m_generatorStatus, 0}, {m_generatorCaption, 6}, {select, 2}},
                         Qt::Horizontal);
    changeStatusLabelState(m_generatorStatus, Warning, tr("Generator is not chosen"));
    m_referenceField = new QLineEdit(m_settings.referenceInstrument, this);
    m_referenceField->setObjectName(QStringLiteral("referenceInstrument"));
    m_referenceField->setReadOnly(true);
    m_referenceField->setPlaceholderText(tr("device not selected"));
    makeSmall(m_referenceField);
    generator->addWidget(m_referenceField);
}

void CalibrationPanelSettingsWidget::setupSettingsFolder()
{
    // Settings.
    m_settingsFolder = createFolderWithLayout(tr("Settings"), false, true, m_settingsLayout);
    m_useDefaults = new QCheckBox(tr("Use default settings"), this);
    // Checked before the connection below is made. Otherwise the toggle would call
    // setDefaultSettings while the editors it fills and disables are still to be created.
    m_useDefaults->setChecked(true);
    connect(m_useDefaults, &QCheckBox::toggled, this, &CalibrationPanelSettingsWidget::setDefaultSettings);
    m_settingsLayout->addWidget(m_useDefaults);
    m_averaging = new QSpinBox(this);
    m_averaging->setObjectName(QStringLiteral("averagingCount"));
    m_averaging->setRange(1, 1000);
    addWidgetWithLabel(m_settingsLayout, m_averaging, tr("Averaging count"));
    m_levelWindow = createDoubleEditor(QStringLiteral("levelWindow"), 0, 999, 3, UnitDb);
    addWidgetWithLabel(m_settingsLayout, m_levelWindow, tr("Level window"));
    // These bounds are provisional: applyChannelRange narrows start and stop to the channel's
    // range when it is known. The step editor is not touched by it and keeps its own bounds.
    m_start = createDoubleEditor(QStringLiteral("startFrequency"), frequencyEditorMinimum,
                                 frequencyEditorMaximum, 3, UnitHertz);
    addWidgetWithLabel(m_settingsLayout, m_start, tr("Start frequency"));
    m_stop = createDoubleEditor(QStringLiteral("stopFrequency"), frequencyEditorMinimum,
                                frequencyEditorMaximum, 3, UnitHertz);
    addWidgetWithLabel(m_settingsLayout, m_stop, tr("Stop frequency"));
    m_level = createDoubleEditor(QStringLiteral("level"), -100, 20, 3, UnitDbm);
    addWidgetWithLabel(m_settingsLayout, m_level, tr("Level"));
    m_step = createDoubleEditor(QStringLiteral("step"), 10, 1e20, 3, UnitHertz);
    addWidgetWithLabel(m_settingsLayout, m_step, tr("Step"));
    // Stays hidden until applyChannelRange knows a range to tell the operator about.
    m_rangeNote = new QLabel(this);
    m_rangeNote->setObjectName(QStringLiteral("frequencyRangeNote"));
    m_rangeNote->setWordWrap(true);
    makeSmall(m_rangeNote);
    m_rangeNote->hide();
    m_settingsLayout->addWidget(m_rangeNote);
}

void CalibrationPanelSettingsWidget::setupStatisticsFolder()
{
    // Statistics.
    QBoxLayout *stats = nullptr;
    m_statsFolder = createFolderWithLayout(tr("Statistics"), false, true, stats);
    m_statsTable = new CustomTableWidget(this);
    m_statsTable->setObjectName(QStringLiteral("CalibrationStatisticsTable"));
    m_statsTable->setContentsMargins(0, 0, 0, 0);
    m_statsTable->setDefaultTableTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_statsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_statsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_statsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_statsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The side bar keeps its width whatever the numbers shown.
    m_statsTable->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The titles fix the units: updateStatsTableData has to deliver megahertz in column 1 and
    // decibels in column 2.
    m_statsTable->setupColumns(
        QList<std::pair<QString, int>>{{tr("Name"), 4}, {tr("MHz"), 4}, {tr("dB"), 8}});
    // A narrow side bar must not cut a longer (translated) title of the first columns.
    if (auto *header = qobject_cast<TableHeader *>(m_statsTable->horizontalHeader()))
        header->setTitlesKeptWhole(true);
    // The selection also changes when it is cleared, so onStatClicked has to cope with an empty
    // one.
    connect(m_statsTable, &QTableWidget::itemSelectionChanged, this,
            &CalibrationPanelSettingsWidget::onStatClicked);
    stats->addWidget(m_statsTable);
}

void CalibrationPanelSettingsWidget::setupManageFolder()
{
    // Manage calibrations.
    QBoxLayout *manage = nullptr;
    // The returned folder is not kept, because setVisibility does not switch this one: files can
    // be managed for whichever target is selected.
    createFolderWithLayout(tr("Manage calibrations"), false, true, manage);
    auto *importButton = new QPushButton(tr("Import"), this);
    auto *exportButton = new QPushButton(tr("Export"), this);
    auto *logButton = new QPushButton(tr("Log"), this);
    for (QPushButton *b : {importButton, exportButton, logButton})
        makeSmall(b);
    connect(importButton, &QPushButton::clicked, this,
            &CalibrationPanelSettingsWidget::onImportCalibrationClicked);
    connect(exportButton, &QPushButton::clicked, this,
            &CalibrationPanelSettingsWidget::onExportCalibrationClicked);
    connect(logButton, &QPushButton::clicked, this, &CalibrationPanelSettingsWidget::onVerificationLog);
    addWidgetsWithLayout(manage, {{importButton, 1}, {exportButton, 1}, {logButton, 1}}, Qt::Horizontal);
    m_calibrationFileField = new QLineEdit(m_settings.calibrationFile, this);
    m_calibrationFileField->setObjectName(QStringLiteral("calibrationFile"));
    m_calibrationFileField->setPlaceholderText(tr("file not selected"));
    makeSmall(m_calibrationFileField);
    auto *revert = new QPushButton(tr("Revert to current"), this);
    auto *resetNull = new QPushButton(tr("Reset to NULL"), this);
    resetNull->setObjectName(QStringLiteral("resetToNull"));
    auto *resetDefaults = new QPushButton(tr("Reset to defaults"), this);
    for (QPushButton *b : {revert, resetNull, resetDefaults})
        makeSmall(b);
    // The three reset buttons are wired signal to signal; this panel changes nothing of its own
    // when they are pressed.
    connect(revert, &QPushButton::clicked, this,
            &CalibrationPanelSettingsWidget::revertToCurrentCalibrationClicked);
    connect(resetNull, &QPushButton::clicked, this,
            &CalibrationPanelSettingsWidget::resetToNullCalibrationClicked);
    connect(resetDefaults, &QPushButton::clicked, this,
            &CalibrationPanelSettingsWidget::resetToDefaultCalibrationClicked);
    addWidgetsWithLayout(
        manage, {{m_calibrationFileField, 0}, {revert, 0}, {resetNull, 0}, {resetDefaults, 0}}, Qt::Vertical);
}

// The channel selector's changes reach the panel; the stored process type is shown.
void CalibrationPanelSettingsWidget::selectProcessType()
{
    // Both connections are made before the type is applied below, so that a channel change caused
    // by the new type's channel list is not missed.
    connect(m_channelSelector, &CalibrationChannelSelectionComboBox::channelChanged, this,
            &CalibrationPanelSettingsWidget::channelChanged);
    connect(this, &CalibrationPanelSettingsWidget::channelChanged, this,
            &CalibrationPanelSettingsWidget::onChannelChanged);
    // Blocks the combo box while its index is set, so that the type change runs exactly once,
    // through the direct call below. That call is needed in any case: for index 0 the box is
    // already there and would signal nothing.
    const QSignalBlocker noEcho(m_processType);
    m_processType->setCurrentIndex(static_cast<int>(m_type));
    onProcessTypeChanged(static_cast<int>(m_type));
}

void CalibrationPanelSettingsWidget::setModel(InstrumentModel *model)
{
    // Null is passed on to the base and to the channel model too, so that they let go of the old
    // one; only the connections and the instrument's editors are skipped then.
    m_model = model;
    SettingsWidget::setModel(model);
    m_channelModel->setModel(model);
    if (!model)
        return;
    // The panel's folders are built once with it, not from the engine's settings: a new
    // configuration must not delete them from under the fields this panel keeps.
    disconnect(model, &InstrumentModel::resetModel, this, &SettingsWidget::onResetModel);
    // Connected ahead of refreshChannelRange on purpose or not, the order counts: Qt calls slots
    // in connection order, so the channel list is updated before the range of the current channel
    // is read.
    connect(model, &InstrumentModel::updateModel, m_channelModel,
            &CalibrationChannelSelectionModel::onUpdateModel);
    // A newly configured scheme brings the channels' ranges.
    connect(model, &InstrumentModel::updateModel, this, &CalibrationPanelSettingsWidget::refreshChannelRange);
    // The editors have to exist before the preset is taken, or they would be neither filled nor
    // disabled with the rest.
    addInstrumentParametersControls();
    setDefaultSettings(true);
}

void CalibrationPanelSettingsWidget::addInstrumentParametersControls()
{
    // Either editor shows that the controls were already added, so a repeated setModel adds no
    // second set. The first model therefore decides which set the panel has.
    if (m_referenceLevel || m_referenceOffset)
        return;
    // A network analyser gets a reference offset and a measurement time, other instruments a
    // reference level. The unused pointers stay null, and the code that copies settings tests each
    // of them.
    if (m_model && m_model->isVNA()) {
        m_referenceOffset = createDoubleEditor(QStringLiteral("referenceOffset"), -200, 200, 0, UnitDb);
        m_referenceOffset->setSingleStep(10);
        addWidgetWithLabel(m_settingsLayout, m_referenceOffset, tr("Reference offset"));
        m_measurementTime =
            createDoubleEditor(QStringLiteral("measurementTime"), 0.000001, 0.01, 0, UnitSeconds);
        m_measurementTime->setSingleStep(0.001);
        addWidgetWithLabel(m_settingsLayout, m_measurementTime, tr("measurement time"));
    } else {
        m_referenceLevel = createDoubleEditor(QStringLiteral("referenceLevel"), -150, 50, 3, UnitDbm);
        addWidgetWithLabel(m_settingsLayout, m_referenceLevel, tr("Reference level"));
    }
}

// The editors that follow the "Use default settings" box. The instrument's own are left out while
// they are null, so the list can be used before a model is set.
QList<QWidget *> CalibrationPanelSettingsWidget::editors() const
{
    QList<QWidget *> list{m_averaging, m_levelWindow, m_start, m_stop, m_level, m_step};
    // The casts give the list one element type, since a braced list of mixed pointer types would
    // not compile here.
    for (QWidget *w : {static_cast<QWidget *>(m_referenceLevel), static_cast<QWidget *>(m_referenceOffset),
                       static_cast<QWidget *>(m_measurementTime)})
        if (w)
            list << w;
    return list;
}

// ---- settings record ----

void CalibrationPanelSettingsWidget::setDefaultSettings(bool isDefault)
{
    // Turning the defaults on replaces the whole record. Turning them off changes no value: the
    // editors are merely unlocked and start from what they show.
    if (isDefault) {
        // The three texts belong to the panel, not to the preset: the fields keep showing them.
        const QString cable = m_settings.cableCalibrationFile;
        const QString reference = m_settings.referenceInstrument;
        const QString calibrationFile = m_settings.calibrationFile;
        m_settings.resetDefaults(m_model);
        m_settings.cableCalibrationFile = cable;
        m_settings.referenceInstrument = reference;
        m_settings.calibrationFile = calibrationFile;
        setCalibrSettingsToWidgets();
        // Runs after the record has been reset, because this is the step that clamps the new start
        // and stop frequencies to the channel.
        applyChannelRange();
    }
    for (QWidget *editor : editors())
        editor->setEnabled(!isDefault);
}

// Takes the range of the channel's centre frequency setting as the range for the whole sweep. The
// channel counts from 1. The two outputs are written only when the result is true, so a caller
// must not rely on them after false.
bool CalibrationPanelSettingsWidget::channelFrequencyRange(int channel, double &low, double &high) const
{
    if (!m_model || !m_model->isOk())
        return false;
    try {
        const signalAnalyzer::SettingHolder centre = m_model->engine().getSetting(channel, "Fcenter");
        const auto *frequency = centre.get<signalAnalyzer::SettingDouble>();
        // Null means the setting is not a floating-point one. An empty range says nothing about
        // limits and is treated like an unknown one.
        if (!frequency || frequency->rangeEmpty())
            return false;
        low = frequency->low();
        high = frequency->high();
        return true;
    } catch (...) {
        return false; // no such channel on this scheme
    }
}

void CalibrationPanelSettingsWidget::refreshChannelRange()
{
    // The preset is taken anew, so that a wider channel gets back what a narrower one cut.
    if (m_useDefaults->isChecked())
        setDefaultSettings(true);
    else
        applyChannelRange();
}

void CalibrationPanelSettingsWidget::applyChannelRange()
{
    // The selector counts from 0, the engine and the settings record from 1.
    const int channel = m_channelSelector->currentChannelIndex() + 1;
    double low = 0;
    double high = 0;
    // Targets from 100 on are not asked for a range. The test comes first, so the engine is not
    // called for them.
    const bool known = channel < 100 && channelFrequencyRange(channel, low, high);
    // Example: a channel reporting 0 to 6e9 Hz gives 10 to 6e9, as the editors do not go below 10.
    // An unknown range gives 10 to 1e20.
    const double minimum = known ? std::max(low, frequencyEditorMinimum) : frequencyEditorMinimum;
    // Taking at least the minimum keeps the bounds in order even for a range that lies wholly
    // below 10 Hz; std::clamp below requires that the lower bound does not exceed the upper.
    const double maximum = known ? std::max(high, minimum) : frequencyEditorMaximum;
    for (DoubleSpinBox *editor : {m_start, m_stop}) {
        editor->setRange(minimum, maximum);
        // Read after the new range is set, so a value that the editor has already brought inside
        // is left alone.
        const double shown = editor->value();
        if (shown < minimum || shown > maximum)
            editor->fixValue(std::clamp(shown, minimum, maximum));
    }
    // The record is clamped along with the editors, so that both agree without waiting for the
    // next read of the widgets.
    m_settings.startFrequency = std::clamp(m_settings.startFrequency, minimum, maximum);
    m_settings.stopFrequency = std::clamp(m_settings.stopFrequency, minimum, maximum);
    m_rangeNote->setVisible(known);
    if (known) {
        const auto text = [](double frequency) {
            return UnitScale(UnitHertz, 3).formatValue(frequency).simplified();
        };
        // Shows the limits in force, not the raw ones: with a reported low end of 0 the note says
        // 10 Hz.
        m_rangeNote->setText(
            tr("Frequencies are limited to the channel's range: %1 to %2").arg(text(minimum), text(maximum)));
    }
}

// Copies record to editors; getCalibrSettingsFromWidgets is the way back. A new setting has to be
// added to both, and to editors() if the defaults are to lock it.
void CalibrationPanelSettingsWidget::setCalibrSettingsToWidgets()
{
    m_averaging->setValue(m_settings.averagingCount);
    m_levelWindow->fixValue(m_settings.levelWindow);
    m_start->fixValue(m_settings.startFrequency);
    m_stop->fixValue(m_settings.stopFrequency);
    m_level->fixValue(m_settings.level);
    m_step->fixValue(m_settings.step);
    if (m_referenceLevel)
        m_referenceLevel->fixValue(m_settings.referenceLevel);
    if (m_referenceOffset)
        m_referenceOffset->fixValue(m_settings.referenceOffset);
    if (m_measurementTime)
        m_measurementTime->fixValue(m_settings.measurementTime);
}

// Editors win over the record here: whatever they hold replaces it. The three file and instrument
// texts are not read from their fields, since the slots that fill those keep the record up to
// date.
void CalibrationPanelSettingsWidget::getCalibrSettingsFromWidgets()
{
    m_settings.averagingCount = m_averaging->value();
    m_settings.levelWindow = m_levelWindow->value();
    m_settings.startFrequency = m_start->value();
    m_settings.stopFrequency = m_stop->value();
    m_settings.level = m_level->value();
    m_settings.step = m_step->value();
    if (m_referenceLevel)
        m_settings.referenceLevel = m_referenceLevel->value();
    if (m_referenceOffset)
        m_settings.referenceOffset = m_referenceOffset->value();
    if (m_measurementTime)
        m_settings.measurementTime = m_measurementTime->value();
    // Taken from the selector at the moment of reading, because no slot stores the channel in the
    // record when it changes.
    m_settings.channel = m_channelSelector->currentChannelIndex() + 1;
    m_settings.reserved = 0;
}

// Refreshes the record first, hence not const, and returns a copy that later edits do not affect.
// onCollectSettings does the same but answers with a signal.
CalibrationSettings CalibrationPanelSettingsWidget::getCalibrationSettings()
{
    getCalibrSettingsFromWidgets();
    return m_settings;
}

void CalibrationPanelSettingsWidget::onCollectSettings()
{
    getCalibrSettingsFromWidgets();
    emit calibrationSettingsCollected(m_settings);
}

bool CalibrationPanelSettingsWidget::clearTableAtStart() const
{
    return m_clearTable->isChecked();
}

QString CalibrationPanelSettingsWidget::channelName() const
{
    // Also the suggested file name for an export and for the verification log.
    return m_channelModel->dataEnglish(m_channelSelector->currentIndex());
}

// ---- type and target ----

void CalibrationPanelSettingsWidget::onProcessTypeChanged(int index)
{
    // The type and the channel list are changed before the signal goes out, so a receiver that
    // asks this panel for its channel sees the new state. The results so far belong to the old
    // type, hence the request to clear the table at the end.
    m_type = static_cast<CalibrationType>(index);
    m_channelModel->changeCalibrationType(m_type);
    emit calibrationTypeChanged(m_type);
    m_clearTable->setChecked(true);
    emit clearCalibrationTable();
}

// After an applied calibration the panel goes back to verification. If the box stood on
// calibration, the index change runs onProcessTypeChanged, which also asks for the table to be
// cleared; if it already stood on verification, Qt signals no change and the table stays.
void CalibrationPanelSettingsWidget::onCalibrationApplied()
{
    m_type = CalibrationType::Verification;
    m_processType->setCurrentIndex(0);
}

void CalibrationPanelSettingsWidget::onChannelChanged(int channel)
{
    // Keyed by the calibration channel on both sides; the calibrator gets the channel's file.
    const QString path = m_cableFiles.value(channel + 1);
    // A channel without an entry gives an empty path, which is handled as "no file" rather than as
    // a failed load. The last argument makes that difference.
    setCalibrDataFile(path, !path.isEmpty(), true);
    // The receiver is told on each switch, with a file or a reset, so it does not go on using the
    // previous channel's cable data.
    if (m_model) {
        if (path.isEmpty())
            emit resetCableCalibrDataFile();
        else
            emit cableCalibrDataFileChosen(path);
    }
    setVisibility(channel);
    refreshChannelRange();
}

// Takes the selector's index. From 100 on, the parts that deal with amplitude are hidden, while
// start, stop and step stay. The labels are separate widgets and have to be hidden along with
// their editors.
void CalibrationPanelSettingsWidget::setVisibility(int channel)
{
    const bool shown = channel < 100;
    m_generatorFolder->setVisible(shown);
    m_cableFolder->setVisible(shown);
    m_statsFolder->setVisible(shown);
    QList<QWidget *> amplitudeOnly{m_averaging, m_levelWindow, m_level};
    if (m_referenceOffset)
        amplitudeOnly << m_referenceOffset;
    for (QWidget *editor : amplitudeOnly) {
        editor->setVisible(shown);
        if (QLabel *label = getControlLabel(editor))
            label->setVisible(shown);
    }
    // A panel that is not on screen must not show or hide the run buttons, so the signal is held
    // back then. setupChannel can repeat the call later.
    if (isVisible())
        emit showCalibrationDrive(shown);
}

// Applies the visibility again for the current target, which lets showCalibrationDrive go out if
// it was held back while the panel was hidden. Limited to calibration on a network analyser.
void CalibrationPanelSettingsWidget::setupChannel()
{
    if (m_type == CalibrationType::Calibration && model() && model()->isVNA())
        setVisibility(m_channelSelector->currentChannelIndex());
}

// ---- cable file ----

QString CalibrationPanelSettingsWidget::chooseCableFile(const QString &folder) const
{
    return QFileDialog::getOpenFileName(nullptr, tr("Select cable calibration data file"), folder);
}

void CalibrationPanelSettingsWidget::onSelectCableFileClicked()
{
    const QString path = chooseCableFile(m_model ? m_model->pathInternalCalibrations() : QString());
    // Set before the signal: a directly connected receiver may report through onCableDataFileSet
    // before emit returns, and Busy set afterwards would cover its result.
    changeStatusLabelState(m_cableStatus, Busy, tr("Cable calibration data file read in progress..."));
    emit cableCalibrDataFileChosen(path);
}

void CalibrationPanelSettingsWidget::onCableDataFileSet(const QString &path, bool ok)
{
    setCalibrDataFile(path, ok, false);
}

// Shared by a finished load and a channel switch. It updates the record, the field, the status and
// the per-channel memory together, so that they do not drift apart. Without a model nothing is
// recorded.
void CalibrationPanelSettingsWidget::setCalibrDataFile(const QString &path, bool ok, bool onChannelSwitch)
{
    if (!m_model)
        return;
    const int channel = m_channelSelector->currentChannelIndex() + 1;
    if (ok) {
        m_settings.cableCalibrationFile = path;
        // Keeps what follows the last slash: "/data/cables/a.txt" is shown as "a.txt", and a name
        // without a slash is shown whole.
        m_cableField->setText(path.section(QLatin1Char('/'), -1));
        m_cableField->setToolTip(path);
        changeStatusLabelState(m_cableStatus, Ok, tr("Cable calibration data successfully loaded"));
        m_cableFiles[channel] = path;
    } else {
        m_settings.cableCalibrationFile.clear();
        m_cableField->clear();
        m_cableField->setToolTip(tr("Cable calibration data file's not set"));
        changeStatusLabelState(m_cableStatus, Error,
                               onChannelSwitch
                                   ? tr("Calibration data's not set")
                                   : tr("Cable calibration data file load failed, see log for more info"));
        // A failed load forgets the channel's file; a switch to a channel without one keeps nothing to
        // forget.
        if (!onChannelSwitch)
            m_cableFiles[channel] = QString();
    }
}

void CalibrationPanelSettingsWidget::openLocalFile(const QString &path) const
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CalibrationPanelSettingsWidget::onShowCableFileClicked()
{
    // Uses the record, because the field holds only the file name without its folder.
    if (!m_settings.cableCalibrationFile.isEmpty())
        openLocalFile(m_settings.cableCalibrationFile);
}

void CalibrationPanelSettingsWidget::onResetCableFileClicked()
{
    m_settings.cableCalibrationFile.clear();
    m_cableField->clear();
    m_cableField->setToolTip(QString());
    // A cleared file is a warning, not an error: the operator chose to have none.
    changeStatusLabelState(m_cableStatus, Warning, tr("Cable calibration data isn't set"));
    emit resetCableCalibrDataFile();
}

// ---- reference instrument ----

void CalibrationPanelSettingsWidget::onSelectGeneratorClicked()
{
    // Set before the signal for the same reason as with the cable file: the answer may arrive
    // before emit returns.
    changeStatusLabelState(m_generatorStatus, Busy, tr("Generator search in progress..."));
    emit selectGeneratorClicked();
}

void CalibrationPanelSettingsWidget::onGeneratorChosen(const QString &address, bool ok)
{
    if (ok) {
        m_settings.referenceInstrument = address;
        m_referenceField->setText(address);
        changeStatusLabelState(m_generatorStatus, Ok, tr("Reference instrument is ready"));
        // With the instrument chosen, the folder no longer has to stay open. A later failure does
        // not take this back.
        m_generatorFolder->setAutoCollapse(true);
    } else {
        // The previous instrument is dropped on failure, so the record does not name one that the
        // field no longer shows.
        m_settings.referenceInstrument.clear();
        m_referenceField->clear();
        changeStatusLabelState(m_generatorStatus, Error,
                               tr("Reference instrument selection failed, see log for more info"));
    }
}

// Both status labels share a single animation, so leaving the busy state has to look at the other
// label too. The tooltip carries the explanation, as the label itself shows only an icon.
void CalibrationPanelSettingsWidget::changeStatusLabelState(QLabel *label, CalibrLoadStatus status,
                                                            const QString &tooltip)
{
    label->setToolTip(tooltip);
    // Stored before anything else looks at the status: the check further down reads this label's
    // new state through statusOf.
    label->setProperty(statusProperty, static_cast<int>(status));
    if (status == Hidden) {
        label->hide();
        return;
    }
    label->show();
    if (status == Busy) {
        label->setMovie(m_busy);
        m_busy->start();
        return;
    }
    if (label->movie() == m_busy) {
        label->setMovie(nullptr);
        // Example: both labels are busy and the cable load ends. The cable now reads Ok but the
        // generator still reads Busy, so the movie keeps running for it; it stops when the
        // generator ends as well.
        if (statusOf(m_cableStatus) != Busy && statusOf(m_generatorStatus) != Busy)
            m_busy->stop();
    }
    const QString image = status == Warning ? QStringLiteral("://images/dialog-warning.svg")
                          : status == Error ? QStringLiteral("://images/process-stop.svg")
                                            : QStringLiteral("://images/dialog-ok.svg");
    label->setPixmap(renderSvgToPixmap(image, QSize(statusSize, statusSize)));
}

int CalibrationPanelSettingsWidget::statusOf(const QLabel *label) const
{
    // A label that never had a status reads as 0, since a missing property converts to that.
    return label->property(statusProperty).toInt();
}

// ---- statistics ----

void CalibrationPanelSettingsWidget::onCalibrationStarted()
{
    m_settingsFolder->expand();
    m_statsFolder->expand();
    m_values.clear();
    // The extremes start at the far ends, so the first value replaces both. The negated max() is
    // needed because min() of a double is the smallest positive number, and a run with only
    // negative corrections would never exceed it.
    m_min = std::numeric_limits<double>::max();
    m_max = -std::numeric_limits<double>::max();
    m_minFrequency = m_maxFrequency = m_average = 0;
    m_statsTable->clearContents();
    m_statsTable->setRowCount(0);
}

// Filters first: a single NaN would make the sum, and with it the average, NaN for the rest of the
// run. A skipped point leaves the table as it was.
void CalibrationPanelSettingsWidget::onCalibrationStepPassed(CalbrationStepData stepData)
{
    if (!std::isfinite(stepData.value))
        return; // a point without a reading has no value to count
    updateStatistics(stepData.value, stepData.frequency);
    updateStatsTableData();
}

// Expects a finite value and a reset by onCalibrationStarted. Example: 1 dB at 100 MHz, then 3 dB
// at 200 and at 300 MHz, gives a maximum of 3 at 200 MHz and an average of 2.333.
void CalibrationPanelSettingsWidget::updateStatistics(double value, double frequency)
{
    m_values.append(value);
    if (m_min > value) {
        m_min = value;
        m_minFrequency = frequency;
    }
    // Not an else branch, because the first value of a run has to become both minimum and maximum.
    // The strict comparisons keep the earliest frequency when values are equal.
    if (value > m_max) {
        m_max = value;
        m_maxFrequency = frequency;
    }
    // The value has just been appended, so the count is at least one. The start value 0.0 makes
    // the sum a double; an integer 0 would cut off the decimals at each addition.
    m_average = std::accumulate(m_values.begin(), m_values.end(), 0.0) / m_values.size();
}

void CalibrationPanelSettingsWidget::updateStatsTableData()
{
    // As the results table reads them, in the units of the columns' titles: megahertz and
    // decibels with three decimals, a correction that rounds to zero without its sign.
    const auto reading = [](double x) {
        // Example: -0.0004 becomes "-0.000", which reads back as zero and loses its sign; -0.0006
        // becomes "-0.001" and keeps it.
        QString number = QString::number(x, 'f', 3);
        if (number.startsWith(QLatin1Char('-')) && number.toDouble() == 0.0)
            number.remove(0, 1);
        return number;
    };
    // The row numbers are a contract with onStatClicked: 0 is the maximum, 1 the minimum, 2 the
    // average.
    m_statsTable->setRowData(0, {{0, tr("Max.")}, {1, reading(m_maxFrequency / 1e6)}, {2, reading(m_max)}});
    m_statsTable->setRowData(1, {{0, tr("Min.")}, {1, reading(m_minFrequency / 1e6)}, {2, reading(m_min)}});
    // The average has no frequency of its own: its cell is given, empty.
    m_statsTable->setRowData(2, {{0, tr("Aver.")}, {1, QString()}, {2, reading(m_average)}});
    m_statsTable->updateTable();
}

void CalibrationPanelSettingsWidget::onStatClicked()
{
    // Empty when a selection is dropped, for instance as the table is cleared for a new run.
    const QList<QTableWidgetSelectionRange> ranges = m_statsTable->selectedRanges();
    if (ranges.isEmpty())
        return;
    // The exact frequency: the shown MHz text has only six significant digits.
    const int row = ranges.first().topRow();
    // The average row falls through without a signal, having no frequency to go to.
    if (row == 0)
        emit navigateFrequency(m_maxFrequency);
    else if (row == 1)
        emit navigateFrequency(m_minFrequency);
}

// ---- calibration files ----

QString CalibrationPanelSettingsWidget::chooseFile(const QString &caption, const QString &startPath,
                                                   const QString &filter, bool save) const
{
    QFileDialog dialog(nullptr, caption, startPath, filter);
    // Saving has to accept a name that does not exist yet, while opening insists on an existing
    // file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A cancelled dialog and an empty selection both give an empty string, which callers take as
    // "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// Wraps chooseFile with the remembered folder. The options are loaded whole and saved whole, so
// that changing the folder keeps the other options.
QString CalibrationPanelSettingsWidget::runFileDialog(const QString &caption, const QString &fileName,
                                                      const QString &filter, bool save) const
{
    Options options = load_from_cache();
    const QString start =
        fileName.isEmpty() ? options.data_directory : options.data_directory + "/" + fileName;
    const QString file = chooseFile(caption, start, filter, save);
    // Leaves before anything is stored, so a cancelled dialog changes neither the field nor the
    // remembered folder.
    if (file.isEmpty())
        return {};
    m_calibrationFileField->setText(file);
    // Only the folder is remembered: "/data/run/a.calibr" makes the next dialog open in
    // "/data/run".
    options.data_directory = QFileInfo(file).absolutePath();
    save_to_cache(options);
    return file;
}

void CalibrationPanelSettingsWidget::onImportCalibrationClicked()
{
    // The empty name makes the dialog open on the folder itself, as there is nothing to suggest
    // for an import.
    const QString file = runFileDialog(tr("Select calibration data file for import"), QString(),
                                       tr("Calibration files (*.calibr)"), false);
    if (!file.isEmpty())
        emit importCalibrationClicked(file);
}

void CalibrationPanelSettingsWidget::onExportCalibrationClicked()
{
    // Suggests the channel's name, so exports of different channels do not start from the same
    // file name.
    const QString file = runFileDialog(tr("Select calibration data file for export"),
                                       channelName() + ".calibr", tr("Calibration files (*.calibr)"), true);
    if (!file.isEmpty())
        emit exportCalibrationClicked(file);
}

void CalibrationPanelSettingsWidget::onVerificationLog() const
{
    const QString file = runFileDialog(tr("Select file to save verification log"), channelName() + ".txt",
                                       tr("Text files (*.txt)"), true);
    if (!file.isEmpty())
        emit verificationLogClicked(file);
}

// Only logs the outcome; the panel's settings and fields are not changed by an import.
void CalibrationPanelSettingsWidget::onCalibrationImported(const QString &path)
{
    Logger::instance().log(tr("Import calibration from %1 completed").arg(path));
}

void CalibrationPanelSettingsWidget::onCalibrationExported(const QString &path)
{
    Logger::instance().log(tr("Export calibration to %1 completed").arg(path));
}
