// Rendering of the panning picture of a chart pane: 12 curves of 16384 points on a
// 400 x 300 canvas (a 1200 x 900 picture). Goal: under 100 ms per picture.
#include "chartpane.h"
#include "plotpanner.h"

#include <qwt_plot_curve.h>

#include <QApplication>
#include <QVector>

#include <benchmark/benchmark.h>

#include "guiBenchMain.h"

#include <cmath>
#include <random>

namespace {

// Fills a plot with synthetic curves, brings its canvas to an exact size by resizing the outer
// pane, then times drawPix() alone. Layout follows from event processing, so the pane is shown and
// events are run before the size is checked. A wrong size ends the benchmark with an error.
constexpr int curveCount = 12;
constexpr int pointCount = 16384;

void fillPane(ChartPane &pane)
{
    // The fixed seed repeats the same noise in every run.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.5);
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    for (int channel = 1; channel <= curveCount; ++channel) {
        QVector<double> x(pointCount);
        QVector<double> y(pointCount);
        // The modulo puts a peak every 4096 points, four per curve, the first at 2048.
        for (int i = 0; i < pointCount; ++i) {
            x[i] = i;
            // A spectrum-like trace: noise floor with a few peaks.
            y[i] = -90.0 + 10.0 * channel + noise(random) +
                   40.0 * std::exp(-std::pow((i % 4096 - 2048) / 20.0, 2));
        }
        QwtPlotCurve *curve = pane.addCurve(QStringLiteral("ch%1").arg(channel), channel);
        curve->setSamples(x, y);
        pane.updateCurveColor(channel, colors[channel % 6]);
    }
    pane.setAxisScale(QwtPlot::xBottom, 0, pointCount - 1);
    // Channel 1 has its floor near -80 and channel 12 peaks near 70, so the curves fit.
    pane.setAxisScale(QwtPlot::yLeft, -100, 80);
}

void BM_DrawPanningPicture(benchmark::State &state)
{
    ChartPane pane;
    fillPane(pane);
    pane.resize(480, 360);
    pane.show();
    QApplication::processEvents();
    // Make the canvas exactly 400 x 300.
    for (int attempt = 0; attempt < 4 && pane.canvas()->size() != QSize(400, 300); ++attempt) {
        // Corrects by the canvas error: a 430 x 330 canvas in a 480 x 360 pane gives a 450 x 330
        // pane.
        pane.resize(QSize(400, 300) + pane.size() - pane.canvas()->size());
        QApplication::processEvents();
    }
    pane.replot();
    if (pane.canvas()->size() != QSize(400, 300)) {
        state.SkipWithError("canvas is not 400 x 300");
        return;
    }
    for (auto _ : state) {
        pane.drawPix();
        benchmark::DoNotOptimize(pane.panner()->pixmap().cacheKey());
    }
    state.counters["width"] = pane.panner()->pixmap().width();
    state.counters["height"] = pane.panner()->pixmap().height();
}
BENCHMARK(BM_DrawPanningPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
