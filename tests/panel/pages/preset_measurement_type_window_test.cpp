// Preset pressed on the main window's network-analyser and IQ pages: the instruments' own
// measurement type measures the signal, and the page takes back the type it measures, so that
// its graph goes on drawing. The network-analyser page has no box to choose it back by hand.
#include "mainwindowroad.h"
#include "plot_points.h"
#include "qtwaits.h"

#include "app/screencollection.h"
#include "base/contentwidgettype.h"
#include "base/gridwidgettype.h"
#include "base/icontentwidget.h"
#include "controls/panel_folders.h"
#include "engine/instrumentmodel.h"
#include "pages/grid_view.h"
#include "pages/marker_content_widget_base.h"
#include "plots/annotatedplot.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

constexpr int presetRecordTimeoutMs = testsupport::scaledMs(15000);

// One page to test: the graph that has to draw on it, and the measurement type the engine must
// have both before and after the preset.
struct PresetPageCase
{
    const char *name;
    ContentWidgetType page;
    GridWidgetType graph;
    long measurementType;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failure would print the raw bytes.
void PrintTo(const PresetPageCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs the same steps for each case: open the window, show the page, wait until it measures, then
// take the plot from the page's grid.
class PresetMeasurementTypeWindowTest : public MainWindowRoad,
                                        public ::testing::WithParamInterface<PresetPageCase>
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(openedOnTheSimulator(*window));
        ASSERT_TRUE(show(*window, GetParam().page));
        ASSERT_TRUE(runs(*window));
        model = window->collection().model();
        // The cast gives null when the page is not a grid, which the ASSERT reports before the
        // graph is looked up.
        auto *grid = qobject_cast<GridView *>(window->collection().page(GetParam().page)->widget());
        ASSERT_NE(grid, nullptr);
        auto *graph = dynamic_cast<MarkerContentWidgetBase *>(grid->getWidget(GetParam().graph));
        ASSERT_NE(graph, nullptr);
        plot = graph->plot();
        ASSERT_NE(plot, nullptr);
        preset = presetButton(*window);
        ASSERT_NE(preset, nullptr);
    }
    void TearDown() override { closeWindow(window); }

    long measurementType() const { return model->info("meas_type")->state().longValue; }
    // The leading :: is needed, because this member hides the free function of the same name.
    bool drawsPoints() const { return ::drawsPoints(*plot); }

    std::unique_ptr<MainWindow> window;
    // Owned by the window, like the two pointers below; none may be used after closeWindow.
    InstrumentModel *model = nullptr;
    AnnotatedPlot *plot = nullptr;
    QPushButton *preset = nullptr;
};

TEST_P(PresetMeasurementTypeWindowTest, PresetKeepsThePagesMeasurementType)
{
    ASSERT_EQ(measurementType(), GetParam().measurementType);
    // The graph must have drawn before the click, or an empty one afterwards would prove nothing
    // about the preset.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return drawsPoints(); }, presetRecordTimeoutMs));

    QTest::mouseClick(preset, Qt::LeftButton);
    // The click only begins the change; the type is compared once the settings have reached the
    // engine.
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_EQ(measurementType(), GetParam().measurementType);
    // The preset's run starts a new picture; the page's type draws it again.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return drawsPoints(); }, presetRecordTimeoutMs))
        << "the graph stays empty after the preset";
    EXPECT_TRUE(model->isStarted());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, PresetMeasurementTypeWindowTest,
    ::testing::Values(PresetPageCase{"NetworkAnalyser", NetworkAnalyzerContent, SParametersGrid,
                                     panelFolders::kSParameterMeasurement},
                      PresetPageCase{"Iq", IqContent, IqSpectrumGrid, panelFolders::kIqMeasurement}),
    [](const ::testing::TestParamInfo<PresetPageCase> &info) { return info.param.name; });

} // namespace
