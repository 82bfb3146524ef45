// The grid pages on the engine's simulator, driven by the real drive widget.
#include "simulator_fixture.h"

#include "interfaces/iplotdata.h"
#include "models/parametersmodel.h"
#include "view/iq_view.h"
#include "view/modulation_view.h"
#include "view/parameters_table.h"
#include "view/spectrum_view.h"
#include "view/vna_view.h"
#include "widgets/drivewidget.h"
#include "widgets/grid_view/demodulation_osc_view.h"
#include "widgets/grid_view/grid_view.h"
#include "widgets/grid_view/grid_widget_factory.h"
#include "widgets/grid_view/panorama_view.h"
#include "widgets/plot/annotatedplot.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Builds one page per test on the simulator's model. A test calls show() once, checks the fixed
// layout, then polls with waitFor() because curves and measured values arrive only while events
// are processed.
class GridPagesTest : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        drive.setModel(&model);
        model.onCycle(true);
    }
    void TearDown() override
    {
        // A test that stops before show() leaves page null, hence the first check. An active page
        // is switched off before it is destroyed.
        if (page && page->isActive())
            page->setActive(false);
        page.reset();
        // The factory is cleared only after the page using its widgets is gone, so the next test
        // starts without widgets left by this one.
        GridWidgetFactory::clearWidgets();
    }
    // Takes ownership of the created page. Both static casts are unchecked, so pass only a
    // ContentWidgetBase whose widget() is a GridView. Model and drive are set before activation.
    GridView* show(IContentWidget* created)
    {
        page.reset(static_cast<ContentWidgetBase*>(created));
        page->setModel(&model, &drive);
        page->setActive(true);
        return static_cast<GridView*>(page->widget());
    }
    // The curve of the graph's first trace has points.
    static bool hasCurve(MarkerContentWidgetBase* graph)
    {
        AnnotatedPlot* plot = graph->plot();
        // One channel with points is enough: channels with null or empty data are passed over, and
        // a plot without channels gives false.
        for (int channel : plot->curvesChannels()) {
            const IPlotData* data = plot->data(channel);
            if (data && data->dataSize() > 0)
                return true;
        }
        return false;
    }
    // Runs the event loop (drive widget ticks included) until done or the time is up.
    static bool waitFor(const std::function<bool()>& done, int milliseconds)
    {
        // QTest::qWait keeps processing events for its 20 ms, whereas a plain sleep would hold up
        // the timers that bring new data.
        return tickUntil([] { QTest::qWait(20); }, done, milliseconds);
    }
    static QString cell(ParametersModel* parameters, int row, int column)
    {
        return parameters->data(parameters->index(row, column)).toString();
    }

    QWidget window;
    DriveWidget drive;
    // Declared last, so it is destroyed before the drive and window whose addresses the page was
    // given.
    std::unique_ptr<ContentWidgetBase> page;
};

TEST_F(GridPagesTest, SpectrumPageMeasuresTheSimulatorsTone)
{
    GridView* grid = show(SpectrumView::createWidget(&window));
    ASSERT_EQ(grid->count(), 1);
    auto* spectrum = dynamic_cast<PanoramaView*>(grid->getWidget(SpectrumPanoramaGrid));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->objectName(), "PanoramaView_SpectrumPanorama_Oscillogram");
    // QList equality compares order as well as content.
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({OscillogramGrid}));

    ParametersModel* results = spectrum->parametersTable()->model();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->rowCount(), 1);
    ASSERT_EQ(results->columnCount(), 6);
    EXPECT_EQ(cell(results, 0, 0), "F");
    EXPECT_EQ(cell(results, 0, 2), "A");
    EXPECT_EQ(cell(results, 0, 4), QCoreApplication::translate("PanoramaView", "Power"));

    // The expected frequency is read from the simulator's own setting, so the test holds no copy
    // of it.
    const signalAnalyzer::SettingHolder tone = model.info("sim_F");
    ASSERT_TRUE(tone);
    const double toneFrequency = tone->state().doubleValue;
    // Needs a curve and a first value strictly within 1 % of the tone. For a tone of 1000000 Hz,
    // 995000 passes (5000 < 10000) and 1010000 does not. The empty() check must come before
    // front().
    const bool measured = waitFor(
        [&] {
            return hasCurve(spectrum) && !results->parameters().empty()
                && std::abs(results->parameters().front().value - toneFrequency) < 0.01 * toneFrequency;
        },
        2000);
    EXPECT_TRUE(measured) << "tone at " << toneFrequency << " Hz, measured "
                          << (results->parameters().empty() ? 0.0 : results->parameters().front().value);
    // The window is never shown, so isVisible() would be false; isVisibleTo() asks whether the
    // table would appear together with the window.
    EXPECT_TRUE(spectrum->parametersTable()->isVisibleTo(&window));
}

TEST_F(GridPagesTest, ModulationPageShowsTheDemodulatedAmSignal)
{
    GridView* grid = show(ModulationView::createWidget(&window));
    ASSERT_EQ(grid->count(), 2);
    // The two graphs already on the grid, AM demodulation and the spectrum panorama, are absent
    // from the types still on offer.
    EXPECT_EQ(grid->availableWidgetsTypes(),
              QList<GridWidgetType>({FmDemodulationGrid, PmDemodulationGrid, AmSignalSpectrumGrid,
                                     FmSignalSpectrumGrid, PmSignalSpectrumGrid}));
    auto* am = dynamic_cast<DemodulationOscView*>(grid->getWidget(AmDemodulationGrid));
    ASSERT_NE(am, nullptr);
    ASSERT_NE(grid->getWidget(SpectrumPanoramaGrid), nullptr);
    EXPECT_EQ(am->gridWidgetTitle(), QCoreApplication::translate("QObject", "AM Demodulation"));
    EXPECT_TRUE(waitFor([&] { return hasCurve(am); }, 3000));
}

TEST_F(GridPagesTest, IqPageShowsItsSpectrumAndValues)
{
    GridView* grid = show(IQview::createWidget(&window));
    auto* iq = dynamic_cast<PanoramaView*>(grid->getWidget(IqSpectrumGrid));
    ASSERT_NE(iq, nullptr);
    EXPECT_EQ(iq->gridWidgetTitle(), QCoreApplication::translate("PanoramaView", "IQ spectrum"));
    ParametersModel* results = iq->parametersTable()->model();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(waitFor([&] { return hasCurve(iq); }, 3000));
    EXPECT_EQ(cell(results, 0, 0), "F");
    // Read after the wait, since the values depend on measured data; a wait that times out does
    // not stop these checks.
    EXPECT_EQ(results->parameters().size(), 3u);
}

TEST_F(GridPagesTest, NetworkAnalyserPageShowsTheDefaultSParameterTrace)
{
    GridView* grid = show(VNAview::createWidget(&window));
    auto* sParameters = dynamic_cast<PanoramaView*>(grid->getWidget(SParametersGrid));
    ASSERT_NE(sParameters, nullptr);
    // Checked before any waiting: the default trace must exist as soon as the page is shown, even
    // without points.
    EXPECT_EQ(sParameters->plot()->curveCount(), 1);
    EXPECT_TRUE(waitFor([&] { return hasCurve(sParameters); }, 3000));
    // The S-parameter type stays on offer although one such graph is already on the grid, unlike
    // the types shown on the modulation page.
    EXPECT_EQ(grid->availableWidgetsTypes(), QList<GridWidgetType>({SParametersGrid}));
}

} // namespace
