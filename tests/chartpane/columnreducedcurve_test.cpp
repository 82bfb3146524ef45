// Curves drawn reduced to the canvas's pixel columns: at most two points per column, the
// extremes of every column kept, and a zoom reduced again from the full series.
#include "chartpane.h"
#include "columnreducedcurve.h"
#include "pixelcolumnreducer.h"

#include "chartpanetestsupport.h"

#include <qwt_scale_map.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

// A plain series over a vector of points.
class PointSeries : public QwtSeriesData<QPointF>
{
public:
    explicit PointSeries(std::vector<QPointF> points) : m_points(std::move(points)) {}
    size_t size() const override { return m_points.size(); }
    QPointF sample(size_t i) const override { return m_points[i]; }
    QRectF boundingRect() const override { return QRectF(); }

private:
    std::vector<QPointF> m_points;
};

QwtScaleMap map(double s1, double s2, double p1, double p2)
{
    QwtScaleMap m;
    m.setScaleInterval(s1, s2);
    m.setPaintInterval(p1, p2);
    return m;
}

// A noisy trace of n points over x 0..n-1 with one sample far above and one far below.
std::vector<QPointF> traceWithSpikes(size_t n, size_t peakAt, size_t dipAt)
{
    std::vector<QPointF> points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = QPointF(double(i), -60.0 + 5.0 * std::sin(double(i) * 0.37));
    points[peakAt].setY(-5.0);
    points[dipAt].setY(-95.0);
    return points;
}

struct Extremes
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    int count = 0;
};

// Brute force: the extremes (in pixels) of the samples of every canvas column.
std::map<long, Extremes> columnExtremes(const std::vector<QPointF> &points, const QwtScaleMap &xMap,
                                        const QwtScaleMap &yMap, const QRectF &canvas)
{
    std::map<long, Extremes> columns;
    for (const QPointF &p : points) {
        const double x = xMap.transform(p.x());
        const double column = std::floor(x - canvas.left());
        if (column < 0.0 || column >= canvas.width())
            continue;
        Extremes &e = columns[long(column)];
        e.low = std::min(e.low, yMap.transform(p.y()));
        e.high = std::max(e.high, yMap.transform(p.y()));
        ++e.count;
    }
    return columns;
}

// The reduced points per column, and whether each column holds exactly its extremes.
void expectColumnsKeepTheirExtremes(const QPolygonF &reduced, const std::map<long, Extremes> &expected,
                                    const QRectF &canvas)
{
    std::map<long, Extremes> got;
    for (const QPointF &p : reduced) {
        const double column = std::floor(p.x() - canvas.left());
        if (column < 0.0 || column >= canvas.width())
            continue;
        Extremes &e = got[long(column)];
        e.low = std::min(e.low, p.y());
        e.high = std::max(e.high, p.y());
        ++e.count;
    }
    ASSERT_EQ(got.size(), expected.size());
    for (const auto &[column, e] : expected) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(got.count(column));
        EXPECT_LE(got[column].count, 2);
        EXPECT_DOUBLE_EQ(got[column].low, e.low);
        EXPECT_DOUBLE_EQ(got[column].high, e.high);
    }
}

} // namespace

