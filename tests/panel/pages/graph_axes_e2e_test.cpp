// The y axes of the graphs of a page, measured on the engine's simulator through the real
// drive widget: a signal that swings both ways is shown whole.
#include "grid_page_fixture.h"

#include "base/iplotdata.h"
#include "controls/drivewidget.h"
#include "pages/adjustable_grid_view.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"
#include "pages/spectrum_view.h"
#include "plots/annotatedplot.h"
#include "plots/plotmodelinterface.h"

#include <QTest>

#include <qwt_plot.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

class GraphAxesTest : public GridPageFixture
{
protected:
    static std::pair<double, double> yAxis(AnnotatedPlot *plot)
    {
        double low = 0.0;
        double high = 0.0;
        plot->axisScale(QwtPlot::yLeft, low, high);
        return {low, high};
    }
    // The lowest and highest sample of the plot's curves.
    static std::pair<double, double> curveSpan(AnnotatedPlot *plot)
    {
        double low = 1e300;
        double high = -1e300;
        for (int channel : plot->curvesChannels()) {
            const IPlotData *data = plot->data(channel);
            for (size_t i = 0; data && i < data->dataSize(); ++i) {
                const double y = data->dataSample(static_cast<unsigned>(i)).y();
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        return {low, high};
    }
};

// The y axis holds the signal, which swings both ways, when the graph is added while the
// spectrum page measures, after it swapped places with the panorama, and after a restart.
TEST_F(GraphAxesTest, OscillogramShowsBothHalvesOfTheSignal)
{
    GridView *grid = show(SpectrumView::createWidget(&window));
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle(); }, 2000));
    grid->onAddGridWidgetClicked(OscillogramGrid);
    auto *oscillogram = dynamic_cast<DemodulationOscView *>(grid->getWidget(OscillogramGrid));
    ASSERT_NE(oscillogram, nullptr);
    AnnotatedPlot *plot = oscillogram->plot();
    const auto signalInsideAxis = [&] {
        const auto [low, high] = yAxis(plot);
        const auto [lowest, highest] = curveSpan(plot);
        return lowest < 0 && highest > 0 && low <= lowest && high >= highest;
    };
    const auto explain = [&] {
        const auto [low, high] = yAxis(plot);
        const auto [lowest, highest] = curveSpan(plot);
        return "axis " + std::to_string(low) + " .. " + std::to_string(high) + ", signal " +
               std::to_string(lowest) + " .. " + std::to_string(highest);
    };
    EXPECT_TRUE(waitFor(signalInsideAxis, 3000)) << "added: " << explain();

    auto *cells = grid->findChild<AdjustableGridView *>();
    ASSERT_NE(cells, nullptr);
    const QList<GridViewFrame *> frames = cells->getFrameWidgets();
    ASSERT_EQ(frames.size(), 2);
    cells->switchWidgets(frames[0], frames[1]);
    EXPECT_TRUE(waitFor(signalInsideAxis, 3000)) << "swapped: " << explain();

    model.onStop();
    model.onStart();
    EXPECT_TRUE(waitFor(signalInsideAxis, 3000)) << "restarted: " << explain();
}

} // namespace
