// The S-parameter part of the calibration page, built through the network-analyser seam.
#include "calibratorsupport.h"
#include "simulatormodel.h"

#include "calibration/calibrationkittablemodel.h"
#include "calibration/calibrationkitwidget.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/calibrationsmodel.h"
#include "calibration/calibrationswidget.h"
#include "calibration/radiobuttonwithstatus.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using testsupport::processEventsUntil;
using testsupport::ScriptedModel;
using testsupport::simulatorModel;

namespace {

// Answering true here is what gives the page an S-parameter model, a kit model and their widgets.
// A plain CalibrationPanel has null for both models, as the last test shows.
class NetworkAnalyserPage : public CalibrationPanel
{
protected:
    bool isNetworkAnalyser() const override { return true; }
};

class SparameterPageTest : public testing::Test
{
protected:
    void SetUp() override { page.setModel(&scripted.model, nullptr); }

    // Measures the prompted step; the engine reports after one poll.
    void measure()
    {
        // The poll count is set and the spy is connected before the click, so the step finishes on
        // the test's terms and its signal can't be missed.
        engine.pendingPolls = 1;
        QSignalSpy finished(page.sModel(), &CalibrationSmodel::calibrationStepFinished);
        page.sWidget()->measureButton()->click();
        // The wait ends on the first signal or at the scaled timeout. The count then tells both a
        // timeout (0) and a double report (2) from success. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(3000));
        ASSERT_EQ(finished.count(), 1);
    }