TEST(PixelColumnReducer, MillionPointsBecomeTwoPerColumnWithEveryColumnsExtremes)
{
    const size_t n = 1000000;
    const std::vector<QPointF> points = traceWithSpikes(n, 123457, 765431);
    const PointSeries series(points);
    const QRectF canvas(0, 0, 400, 300);
    const QwtScaleMap xMap = map(0, n - 1, 0, 400);
    const QwtScaleMap yMap = map(-100, 0, 300, 0);
    PixelColumnReducer reducer;
    const QPolygonF &reduced = reducer.reduce(series, xMap, yMap, canvas, 0, n - 1);
    // The last sample lands on the right edge, one column beyond the canvas.
    EXPECT_LE(reduced.size(), 2 * 400 + 1);
    expectColumnsKeepTheirExtremes(reduced, columnExtremes(points, xMap, yMap, canvas), canvas);
    const auto [top, bottom] = std::minmax_element(
        reduced.cbegin(), reduced.cend(), [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    EXPECT_DOUBLE_EQ(top->y(), yMap.transform(-5.0));
    EXPECT_DOUBLE_EQ(bottom->y(), yMap.transform(-95.0));

    // The buffer is kept for the next reduction of the same size.
    const QPointF *buffer = reduced.constData();
    reducer.reduce(series, xMap, yMap, canvas, 0, n - 1);
    EXPECT_EQ(reducer.points().constData(), buffer);
}

TEST(PixelColumnReducer, KeepsOrderEdgesAndSkipsWhatCannotBeDrawn)
{
    const QRectF canvas(10, 0, 10, 100);
    const QwtScaleMap xMap = map(0, 10, 10, 20);
    const QwtScaleMap yMap = map(0, 100, 100, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        std::vector<QPointF> in;
        std::vector<QPointF> out; // in canvas pixels
    } cases[] = {
        {"high before low in one column",
         {{2.1, 50}, {2.2, 90}, {2.3, 10}, {2.4, 40}},
         {{12.2, 10}, {12.3, 90}}},
        {"low before high in one column", {{2.1, 50}, {2.2, 10}, {2.3, 90}}, {{12.2, 90}, {12.3, 10}}},
        {"one sample per column", {{1.5, 20}, {2.5, 30}}, {{11.5, 80}, {12.5, 70}}},
        {"runs beyond the edges keep their first and last",
         {{-5, 1}, {-4, 2}, {-3, 3}, {0.5, 50}, {12, 4}, {13, 5}, {14, 6}},
         {{5, 99}, {7, 97}, {10.5, 50}, {22, 96}, {24, 94}}},
        {"samples without a finite place are left out", {{1.5, nan}, {2.5, 30}, {nan, 40}}, {{12.5, 70}}},
    };
    PixelColumnReducer reducer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PointSeries series(c.in);
        const QPolygonF &out = reducer.reduce(series, xMap, yMap, canvas, 0, c.in.size() - 1);
        ASSERT_EQ(size_t(out.size()), c.out.size());
        for (size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[int(i)].x(), c.out[i].x()) << i;
            EXPECT_DOUBLE_EQ(out[int(i)].y(), c.out[i].y()) << i;
        }
    }
    const PointSeries empty({});
    EXPECT_TRUE(reducer.reduce(empty, xMap, yMap, canvas, 0, 0).isEmpty());
}

// A million-point trace on a 400-pixel canvas: the painter gets at most two points per
// column, the one-sample peak is drawn, and a zoom reduces the full series again, so a
// detail between two of the first view's points shows.
TEST(ColumnReducedCurve, DrawsTwoPointsPerColumnAndZoomRedrawsFromTheFullSeries)
{
    const size_t n = 1000000;
    const size_t peakAt = 500001;
    std::vector<QPointF> points = traceWithSpikes(n, peakAt, 250003);
    ChartPane pane;
    pane.setMajorXGridLineVisible(false);
    pane.setMajorYGridLineVisible(false);
    pane.setMinorXGridLineVisible(false);
    pane.setMinorYGridLineVisible(false);
    auto *curve = new ColumnReducedCurve(QStringLiteral("trace"));
    curve->setPen(Qt::red, 1.0);
    curve->setData(new PointSeries(points));
    pane.addCurve(curve, 1);
    pane.setAxisScale(QwtPlot::xBottom, 0, n - 1);
    pane.setAxisScale(QwtPlot::yLeft, -100, 0);
    pane.show();
    resizeCanvas(pane, QSize(400, 300));
    ASSERT_EQ(pane.canvas()->size(), QSize(400, 300));

    QImage image = pane.canvas()->grab().toImage();
    const QRectF canvas = pane.canvas()->contentsRect();
    EXPECT_LE(curve->drawnPoints().size(), 2 * canvas.width() + 2);
    const QwtScaleMap xMap = pane.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = pane.canvasMap(QwtPlot::yLeft);
    // The peak's column is drawn up to the peak's row.
    const int peakRow = int(std::lround(yMap.transform(-5.0)));
    EXPECT_NEAR(redColumn(image, peakRow + 10), xMap.transform(double(peakAt)), 3.0);

    // Zoomed onto 800 samples around a detail the first view could not show.
    const size_t detailAt = 700000;
    points[detailAt].setY(-30.0);
    curve->setData(new PointSeries(points));
    pane.setAxisScale(QwtPlot::xBottom, detailAt - 400.0, detailAt + 400.0);
    pane.replot();
    image = pane.canvas()->grab().toImage();
    const QwtScaleMap zoomX = pane.canvasMap(QwtPlot::xBottom);
    EXPECT_LE(curve->drawnPoints().size(), 2 * canvas.width() + 4);
    expectColumnsKeepTheirExtremes(curve->drawnPoints(), columnExtremes(points, zoomX, yMap, canvas), canvas);
    EXPECT_NEAR(redColumn(image, int(std::lround(yMap.transform(-30.0))) + 5),
                zoomX.transform(double(detailAt)), 3.0);
}
