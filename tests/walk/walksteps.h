#pragma once

#include "walksession.h"

#include <QString>

class QAbstractItemView;
class QComboBox;
class QFrame;

// What several steps do the same way: open a settings folder, read a setting, pick a
// combo box entry, go to a page.
namespace walk {

constexpr int startTimeoutMs = 30000;
constexpr int measureTimeoutMs = 15000;

// Unfolds a folder of the settings panel by its title.
void openFolder(const QString &title);

// The number a setting editor shows under its label (a failure when none is shown).
double shownSetting(const QString &label);
// What the editor under a setting's label shows; empty when the setting is not shown.
QString settingText(const QString &label);
// The choice box under a setting's label; null when there is none.
QComboBox *settingChoice(const QString &label);

// Opens a combo box's list and clicks the entry, as the operator picks a choice.
void choose(QComboBox *combo, const QString &entry);

// Opens a page through the list behind the other-pages button (the double arrow left of
// "Preset"), as the settings page is reached.
void openOtherPage(const QString &pageName);

// Adds a graph to the shown grid page through its add-graph list.
void addGraph(const QString &entry);
// The titles of the graphs of the shown grid page, rows top to bottom, left to right.
QStringList graphTitles();
// The frame of the shown graph with that title; null when there is none.
QFrame *graphFrame(const QString &title);
// The points of the visible curves of the plots inside the widget.
int curvePoints(const QWidget *within);
// The results table inside the widget; null when there is none.
QAbstractItemView *resultsTableIn(const QWidget *within);
// A shown frequency such as "9.988827 kHz" in hertz; 0 without a number or known unit.
double shownHertz(const QString &text);
// Where the first start notes the calibration it applied (frequency and saved correction
// per line, as the calibration page shows them), for the second start to compare.
QString appliedCalibrationFile();
// Where the first start notes the tone's level the spectrum page showed after Apply.
QString appliedLevelFile();

// The spectrum page through its page button ("Spectrum", or the given translation); its
// results table once shown, else null.
QAbstractItemView *openSpectrumPage(const QString &pageButton = QStringLiteral("Spectrum"));
// Waits for the page's results to show the tone (F in MHz above 1, A in dBm) and gives its
// level A in dBm; NaN when it did not show in time. "dBm" may be given translated.
double shownToneLevel(const QAbstractItemView *results, const QString &dbm = QStringLiteral("dBm"));

} // namespace walk

// The steps of the first start and of the second start on the same home folder. Steps run
// in the order they are linked (see CMakeLists.txt), each file's in the order written.
class FirstStart : public walk::Step
{
};

class SecondStart : public walk::Step
{
};
