/*
 * Takes the drive widget through the life of several runs and compares its calibrate, pause and
 * apply buttons with what is expected. The main test is one long scenario on a single widget: each
 * table entry starts from the state the entry before it left, so entries can't be moved or dropped
 * on their own. Clicks only ask for a start or stop; the run itself begins and ends through the
 * widget's slots. A second test covers a run that ends while paused.
 */
#include "calibration/calibrationpaneldrivewidget.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Filled by position from the table, so the field order is part of the table's format: two
// neighbouring bools swapped here would still compile.
struct Expected
{
    bool calibrateEnabled;
    QString calibrateText;
    QString calibrateTip;
    bool pauseVisible;
    // Checked means the run is going on; a click on pause unchecks the button.
    bool pauseChecked;
    bool applyEnabled;
    QString applyTip;
};

struct Step
{
    const char *event;
    std::function<void(CalibrationPanelDriveWidget &)> act;
    Expected expected;
};

TEST(CalibrationPanelDriveWidgetTest, StateTable)
{
    CalibrationPanelDriveWidget drive(CalibrationType::Calibration);
    QSignalSpy start(&drive, &CalibrationPanelDriveWidget::startCalibrationClicked);
    QSignalSpy stop(&drive, &CalibrationPanelDriveWidget::stopCalibrationClicked);
    QSignalSpy pause(&drive, &CalibrationPanelDriveWidget::pauseCalibrationClicked);
    QSignalSpy apply(&drive, &CalibrationPanelDriveWidget::applyCalibrationClicked);
    const QString notDone = "Calibration's not done yet";
    // The calibrate button's text and tip change at different moments: after the first click the
    // tip already reads "Stop calibration", but the text changes only with onCalibrationStarted.
    // The second argument of onCalibrationFinished decides about apply: (false, true) leaves it
    // enabled, (false, false) disables it.
    const Step steps[] = {
        {"constructed",
         [](auto &) {},
         {false, "Start calibration", "Generator is not chosen", false, false, false, notDone}},
        {"reference chosen",
         [](auto &d) { d.onGeneratorChosen("SIM", true); },
         {true, "Start calibration", "Start calibration", false, false, false, notDone}},
        {"calibrate clicked",
         [](auto &d) { d.calibrateButton()->click(); },
         {true, "Start calibration", "Stop calibration", false, false, false, notDone}},
        {"run started",
         [](auto &d) { d.onCalibrationStarted(); },
         {true, "Stop calibration", "Stop calibration", true, true, false, notDone}},
        {"pause clicked",
         [](auto &d) { d.pauseButton()->click(); },
         {true, "Stop calibration", "Stop calibration", true, false, false, notDone}},
        {"pause clicked again",
         [](auto &d) { d.pauseButton()->click(); },
         {true, "Stop calibration", "Stop calibration", true, true, false, notDone}},
        {"calibrate clicked while running",
         [](auto &d) { d.calibrateButton()->click(); },
         {true, "Stop calibration", "Start calibration", true, true, false, notDone}},
        {"run finished ok",
         [](auto &d) { d.onCalibrationFinished(true, true); },
         {true, "Start calibration", "Start calibration", false, false, true, "Apply calibration results"}},
        {"next run started",
         [](auto &d) { d.onCalibrationStarted(); },
         {true, "Stop calibration", "Start calibration", true, true, false, notDone}},
        {"next run stopped, the table before it kept",
         [](auto &d) { d.onCalibrationFinished(false, true); },
         {true, "Start calibration", "Start calibration", false, false, true, "Apply calibration results"}},
        {"type to verification",
         [](auto &d) { d.onCalibrationTypeChanged(CalibrationType::Verification); },
         {true, "Start verification", "Start calibration", false, false, false, "Apply calibration results"}},
        {"type back to calibration",
         [](auto &d) { d.onCalibrationTypeChanged(CalibrationType::Calibration); },
         {true, "Start calibration", "Start calibration", false, false, true, "Apply calibration results"}},
        {"apply clicked",
         [](auto &d) { d.applyButton()->click(); },
         {true, "Start calibration", "Start calibration", false, false, false, notDone}},
        {"apply declined by the operator",
         [](auto &d) { d.onTableNotApplied(); },
         {true, "Start calibration", "Start calibration", false, false, true, "Apply calibration results"}},
        {"apply clicked again",
         [](auto &d) { d.applyButton()->click(); },
         {true, "Start calibration", "Start calibration", false, false, false, notDone}},
        {"run failed",
         [](auto &d) { d.onCalibrationFinished(false, false); },
         {true, "Start calibration", "Start calibration", false, false, false,
          "Calibration finished with error"}},
        {"verification finished, the table cleared at its start",
         [](auto &d) {
             // This run ends with (true, false) under verification, so the return to calibration
             // finds nothing to apply. The tip goes back to "not done yet" from the error text of
             // the failed run.
             d.onCalibrationTypeChanged(CalibrationType::Verification);
             d.onCalibrationStarted();
             d.onCalibrationFinished(true, false);
             d.onCalibrationTypeChanged(CalibrationType::Calibration);
         },
         {true, "Start calibration", "Start calibration", false, false, false, notDone}},
        {"reference lost",
         [](auto &d) { d.onGeneratorChosen("", false); },
         {false, "Start calibration", "Generator is not chosen", false, false, false, notDone}},
    };
    for (const Step &step : steps) {
        // Names the entry in failure messages; the checks below don't abort, so one pass reports
        // each entry that differs.
        SCOPED_TRACE(step.event);
        step.act(drive);
        const Expected &e = step.expected;
        EXPECT_EQ(drive.calibrateButton()->isEnabled(), e.calibrateEnabled);
        EXPECT_EQ(drive.calibrateButton()->text(), e.calibrateText);
        EXPECT_EQ(drive.calibrateButton()->toolTip(), e.calibrateTip);
        // The widget is never shown, so isVisible() would be false throughout; isVisibleTo() tells
        // whether the button would appear along with its parent.
        EXPECT_EQ(drive.pauseButton()->isVisibleTo(&drive), e.pauseVisible);
        EXPECT_EQ(drive.pauseButton()->isChecked(), e.pauseChecked);
        EXPECT_EQ(drive.applyButton()->isEnabled(), e.applyEnabled);
        EXPECT_EQ(drive.applyButton()->toolTip(), e.applyTip);
    }
    // One start from the first calibrate click, one stop from the click during the first run. Runs
    // begun through onCalibrationStarted alone add nothing.
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(stop.count(), 1);
    // Pausing and resuming count alike.
    EXPECT_EQ(pause.count(), 2);
    EXPECT_EQ(apply.count(), 2);
}

TEST(CalibrationPanelDriveWidgetTest, FinishWhilePausedResetsPause)
{
    CalibrationPanelDriveWidget drive(CalibrationType::Calibration);
    drive.onGeneratorChosen("SIM", true);
    drive.onCalibrationStarted();
    drive.pauseButton()->click();
    EXPECT_TRUE(drive.isPaused());
    drive.onCalibrationFinished(false, false);
    EXPECT_FALSE(drive.isPaused());
    EXPECT_FALSE(drive.pauseButton()->isChecked());
    // The next run must begin unpaused although the last one ended in pause, hence the button is
    // checked again.
    drive.onCalibrationStarted();
    EXPECT_TRUE(drive.pauseButton()->isChecked());
}

} // namespace
