/*
 * Builds setting editors from the engine's descriptors and ties them to the instrument model in
 * both directions. Each create method looks up its descriptor, configures and places an editor,
 * registers it through bindEditor and then connects its edits. Refreshes come back through
 * onUpdateControl, which re-emits them as updateControl for the editors. setModel has to precede
 * setActive, since activation connects to the stored model. Folders own the editors' lifetime:
 * clearAllSettings unregisters the editors found in a folder and then deletes it.
 */
#include "controls/settingswidget.h"

#include "base/axisstep.h"
#include "base/funchelpers.h"
#include "base/isettingwidget.h"
#include "controls/channelselectionwidget.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/editorrefresh.h"
#include "controls/foldingwidget.h"
#include "controls/panel_folders.h"
#include "controls/settingedits.h"
#include "controls/spinboxsetting.h"
#include "engine/instrumentmodel.h"
#include "engine/restarter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int editorColumnStretch = 100;
constexpr int holdRowSpacing = 2;
// Must match the order in which createYaxisTypeCombo adds its items: 0 is log, 1 is lin.
constexpr int linearAxisIndex = 1;

// The engine's hold names, which the plot and the stored state keep; the operator sees
// their translations.
const char *const holdTypes[] = {
    QT_TRANSLATE_NOOP("SettingsWidget", "Sample"), QT_TRANSLATE_NOOP("SettingsWidget", "MinHold"),
    QT_TRANSLATE_NOOP("SettingsWidget", "MaxHold"), QT_TRANSLATE_NOOP("SettingsWidget", "AvgHold")};

int nextRow(QGridLayout *layout)
{
    // QGridLayout counts one row even when empty, so the first appended item lands in row 1 and
    // row 0 stays unused.
    return layout->rowCount();
}

} // namespace

SettingsWidget::SettingsWidget(QWidget *parent) : QWidget(parent)
{
    // A queued connection can carry this pointer as an argument only once its type is registered.
    qRegisterMetaType<InstrumentModel *>("InstrumentModel*");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_folderLayout = new QVBoxLayout;
    m_folderLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_folderLayout, 0);
    // Folders stay at the top.
    outer->addStretch(1);
}

SettingsWidget::~SettingsWidget()
{
    // The model outlives the pages on some paths: it must not keep editors that die here.
    if (m_model)
        clearAllSettings();
    // A selector that was never put into a parent widget has no other owner; one with a parent is
    // left to that parent.
    if (m_channelSelectionWidget && !m_channelSelectionWidget->parent())
        m_channelSelectionWidget->deleteLater();
}

void SettingsWidget::setModel(InstrumentModel *model)
{
    m_model = model;
    // The unique connection keeps a repeated call with the same model from clearing the folders
    // twice per reset.
    if (model)
        connect(model, &InstrumentModel::resetModel, this, &SettingsWidget::onResetModel,
                Qt::UniqueConnection);
    if (m_channelSelectionWidget)
        m_channelSelectionWidget->setModel(model);
}