    // Declaration order matters: engine refers into scripted, so scripted comes first. The page
    // comes last and is therefore destroyed first, while the model it was given still exists.
    ScriptedModel scripted;
    FakeEngine &engine = *scripted.engine;
    NetworkAnalyserPage page;
};

TEST_F(SparameterPageTest, WidgetWalksItsPagesThroughAOnePortRun)
{
    CalibrationSwidget *w = page.sWidget();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(page.kitWidget(), nullptr);
    // The signal is emitted by hand in place of a choice in the settings panel. Channel 100 starts
    // a one-port run on port 1, so only the first port's row is offered.
    emit page.settingsPanel()->channelChanged(100);
    EXPECT_EQ(page.stack()->currentIndex(), CalibrationPanel::SparameterPage);
    EXPECT_EQ(w->pages()->currentIndex(), CalibrationSwidget::StepPage);
    EXPECT_EQ(w->connectionMessage()->text(), "connect OPEN to port 1");
    // The page is never shown, so isVisible() would be false for all its children. isVisibleTo(w)
    // asks whether the row would appear if w were shown.
    EXPECT_TRUE(w->row(0)->isVisibleTo(w));
    EXPECT_FALSE(w->row(1)->isVisibleTo(w));

    // The operator measures short first; the next proposal is match.
    w->button(CalibrationConnectionShort1)->click();
    EXPECT_EQ(w->connectionMessage()->text(), "connect SHORT to port 1");
    measure();
    EXPECT_TRUE(w->button(CalibrationConnectionShort1)->status());
    EXPECT_TRUE(w->cancelButton()->isVisibleTo(w));
    EXPECT_EQ(w->connectionMessage()->text(), "connect MATCH to port 1");
    measure();
    // With SHORT and MATCH done, this third measurement completes the one-port set that began with
    // the OPEN prompt, and the widget moves to its finish page.
    measure();
    EXPECT_EQ(w->pages()->currentIndex(), CalibrationSwidget::FinishPage);
    EXPECT_FALSE(w->finishButton()->isVisibleTo(w)) << "a kit is needed first";

    // Choosing the kit through the kit view offers Finish.
    QSignalSpy selectKit(w, &CalibrationSwidget::selectKit);
    w->findChild<QPushButton *>("calibrationSelectKit")->click();
    EXPECT_EQ(page.stack()->currentIndex(), CalibrationPanel::KitPage);
    // The slot is called directly with a ready kit, as if the kit view had reported a choice. It
    // must both return the stack to the S-parameter page and unlock Finish.
    page.onCalibrationKitSelected(CalibrationKit{"kit A", {{"open", "/k/o.s1p"}}});
    EXPECT_EQ(page.stack()->currentIndex(), CalibrationPanel::SparameterPage);
    EXPECT_TRUE(w->finishButton()->isVisibleTo(w));
    w->finishButton()->click();
    EXPECT_EQ(engine.calibrationRun.back(), "finish");
    // Finishing clears the run: the widget is back at its start page, the step marks are gone and
    // there is nothing left to cancel.
    EXPECT_EQ(w->pages()->currentIndex(), CalibrationSwidget::StartPage);
    EXPECT_FALSE(w->button(CalibrationConnectionShort1)->status());
    EXPECT_FALSE(w->cancelButton()->isVisibleTo(w));
}

// A step being measured holds the instrument as an amplitude run does: the window takes no other
// page and no preset until it ends.
TEST_F(SparameterPageTest, AStepBeingMeasuredHoldsTheInstrument)
{
    emit page.settingsPanel()->channelChanged(100);
    EXPECT_FALSE(page.holdsInstrument());
    // Five polls keep the step running past the click. No events are processed between the click
    // and the next check, so the hold is seen while the step is still open.
    engine.pendingPolls = 5;
    QSignalSpy finished(page.sModel(), &CalibrationSmodel::calibrationStepFinished);
    page.sWidget()->measureButton()->click();
    EXPECT_TRUE(page.holdsInstrument());
    processEventsUntil([&] { return finished.count() > 0; }, testsupport::scaledMs(3000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(page.holdsInstrument());
}

TEST_F(SparameterPageTest, NormalizationAndTwoPortRowsAndRouting)
{
    CalibrationSwidget *w = page.sWidget();
    page.settingsPanel()->show();
    // Channel 101 is normalization, which uses the third row alone and has no direction to choose.
    // Its single measurement is enough to offer Finish.
    emit page.settingsPanel()->channelChanged(101);
    EXPECT_FALSE(w->row(0)->isVisibleTo(w));
    EXPECT_TRUE(w->row(2)->isVisibleTo(w));
    EXPECT_FALSE(w->directionCombo()->isVisibleTo(w));
    EXPECT_FALSE(page.driveWidget()->isVisibleTo(page.driveWidget()->parentWidget()))
        << "no run buttons for an S-parameter kind";
    measure();
    EXPECT_TRUE(w->finishButton()->isVisibleTo(w)) << "normalization needs no kit";

    emit page.settingsPanel()->channelChanged(102);
    // For channel 102 the direction decides which port's row is shown: index 1 swaps the first row
    // for the second. The model's channel code has to follow the choice, and the reset below is
    // checked against the same code.
    w->directionCombo()->setCurrentIndex(1);
    EXPECT_FALSE(w->row(0)->isVisibleTo(w));
    EXPECT_TRUE(w->row(1)->isVisibleTo(w));
    EXPECT_EQ(page.sModel()->calibrationTypeChannel(), 0x204FF);

    // Reset goes to the S-parameter model: its channel code, not an amplitude channel.
    emit page.settingsPanel()->resetToNullCalibrationClicked();
    EXPECT_EQ(engine.savedChannels, std::vector<int>{0x204FF});

    // An amplitude channel must undo the switch: the results page returns, and so do the run
    // buttons hidden for the S-parameter kinds.
    emit page.settingsPanel()->channelChanged(0);
    EXPECT_EQ(page.stack()->currentIndex(), CalibrationPanel::ResultsPage);
    EXPECT_TRUE(page.driveWidget()->isVisibleTo(page.driveWidget()->parentWidget()));
}

TEST_F(SparameterPageTest, KitWidgetEditsSavesAndSelects)
{
    QTemporaryDir dir;
    // Pointing the kit model at a temporary folder before any edit keeps the saved kits out of the
    // user's own folder.
    page.kitModel()->setCalibrationKitPath(dir.path());
    CalibrationKitWidget *k = page.kitWidget();
    EXPECT_FALSE(k->saveButton()->isVisibleTo(k));
    EXPECT_FALSE(k->selectButton()->isVisibleTo(k));
    k->kitName()->setText("kit B");
    // QLineEdit::setText() doesn't emit textEdited, which is reserved for typing, so the test
    // emits it to imitate the operator. The unsaved edit then offers Save and blocks selection in
    // the list.
    emit k->kitName()->textEdited("kit B");
    EXPECT_TRUE(k->saveButton()->isVisibleTo(k));
    EXPECT_EQ(k->kitList()->selectionMode(), QAbstractItemView::NoSelection);
    k->saveButton()->click();
    EXPECT_FALSE(k->saveButton()->isVisibleTo(k));
    ASSERT_EQ(page.kitModel()->kits().size(), 2u);
    page.kitModel()->selectKit(0);
    EXPECT_TRUE(k->selectButton()->isVisibleTo(k));
    QSignalSpy selected(page.kitModel(), &CalibrationKitTableModel::kitSelected);
    k->selectButton()->click();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<CalibrationKit>().name, "kit B");

    // The page reloads the kits from their file when it becomes active.
    NetworkAnalyserPage other;
    other.setModel(&scripted.model, nullptr);
    other.kitModel()->setCalibrationKitPath(dir.path());
    other.setActive(true);
    EXPECT_EQ(other.kitModel()->kits().size(), 2u);
}

TEST(PlainSchemePageTest, NoSparameterPartWithoutANetworkAnalyser)
{
    CalibrationPanel page;
    page.setModel(&simulatorModel(), nullptr);
    EXPECT_EQ(page.sModel(), nullptr);
    EXPECT_EQ(page.kitModel(), nullptr);
    page.setActive(true);
    // The stack turns to the S-parameter page for channel 103 even though sModel() is null here,
    // so code on this route can't assume that a model exists.
    emit page.settingsPanel()->channelChanged(103);
    EXPECT_EQ(page.stack()->currentIndex(), CalibrationPanel::SparameterPage);
}

} // namespace
