#pragma once

// Folder builders shared by the screen panels.

#include "controls/doublespinboxsetting.h"

#include <QGridLayout>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class ChannelSelectionWidget;
struct QMetaObject;
class QLayout;
class QPushButton;
class QWidget;
class SettingsWidget;

namespace panelFolders {

// Measurement types of the engine setting "meas_type".
constexpr long kScalarMeasurement = 0;
constexpr long kIqMeasurement = 1;
constexpr long kSParameterMeasurement = 2;

// Adds the generator folder: the on/off box, and below it the port, power and
// frequency editors, usable only while the generator is on. Returns the frequency
// editor (null when the engine has none).
QWidget *createGeneratorFolder(SettingsWidget *panel, const QString &title);

// Writes key = factor * the value of the double editor that sent an edit-finished
// signal to the active channel. Nothing without a model or from another sender.
void writeFromEditor(SettingsWidget *panel, QObject *sender, const char *key, double factor);

// Makes the measurement-type editor once, in its own grid above the folders made
// next, and shows it on a network-analyser or simulator scheme, hides it otherwise.
// Returns the editor (null when the engine has no such setting).
QWidget *updateMeasurementTypeEditor(SettingsWidget *panel, QWidget *editor, bool wanted);

// Places a control or a layout in the panel's column, below what was placed
// before and above the folders.
void addAboveFolders(SettingsWidget *panel, QWidget *widget);
void addAboveFolders(SettingsWidget *panel, QLayout *layout);

// Sets the number of decimals of a double editor (null: nothing).
void setDecimals(QWidget *editor, int decimals);

// Makes a numeric editor read-only (null: nothing).
void setReadOnly(QWidget *editor);

// A horizontal layout's left and right margins become 0.
void zeroHorizontalMargins(QLayout *layout);

// Makes the channel selector and places it above the folders; the panel hands it
// to its base afterwards.
ChannelSelectionWidget *addChannelSelector(SettingsWidget *panel);

// Makes a push button in its own margin-less row above the folders.
QPushButton *addButtonAboveFolders(SettingsWidget *panel, const QString &text);

// After the folders are rebuilt: opens the first one and lets the channel selector
// (null: none) catch up with the model.
void finishFolders(SettingsWidget *panel, ChannelSelectionWidget *channels);

// Adds the resolution editors to a folder's grid: bandwidth, window and the
// acquisition time, which is only shown.
void addResolutionEditors(SettingsWidget *panel, QGridLayout *grid);

// Adds the simulator folder with its editors and no handlers of their own.
void createSimulatorFolder(SettingsWidget *panel, const QString &title);

// Logs a setting editor that the engine did not give (where: the calling function).
void logMissingEditor(const char *where);

// One line of a folder table: the editor of a setting key, one of the panel's own
// selectors, the resolution editors, or whatever `then` makes (Custom). `then` adjusts
// the editor made (null when the engine has none) or adds to the folder's grid.
struct FolderRow
{
    enum Kind { Double, Enum, Bool, Long, HoldType, Ystep, YaxisType, Resolution, Custom };
    Kind kind;
    const char *key = nullptr;
    std::function<void(QWidget *editor, QGridLayout *grid)> then = {};
};

// A folder of a panel's table: its title, untranslated, and its editors in order.
struct Folder
{
    const char *title;
    std::vector<FolderRow> rows;
    // False: opening the folder leaves the others alone (it is set before the next
    // folders exist, so that opening those still closes the later ones).
    bool autoCollapse = true;
};

// Makes the folders in order, titles translated in the panel class's context (`context`,
// its staticMetaObject). An engine error ends the folder it happens in (the later folders
// are still made) and goes to the operator through the panel's setMessage().
void buildFolders(SettingsWidget *panel, const QMetaObject &context, const std::vector<Folder> &folders);

// A `then` that gives a double editor this many decimals.
std::function<void(QWidget *, QGridLayout *)> withDecimals(int decimals);

// Builds the simulator editors after the shape into the grid; editing the carrier
// and the modulation frequency calls the panel's two handlers.
template <typename Panel>
void createLinkedSimulatorEditors(Panel *panel, QGridLayout *grid, void (Panel::*onCarrier)(),
                                  void (Panel::*onModulation)())
{
    if (auto *carrier = panel->createDoubleControl("sim_F", grid))
        QObject::connect(carrier, &DoubleSpinBoxSetting::editingFinished, panel, onCarrier);
    else
        logMissingEditor(__func__);
    panel->createDoubleControl("sim_noise_level", grid);
    if (auto *modulation = panel->createDoubleControl("sim_Fmodulation", grid))
        QObject::connect(modulation, &DoubleSpinBoxSetting::editingFinished, panel, onModulation);
    else
        logMissingEditor(__func__);
    panel->createDoubleControl("sim_AM_depth", grid);
    panel->createDoubleControl("sim_FM_deviation", grid);
    panel->createDoubleControl("sim_PM_deviation", grid);
}

} // namespace panelFolders