void SettingsWidget::setActive(bool active)
{
    // Activation without a model leaves nothing connected, and setModel does not make up for it:
    // the panel must be activated again afterwards.
    if (!m_model)
        return;
    if (!active) {
        // The resetModel connection is left in place, so an inactive panel still drops its editors
        // when the model resets.
        disconnect(m_model, &InstrumentModel::updateControl, this, &SettingsWidget::onUpdateControl);
        disconnect(m_model, &InstrumentModel::unitsChanged, this, &SettingsWidget::onUpdateControl);
        disconnect(m_model, &InstrumentModel::presetTaken, this, &SettingsWidget::keepPageMeasurement);
        if (m_channelSelectionWidget)
            disconnect(m_model, &InstrumentModel::setChannel, m_channelSelectionWidget,
                       &ChannelSelectionWidget::setChannel);
        return;
    }
    // Queued, so the refresh runs from the event loop after the emitting code has returned.
    // Unique, so activating twice in a row does not refresh twice.
    connect(m_model, &InstrumentModel::updateControl, this, &SettingsWidget::onUpdateControl,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    // Settings given in the power or phase unit change unit, value and range with it.
    connect(m_model, &InstrumentModel::unitsChanged, this, &SettingsWidget::onUpdateControl,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(m_model, &InstrumentModel::presetTaken, this, &SettingsWidget::keepPageMeasurement,
            Qt::UniqueConnection);
    if (m_channelSelectionWidget) {
        connect(m_model, &InstrumentModel::setChannel, m_channelSelectionWidget,
                &ChannelSelectionWidget::setChannel, Qt::UniqueConnection);
        m_channelSelectionWidget->modelUpdated();
    }
    // The model's refresh at page activation goes out before this panel listens, and the
    // page may have left the engine in another configuration: the editors re-read their
    // settings (values, ranges, steps) once the activation's own writes are done.
    emit updateControl(m_model);
}

InstrumentModel *SettingsWidget::model() const
{
    return m_model;
}

bool SettingsWidget::offersMeasurementType() const
{
    return m_model && (m_model->isVNA() || m_model->isSimulator());
}

ChannelSelectionWidget *SettingsWidget::channelSelectionWidget() const
{
    return m_channelSelectionWidget;
}

void SettingsWidget::setChannelSelectionWidget(ChannelSelectionWidget *selector)
{
    m_channelSelectionWidget = selector;
}

const QVector<FoldingWidget *> &SettingsWidget::folders() const
{
    return m_folders;
}

FoldingWidget *SettingsWidget::createFolder(const QString &title, QGridLayout *layout)
{
    if (layout)
        layout->setColumnStretch(0, editorColumnStretch);
    // The cast selects the QLayout overload; without it this method would call itself without end.
    return createFolder(title, static_cast<QLayout *>(layout));
}

FoldingWidget *SettingsWidget::createFolder(const QString &title, QLayout *layout)
{
    if (layout)
        layout->setContentsMargins(0, 0, 0, 0);
    auto *folder = new FoldingWidget(title, this, layout);
    // Each folder that collapses automatically listens to all the others, and both directions are
    // needed because either side may be the older one. With A, B and C created in turn and only B
    // collapsing automatically, B is connected to A when B is made and to C when C is made.
    for (FoldingWidget *other : qAsConst(m_folders)) {
        if (other->autoCollapse())
            connect(folder, &FoldingWidget::collapseSignal, other, &FoldingWidget::collapse);
        if (folder->autoCollapse())
            connect(other, &FoldingWidget::collapseSignal, folder, &FoldingWidget::collapse);
    }
    m_folderLayout->addWidget(folder, 0);
    // Appended after the loop, so the new folder is never connected to itself.
    m_folders.append(folder);
    folder->collapse();
    return folder;
}

int SettingsWidget::appendControl(QGridLayout *layout, QWidget *control, QWidget *label)
{
    // Neither widget is placed then. The bool and enum editors can be built this way, and the
    // caller has to place them itself.
    if (!layout)
        return -1;
    // In an empty grid a labelled control gets its label in row 1 and itself in row 2, and 2 is
    // returned; the next item starts at row 3.
    int row = nextRow(layout);
    if (label) {
        layout->addWidget(label, row, 0, 1, 2);
        ++row;
    }
    layout->addWidget(control, row, 0, 1, 2);
    return row;
}

template <typename T> signalAnalyzer::SettingHolder SettingsWidget::descriptor(const QString &key) const
{
    if (!m_model)
        return {};
    signalAnalyzer::SettingHolder holder = m_model->info(key);
    // A setting of another kind counts as absent, which lets the create methods dereference the
    // typed pointer without a check of their own.
    if (!holder || !holder.get<T>())
        return {};
    return holder;
}

template <typename Editor>
void SettingsWidget::bindEditor(const QString &key, Editor *editor, const signalAnalyzer::Setting &setting)
{
    const QString description = satr(setting.description());
    if (!setting.description().empty())
        editor->setToolTip(description);
    connectEditorRefresh(this, &SettingsWidget::updateControl, editor);
    connectAnswerRefresh(m_model.data(), editor);
    // The key registered here is the name under which edits are later sent; until this call an
    // edit of this editor would find no name and be dropped.
    m_model->addSettingWidget(key, editor);
}

CheckBoxSetting *SettingsWidget::createBoolControl(const QString &key, QGridLayout *layout)
{
    const signalAnalyzer::SettingHolder holder = descriptor<signalAnalyzer::SettingBool>(key);
    if (!holder)
        return nullptr;
    const auto &setting = *holder.get<signalAnalyzer::SettingBool>();
    auto *editor = new CheckBoxSetting(satr(setting.longName()), this);
    // Set before the toggled signal is connected, so the engine's own value does not go back to it
    // as an edit.
    editor->setChecked(setting.value());
    editor->setEnabled(setting.isMutable() && setting.isEditable());
    appendControl(layout, editor, nullptr);
    bindEditor(key, editor, setting);
    // Depends on editability alone, although enabling also needs the setting to be mutable. An
    // editor disabled for the moment is therefore already connected and would need no rewiring
    // once enabled.
    if (setting.isEditable())
        connectSettingEdits<bool>(editor, &QCheckBox::toggled, m_model.data());
    return editor;
}

ComboBoxSetting *SettingsWidget::createEnumControl(const QString &key, QGridLayout *layout)
{
    const signalAnalyzer::SettingHolder holder = descriptor<signalAnalyzer::SettingEnum>(key);
    if (!holder)
        return nullptr;
    const auto &setting = *holder.get<signalAnalyzer::SettingEnum>();
    auto *editor = new ComboBoxSetting(this);
    // The entries follow the order of the engine's labels. No current value is chosen here; that
    // is left to the refresh.
    for (const std::string &label : setting.labels())
        editor->addItem(satr(label));
    editor->setEnabled(setting.isMutable() && setting.isEditable());
    // Without a layout a label would have no place and would lie loose on the panel, so none is
    // made.
    QLabel *label = layout ? new QLabel(satr(setting.longName()), this) : nullptr;
    appendControl(layout, editor, label);
    bindEditor(key, editor, setting);
    // Despite its name, setCurrentValue acts as the signal here: it delivers the chosen value to
    // the model.
    if (setting.isEditable())
        connectSettingEdits<long>(editor, &ComboBoxSetting::setCurrentValue, m_model.data());
    return editor;
}

SpinBoxSetting *SettingsWidget::createLongControl(const QString &key, QGridLayout *layout)
{
    // The layout is required because its parent widget becomes the parent of the editor and the
    // label.
    if (!layout)
        return nullptr;
    const signalAnalyzer::SettingHolder holder = descriptor<signalAnalyzer::SettingLong>(key);
    if (!holder)
        return nullptr;
    const auto &setting = *holder.get<signalAnalyzer::SettingLong>();
    auto *editor = new SpinBoxSetting(layout->parentWidget());
    editor->setSingleStep(static_cast<int>(setting.increment()));
    // Sets the limits but not the value, which arrives with a refresh. The casts are needed
    // because QSpinBox works in int while the setting is a long.
    editor->setRange(static_cast<int>(setting.low()), static_cast<int>(setting.high()));
    editor->setReadOnly(!setting.isEditable());
    appendControl(layout, editor, new QLabel(satr(setting.longName()), layout->parentWidget()));
    bindEditor(key, editor, setting);
    if (setting.isEditable())
        connectSettingEdits<long>(editor, &SpinBoxSetting::editingFinishedWithChanges, m_model.data());
    return editor;
}

DoubleSpinBoxSetting *SettingsWidget::createDoubleControl(const QString &key, QGridLayout *layout)
{
    if (!layout)
        return nullptr;
    const signalAnalyzer::SettingHolder holder = descriptor<signalAnalyzer::SettingDouble>(key);
    if (!holder)
        return nullptr;
    const auto &setting = *holder.get<signalAnalyzer::SettingDouble>();
    QWidget *parent = layout->parentWidget();
    auto *editor = new DoubleSpinBoxSetting(parent);
    editor->setDecimals(setting.decimals());
    const QString unit = DoubleSpinBoxSetting::shownUnit(key, setting.unit());
    // False means the editor cannot show this unit itself, so the unit is added below as a plain
    // label.
    const bool knownUnit = editor->setUnitType(unit);
    if (!setting.isEditable()) {
        panelFolders::setReadOnly(editor);
    }
    const int row = appendControl(layout, editor, new QLabel(satr(setting.longName()), parent));
    if (!knownUnit) {
        // Shown over the right half of the editor's row.
        layout->addWidget(new QLabel(satr(unit.toStdString()), parent), row, 1);
    }
    // The reference level is a level: shown in the amplitude unit, kept by the engine in dBm.
    if (key == QLatin1String("ref_level"))
        editor->showLevelInAmplitudeUnit();
    bindEditor(key, editor, setting);
    // This first refresh comes before the edits are connected, so nothing it changes in the field
    // can reach the engine as an edit.
    if (key == QLatin1String("ref_level"))
        editor->onUpdate(m_model.data());
    if (setting.isEditable())
        connectSettingEdits<double>(editor, &DoubleSpinBoxSetting::settingEdited, m_model.data());
    return editor;
}

void SettingsWidget::createHolderCombo(QGridLayout *layout)
{
    if (!layout)
        return;
    QWidget *parent = layout->parentWidget();
    auto *header = new QHBoxLayout;
    header->setSpacing(holdRowSpacing);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new QLabel(tr("hold type"), parent));
    auto *resetButton = new QPushButton(tr("reset"), parent);
    resetButton->setObjectName("FlatButton");
    header->addWidget(resetButton);
    auto *combo = new QComboBox(parent);
    // The visible text is translated, while the item data keeps the untranslated name; the
    // handlers below read the data, so the hold type sent does not depend on the language.
    for (const char *hold : holdTypes)
        combo->addItem(tr(hold), QString::fromLatin1(hold));
    // Selected before the connection is made, so building the folder does not send a hold type.
    combo->setCurrentIndex(0);

    const int row = nextRow(layout);
    layout->addLayout(header, row, 0);
    layout->addWidget(combo, row + 1, 0);

    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, combo](int) { onHoldTypeChanged(combo->currentData().toString()); });
    // Sends the same hold type again: the plot restarts its hold.
    connect(resetButton, &QPushButton::clicked, this,
            [this, combo] { onHoldTypeChanged(combo->currentData().toString()); });
}

