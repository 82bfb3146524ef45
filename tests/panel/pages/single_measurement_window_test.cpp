// Single measurements in the main window: with the cycle box cleared, the running cycle ends with
// its record, and each Start measures one record and ends, so that the next Start measures
// again, on every measuring page and whatever graphs the page shows.
#include "mainwindowroad.h"
#include "qtwaits.h"

#include "app/screencollection.h"
#include "base/contentwidgettype.h"
#include "base/gridwidgettype.h"
#include "base/icontentwidget.h"
#include "controls/drivewidget.h"
#include "engine/instrumentmodel.h"
#include "pages/grid_view.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Runs one scenario over a table of pages and graph arrangements: arrange the graphs, let the
// cycle run, clear the cycle box, then click Start twice. The fixture opens the window on the
// case's page and keeps the model, the cycle box and the Start button for the test. The end of a
// measurement is read from the model and the button together, and its completeness from the last
// progress tick. Each wait for an end is bounded by this timeout.
constexpr int recordTimeoutMs = testsupport::scaledMs(15000);

struct PageCase
{
    const char *name;
    ContentWidgetType page;
    // The graph the operator adds and the one they close; NoViewGrid for none.
    GridWidgetType added;
    GridWidgetType closed;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class SingleMeasurementWindowTest : public MainWindowRoad, public ::testing::WithParamInterface<PageCase>
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(openedOnTheSimulator(*window));
        ASSERT_TRUE(show(*window, GetParam().page));
        model = window->collection().model();
        DriveWidget *drive = window->collection().driveWidget();
        ASSERT_NE(drive, nullptr);
        cycle = drive->findChild<QCheckBox *>();
        for (auto *button : drive->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Start"))
                start = button;
        ASSERT_NE(cycle, nullptr);
        ASSERT_NE(start, nullptr);
        // The test clears the box by a click, which toggles it: starting unchecked, the click
        // would turn the cycle on.
        ASSERT_TRUE(cycle->isChecked());
    }
    void TearDown() override { closeWindow(window); }

    // The graphs the operator adds with the page's "+" and closes with their crosses.
    void arrangeGraphs(GridWidgetType added, GridWidgetType closed)
    {
        // With nothing to arrange, the page's widget need not be a GridView.
        if (added == NoViewGrid && closed == NoViewGrid)
            return;
        auto *grid = qobject_cast<GridView *>(window->collection().page(GetParam().page)->widget());
        ASSERT_NE(grid, nullptr);
        // Added before the other is closed, so the grid still holds a graph when the close comes.
        // OscillogramAlone, for example, has its oscillogram in place before the panorama goes.
        if (added != NoViewGrid && !grid->getWidget(added))
            grid->onAddGridWidgetClicked(added);
        if (closed != NoViewGrid && grid->getWidget(closed))
            grid->removeGridWidget(grid->getWidget(closed));
        EXPECT_TRUE(added == NoViewGrid || grid->getWidget(added));
        EXPECT_TRUE(closed == NoViewGrid || !grid->getWidget(closed));
    }

    // The measurement has ended and Start offers the next one.
    bool ended() const
    {
        // Both conditions matter: a click on a button still disabled would start nothing. Returns
        // false when the timeout passes first.
        return testsupport::processEventsUntil([&] { return !model->isStarted() && start->isEnabled(); },
                                               recordTimeoutMs);
    }

    std::unique_ptr<MainWindow> window;
    InstrumentModel *model = nullptr;
    QCheckBox *cycle = nullptr;
    QPushButton *start = nullptr;
};

TEST_P(SingleMeasurementWindowTest, EachStartMeasuresOneRecordAndEnds)
{
    // An ASSERT inside the helper leaves only the helper; this wrapper makes it end the test too.
    ASSERT_NO_FATAL_FAILURE(arrangeGraphs(GetParam().added, GetParam().closed));
    // The cycle has to be running first, or the wait for its end could be met by a measurement
    // that never began.
    ASSERT_TRUE(runs(*window));

    QTest::mouseClick(cycle, Qt::LeftButton);
    ASSERT_FALSE(cycle->isChecked());
    ASSERT_TRUE(ended()) << "the running cycle goes on after the cycle box was cleared";

    // The second round shows that a finished single measurement leaves Start usable.
    for (int round = 0; round < 2; ++round) {
        // A new spy in each round, set up before the click, counts this round's ticks alone and
        // misses none of them.
        QSignalSpy progress(model, &InstrumentModel::progressTick);
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(model->isStarted()) << "Start measured nothing in round " << round;
        ASSERT_TRUE(ended()) << "the single measurement of round " << round << " never ended";
        ASSERT_FALSE(progress.isEmpty()) << "no record of its own in round " << round;
        // The last tick has to be 100: a measurement that stopped after a tick of 60 would satisfy
        // ended() yet fail here.
        EXPECT_EQ(progress.last().at(0).toInt(), 100) << "ended before its record in round " << round;
    }
}

// The lambda makes each case's name the test's suffix, as in
// EachStartMeasuresOneRecordAndEnds/PhaseNoise, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pages, SingleMeasurementWindowTest,
    ::testing::Values(PageCase{"ModulationWaveformAlone", ModulationContent, NoViewGrid,
                               SpectrumPanoramaGrid},
                      PageCase{"ModulationAsItOpens", ModulationContent, NoViewGrid, NoViewGrid},
                      PageCase{"IqSignalAlone", IqContent, IqSignalGrid, IqSpectrumGrid},
                      PageCase{"OscillogramAlone", SpectrumContent, OscillogramGrid, SpectrumPanoramaGrid},
                      PageCase{"Spectrum", SpectrumContent, NoViewGrid, NoViewGrid},
                      PageCase{"PhaseNoise", PhaseNoiseContent, NoViewGrid, NoViewGrid},
                      PageCase{"NetworkAnalyser", NetworkAnalyzerContent, NoViewGrid, NoViewGrid}),
    [](const ::testing::TestParamInfo<PageCase> &info) { return info.param.name; });

} // namespace
