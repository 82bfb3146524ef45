/*
 * Turns tables of folder rows into grids of setting editors and provides the pieces the panels
 * share around them. buildFolders() makes a folder per table entry, has makeRowEditor() fill it
 * row by row and passes the result to the row's callback. Controls such as the channel selector go
 * into the panel's outer column through addAboveFolders(). Editors can be null, so the helpers
 * that adjust them accept null, and writeFromEditor() carries a finished edit back to the model.
 */
#include "controls/panel_folders.h"

#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/settingswidget.h"
#include "controls/spinboxsetting.h"

#include "controls/channelselectionwidget.h"
#include "controls/doublespinbox.h"
#include "controls/foldingwidget.h"
#include "engine/instrumentmodel.h"

#include <logger.h>

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include <exception>

namespace panelFolders {

QWidget *createGeneratorFolder(SettingsWidget *panel, const QString &title)
{
    auto *grid = new QGridLayout;
    panel->createFolder(title, grid);
    QCheckBox *state = panel->createBoolControl("generator_state", grid);
    // The port, power and frequency editors share one container, so a single setEnabled() call
    // switches them together.
    auto *dependent = new QWidget(panel);
    auto *dependentGrid = new QGridLayout(dependent);
    dependentGrid->setContentsMargins(0, 0, 0, 0);
    panel->createEnumControl("generator_port", dependentGrid);
    panel->createDoubleControl("generator_power", dependentGrid);
    QWidget *frequency = panel->createDoubleControl("generator_freq", dependentGrid);
    if (state) {
        QObject::connect(state, &QCheckBox::toggled, dependent, &QWidget::setEnabled);
        // toggled fires on changes alone, so the starting state has to be applied by hand. Without
        // an on/off box the container simply stays enabled.
        dependent->setEnabled(state->isChecked());
    }
    // rowCount() is the first row after the existing ones; the container spans the label and
    // editor columns.
    grid->addWidget(dependent, grid->rowCount(), 0, 1, 2);
    return frequency;
}

void writeFromEditor(SettingsWidget *panel, QObject *sender, const char *key, double factor)
{
    const QString where = LOGGER_LOCATION;
    if (!panel->model()) {
        Logger::instance().critical("InstrumentModel is nullptr!", where);
        return;
    }
    // sender is the object whose signal is being handled, so this works when called from a slot. A
    // null sender or another type of object fails the cast and is logged.
    auto *editor = qobject_cast<DoubleSpinBoxSetting *>(sender);
    if (!editor) {
        Logger::instance().critical("DoubleSetting is nullptr!", where);
        return;
    }
    // The value is queued rather than written with updateSetting(). With factor 30 and an editor
    // value of 2, the key gets 60.
    panel->model()->queueSetting<double>(key, factor * editor->value());
}

QWidget *updateMeasurementTypeEditor(SettingsWidget *panel, QWidget *editor, bool wanted)
{
    // Hiding keeps the editor for a later scheme that wants it. If none was made yet, null goes
    // back and the caller's pointer stays null.
    if (!wanted) {
        if (editor)
            editor->hide();
        return editor;
    }
    if (!editor) {
        // Made without a grid first, so that an engine lacking the setting leaves no empty row in
        // the column. A null result is tried again on the next call.
        editor = panel->createEnumControl("meas_type", nullptr);
        if (editor) {
            auto *grid = new QGridLayout;
            zeroHorizontalMargins(grid);
            panel->appendControl(grid, editor, nullptr);
            addAboveFolders(panel, grid);
        }
    }
    if (editor)
        editor->show();
    return editor;
}

namespace {
// The panel's outer column ends with the folder layout and a stretch.
int aboveFoldersIndex(QBoxLayout *column)
{
    // With just the folder layout and the stretch, count is 2 and the index 0; after one insertion
    // count is 3 and the index 1. Later controls therefore land below earlier ones. qMax keeps the
    // index valid while the column has fewer than two items.
    return qMax(0, column->count() - 2);
}
} // namespace

void addAboveFolders(SettingsWidget *panel, QWidget *widget)
{
    // A panel whose layout is not a box layout gets nothing inserted.
    if (auto *column = qobject_cast<QBoxLayout *>(panel->layout()))
        column->insertWidget(aboveFoldersIndex(column), widget);
}

void addAboveFolders(SettingsWidget *panel, QLayout *layout)
{
    if (auto *column = qobject_cast<QBoxLayout *>(panel->layout()))
        column->insertLayout(aboveFoldersIndex(column), layout);
}

void setDecimals(QWidget *editor, int decimals)
{
    // The cast fails for null and for other editor types, which are left untouched.
    if (auto *spinBox = qobject_cast<DoubleSpinBox *>(editor))
        spinBox->setDecimals(decimals);
}

void setReadOnly(QWidget *editor)
{
    // Shown as a value, not as a field: no step buttons, the themes draw no box or
    // underline, and neither the pointer nor the Tab key gives it the focus (which would
    // select its text).
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(editor)) {
        spinBox->setReadOnly(true);
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spinBox->setFocusPolicy(Qt::NoFocus);
    }
}

