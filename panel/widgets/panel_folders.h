#pragma once

// Folder builders shared by the screen panels.

#include <QString>

class QGridLayout;
class QLayout;
class QObject;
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
QWidget* createGeneratorFolder(SettingsWidget* panel, const QString& title);

// Writes key = factor * the value of the double editor that sent an edit-finished
// signal to the active channel. Nothing without a model or from another sender.
void writeFromEditor(SettingsWidget* panel, QObject* sender, const char* key, double factor);

// Makes the measurement-type editor once, in its own grid above the folders made
// next, and shows it on a network-analyser or simulator scheme, hides it otherwise.
// Returns the editor (null when the engine has no such setting).
QWidget* updateMeasurementTypeEditor(SettingsWidget* panel, QWidget* editor, bool wanted);

// Places a control or a layout in the panel's column, below what was placed
// before and above the folders.
void addAboveFolders(SettingsWidget* panel, QWidget* widget);
void addAboveFolders(SettingsWidget* panel, QLayout* layout);

// Sets the number of decimals of a double editor (null: nothing).
void setDecimals(QWidget* editor, int decimals);

// Makes a numeric editor read-only (null: nothing).
void setReadOnly(QWidget* editor);

// A horizontal layout's left and right margins become 0.
void zeroHorizontalMargins(QLayout* layout);

} // namespace panelFolders