void SettingsWidget::createYaxisTypeCombo(QGridLayout *layout)
{
    if (!layout)
        return;
    QWidget *parent = layout->parentWidget();
    const int row = nextRow(layout);
    layout->addWidget(new QLabel(tr("axis type"), parent), row, 0);
    auto *combo = new QComboBox(parent);
    combo->addItem(tr("log"));
    combo->addItem(tr("lin"));
    // Also precedes the connection, so a new combo box does not force its default on the plot.
    combo->setCurrentIndex(linearAxisIndex);
    layout->addWidget(combo, row + 1, 0);

    // The index is forwarded directly as the isLinear argument. A type reported by the plot passes
    // through here too: with lin shown, a reported 0 selects log and emits setYaxisType(0).
    // Reporting 0 again changes no index and emits nothing, which ends the exchange.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SettingsWidget::setYaxisType);
    // The plot shows its own axis type here.
    connect(this, &SettingsWidget::updatetYaxisType, combo, &QComboBox::setCurrentIndex);
}

void SettingsWidget::createYstepCombo(QGridLayout *) {}

void SettingsWidget::setMessage()
{
    if (m_model)
        m_model->setInstrError();
}

void SettingsWidget::onResetModel()
{
    clearAllSettings();
}

void SettingsWidget::clearAllSettings()
{
    for (FoldingWidget *folder : qAsConst(m_folders)) {
        // Every editor leaves the model before it is deleted with its folder.
        if (m_model) {
            // The search is recursive, so editors nested inside inner widgets are found as well.
            const QList<QWidget *> widgets = folder->findChildren<QWidget *>();
            for (QWidget *widget : widgets) {
                // The editor interface is a second base class beside the Qt widget, so
                // qobject_cast cannot be used to reach it.
                if (auto *editor = dynamic_cast<ISettingWidget *>(widget))
                    m_model->removeSettingWidget(editor);
            }
        }
        // Deleted at once and not deferred, so no editor of this folder is left when the caller
        // goes on to build new ones. Qt takes the deleted widget out of the layout by itself.
        delete folder;
    }
    // createFolder connects new folders to those listed here, so no deleted folder may remain in
    // the list.
    m_folders.clear();
}

void SettingsWidget::onYstepChanged(int stepIndex)
{
    emit setYstep(axisStep::yStepValue(stepIndex));
}

void SettingsWidget::onUpdateControl()
{
    // Passes null once the model has been destroyed, since the guarded pointer clears itself.
    emit updateControl(m_model);
}

void SettingsWidget::onHoldTypeChanged(const QString &holdType)
{
    try {
        // Lives across the emit, so directly connected slots run within its scope, and its
        // destructor also runs when one of them throws.
        Restarter restarter(m_model);
        emit setHoldType(holdType);
    } catch (...) {
        // A hold type that cannot be applied leaves the plot as it was.
    }
}
