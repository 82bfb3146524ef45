// Traces of a network-analyser sweep are long (a point per complex sample); the plot draws
// them reduced to its pixel columns while the trace's data, which markers read, stays whole.
#include "plot_fixture.h"

#include "chartpane.h"
#include "columnreducedcurve.h"
#include "plots/irregular_plot_data.h"

#include <qwt_plot_canvas.h>

#include <cmath>
#include <vector>

namespace {

class TraceReductionTest : public PlotFixture
{
};

// A sweep of n points from 1 to 2 GHz: a smooth response with one narrow notch.
std::vector<signalAnalyzer::Point> sweep(unsigned n, unsigned notchAt)
{
    std::vector<signalAnalyzer::Point> points(n);
    for (unsigned i = 0; i < n; ++i)
        points[i] = signalAnalyzer::Point(1e9 + 1e9 * i / (n - 1), -20.0 + 3.0 * std::sin(i * 1e-4));
    points[notchAt].y = -80.0;
    return points;
}

} // namespace

TEST_F(TraceReductionTest, MillionPointSweepIsDrawnPerPixelColumnAndReadWhole)
{
    const unsigned n = 1u << 20;
    const unsigned notchAt = 654321;
    const std::vector<signalAnalyzer::Point> points = sweep(n, notchAt);
    auto data = std::make_shared<IrregularPlotData>();
    ASSERT_TRUE(data->setData(IPlotData::PlotData(nullptr, n, points.data(), 0.0, 0.0)));

    AnnotatedPlot plot;
    plot.resize(900, 500);
    plot.setModel(model.get());
    plot.addData(data, 0, Qt::yellow, true);
    plot.setYaxisScale(-100, 0);
    plot.setAxisScaleForce(QwtPlot::xBottom, 1e9, 2e9, false);
    plot.show();
    QCoreApplication::processEvents();
    ChartPane *pane = plot.plotWidget();
    const auto *curve = dynamic_cast<const ColumnReducedCurve *>(pane->curve(0));
    ASSERT_NE(curve, nullptr) << "the trace's curve does not reduce";
    pane->canvas()->grab();
    const int columns = pane->canvas()->contentsRect().width();
    ASSERT_GT(columns, 100);
    EXPECT_LE(curve->drawnPoints().size(), 2 * columns + 2);
    const double notchRow = pane->transform(QwtPlot::yLeft, -80.0);
    bool notchDrawn = false;
    for (const QPointF &p : curve->drawnPoints())
        notchDrawn = notchDrawn || std::abs(p.y() - notchRow) < 0.01;
    EXPECT_TRUE(notchDrawn) << "the one-point notch is lost";

    // What markers read is the whole sweep, not what was drawn.
    const IPlotData *read = plot.data(0);
    ASSERT_EQ(read, data.get());
    EXPECT_EQ(read->dataSize(), size_t(n));
    const QPointF notch(points[notchAt].x, points[notchAt].y);
    EXPECT_EQ(read->dataSample(notchAt), notch);

    // Zoomed onto a thousand points the plot draws them from the sweep itself.
    plot.setAxisScaleForce(QwtPlot::xBottom, points[notchAt - 500].x, points[notchAt + 500].x, false);
    plot.replot();
    pane->canvas()->grab();
    int inside = 0;
    for (const QPointF &p : curve->drawnPoints()) {
        if (p.x() >= 0 && p.x() < columns)
            ++inside;
    }
    // A reduction of the first view's points would leave one or two points here.
    EXPECT_GT(inside, columns) << "the zoomed view is not drawn from the whole sweep";
    EXPECT_LE(curve->drawnPoints().size(), 2 * columns + 4);
}