void zeroHorizontalMargins(QLayout *layout)
{
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(0, margins.top(), 0, margins.bottom());
}

ChannelSelectionWidget *addChannelSelector(SettingsWidget *panel)
{
    auto *channels = new ChannelSelectionWidget(panel);
    addAboveFolders(panel, channels);
    return channels;
}

QPushButton *addButtonAboveFolders(SettingsWidget *panel, const QString &text)
{
    auto *button = new QPushButton(text, panel);
    auto *buttonLayout = new QHBoxLayout;
    zeroHorizontalMargins(buttonLayout);
    buttonLayout->addWidget(button);
    addAboveFolders(panel, buttonLayout);
    return button;
}

void finishFolders(SettingsWidget *panel, ChannelSelectionWidget *channels)
{
    // The folder list may be empty, and first() requires an element.
    if (!panel->folders().isEmpty())
        panel->folders().first()->expand();
    if (channels)
        channels->modelUpdated();
}

void addResolutionEditors(SettingsWidget *panel, QGridLayout *grid)
{
    panel->createDoubleControl("RBW", grid);
    panel->createEnumControl("window", grid);
    setReadOnly(panel->createDoubleControl("T", grid));
}

void createSimulatorFolder(SettingsWidget *panel, const QString &title)
{
    auto *grid = new QGridLayout;
    panel->createFolder(title, grid);
    // The folder exists before the editors are attempted, so it remains in the panel even if
    // making them fails.
    InstrumentModel::runReportingErrors(panel->model(), [&] {
        panel->createEnumControl("sim_shape", grid);
        panel->createDoubleControl("sim_F", grid);
        panel->createDoubleControl("sim_noise_level", grid);
        panel->createDoubleControl("sim_Fmodulation", grid);
        panel->createDoubleControl("sim_FM_deviation", grid);
        panel->createDoubleControl("sim_PM_deviation", grid);
        panel->createDoubleControl("sim_AM_depth", grid);
    });
}

namespace {

// Returns the editor for the Double, Enum, Bool and Long kinds. The selector, resolution and
// custom kinds return null, so a null passed to a row's callback does not by itself mean the
// engine lacks a setting.
QWidget *makeRowEditor(SettingsWidget *panel, const FolderRow &row, QGridLayout *grid)
{
    switch (row.kind) {
    case FolderRow::Double:
        return panel->createDoubleControl(row.key, grid);
    case FolderRow::Enum:
        return panel->createEnumControl(row.key, grid);
    case FolderRow::Bool:
        return panel->createBoolControl(row.key, grid);
    case FolderRow::Long:
        return panel->createLongControl(row.key, grid);
    case FolderRow::HoldType:
        panel->createHolderCombo(grid);
        break;
    case FolderRow::Ystep:
        panel->createYstepCombo(grid);
        break;
    case FolderRow::YaxisType:
        panel->createYaxisTypeCombo(grid);
        break;
    case FolderRow::Resolution:
        addResolutionEditors(panel, grid);
        break;
    case FolderRow::Custom:
        break;
    }
    return nullptr;
}

} // namespace

void buildFolders(SettingsWidget *panel, const QMetaObject &context, const std::vector<Folder> &folders)
{
    for (const Folder &folder : folders) {
        auto *grid = new QGridLayout;
        // Titles arrive as the literals marked with QT_TR_NOOP and are looked up here, in the
        // context of the class whose meta-object was passed. Passing another class's meta-object
        // would miss the translations.
        FoldingWidget *made = panel->createFolder(context.tr(folder.title, nullptr), grid);
        if (!folder.autoCollapse)
            made->setAutoCollapse(false);
        // The try block sits inside the loop, so a failure costs the remaining rows of this folder
        // but not the next folders. Rows already made stay, and exceptions from callbacks are
        // caught here too.
        try {
            for (const FolderRow &row : folder.rows) {
                QWidget *editor = makeRowEditor(panel, row, grid);
                // Called before the next row is made, so the callback can find its editor at the
                // end of the grid.
                if (row.then)
                    row.then(editor, grid);
            }
        } catch (const std::exception &) {
            panel->setMessage();
        }
    }
}

std::function<void(QWidget *, QGridLayout *)> withDecimals(int decimals)
{
    // decimals is captured by value because the returned function outlives this call.
    return [decimals](QWidget *editor, QGridLayout *) { setDecimals(editor, decimals); };
}

void logMissingEditor(const char *where)
{
    Logger::instance().critical("Setting widget type is invalid!", LOGGER_LOCATION_OF(where));
}

} // namespace panelFolders
