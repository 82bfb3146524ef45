// Costs on the plot's data road and in its gestures:
// - placing one spectrum block of 16384 floats into a curve store (goal: under 20 us);
// - replacing one S-parameter sweep of point-list results in place (goal: under 5 ns per point);
// - replotting 4 curves of 16384 points offscreen (goal: under 40 ms, four graphs in a 200 ms tick);
// - one marker-model tick with 4 markers on a curve with 200 tracked peaks (goal: under 1 ms);
// - the pan press on a 1600 x 900 plot with 4 curves of 16384 points, which renders the
//   3w x 3h panning picture (goal: under 100 ms; its memory is reported).
#include "chartpane.h"
#include "engine/instrumentmodel.h"
#include "plotpanner.h"
#include "plots/annotatedplot.h"
#include "plots/irregular_plot_data.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plotmodel.h"
#include "plots/regularplotdata.h"

#include "measureCore.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "fakeengine.h"

#include <benchmark/benchmark.h>

#include "guiBenchMain.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr unsigned spectrumPoints = 16384;
constexpr int curveCount = 4;

std::vector<float> spectrumValues(unsigned n, int seed)
{
    std::mt19937 random(static_cast<unsigned>(seed));
    std::normal_distribution<float> noise(0.0f, 0.5f);
    std::vector<float> values(n);
    for (unsigned i = 0; i < n; ++i) {
        const double peak = 40.0 * std::exp(-std::pow((static_cast<int>(i % 4096) - 2048) / 20.0, 2));
        values[i] = static_cast<float>(-90.0 + 5.0 * seed + peak) + noise(random);
    }
    return values;
}

std::shared_ptr<RegularPlotData> filledCurve(int seed)
{
    auto data = std::make_shared<RegularPlotData>();
    data->alloc(spectrumPoints);
    data->setX0(0.0);
    const std::vector<float> values = spectrumValues(spectrumPoints, seed);
    data->setData(IPlotData::PlotData(values.data(), spectrumPoints, nullptr, 0.0, 1.0));
    return data;
}

void BM_RegularSetData(benchmark::State &state)
{
    RegularPlotData data;
    data.alloc(spectrumPoints);
    data.setX0(1e6);
    const std::vector<float> values = spectrumValues(spectrumPoints, 1);
    const IPlotData::PlotData block(values.data(), spectrumPoints, nullptr, 1e6, 1907.35);
    for (auto _ : state) {
        data.setData(block);
        benchmark::DoNotOptimize(data.size());
    }
}
BENCHMARK(BM_RegularSetData)->Unit(benchmark::kMicrosecond);

void BM_IrregularReplaceSweep(benchmark::State &state)
{
    const auto n = static_cast<unsigned>(state.range(0));
    std::vector<signalAnalyzer::Point> sweep(n);
    for (unsigned i = 0; i < n; ++i)
        sweep[i] = signalAnalyzer::Point(1e6 + i * 1e5, -20.0 + std::sin(i * 0.01));
    IrregularPlotData data;
    data.setData(IPlotData::PlotData(nullptr, n, sweep.data(), 0.0, 0.0));
    for (auto _ : state) {
        data.setData(IPlotData::PlotData(nullptr, n, sweep.data(), 0.0, 0.0));
        benchmark::DoNotOptimize(data.size());
    }
    state.counters["time_per_point"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
// 1024 points: the simulator's default sweep; 8192 and 16384 for long sweeps.
BENCHMARK(BM_IrregularReplaceSweep)->Arg(1024)->Arg(8192)->Arg(16384);

// A plot with its curves, sized so that its canvas has the wanted size.
struct PlotOnScreen
{
    explicit PlotOnScreen(QSize canvasSize)
    {
        for (int c = 1; c <= curveCount; ++c)
            plot.addData(filledCurve(c), c, AnnotatedPlot::defaultCurveColor(static_cast<unsigned>(c)),
                         c == 1);
        plot.setAxisScaleForce(QwtPlot::xBottom, 0, spectrumPoints - 1, false);
        plot.setAxisScaleForce(QwtPlot::yLeft, -100, 0, false);
        plot.resize(canvasSize);
        plot.show();
        QApplication::processEvents();
        QWidget *canvas = plot.plotWidget()->canvas();
        for (int attempt = 0; attempt < 4 && canvas->size() != canvasSize; ++attempt) {
            plot.resize(canvasSize + plot.size() - canvas->size());
            QApplication::processEvents();
        }
        plot.replot();
    }

    AnnotatedPlot plot;
};

void BM_ReplotFourCurves(benchmark::State &state)
{
    PlotOnScreen screen(QSize(800, 450));
    QWidget *canvas = screen.plot.plotWidget()->canvas();
    for (auto _ : state) {
        screen.plot.replot();
        canvas->repaint();
    }
}
BENCHMARK(BM_ReplotFourCurves)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PanPressPicture(benchmark::State &state)
{
    const QSize canvasSize(1600, 900);
    PlotOnScreen screen(canvasSize);
    ChartPane *pane = screen.plot.plotWidget();
    if (pane->canvas()->size() != canvasSize) {
        state.SkipWithError("canvas is not 1600 x 900");
        return;
    }
    for (auto _ : state) {
        pane->drawPix();
        benchmark::DoNotOptimize(pane->panner()->pixmap().cacheKey());
    }
    const QPixmap pix = pane->panner()->pixmap();
    state.counters["width"] = pix.width();
    state.counters["height"] = pix.height();
    state.counters["MB"] = pix.width() * static_cast<double>(pix.height()) * pix.depth() / 8.0 / 1e6;
}
BENCHMARK(BM_PanPressPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The plot model's ranges are fixed; the instrument model runs on a scripted engine.
class BenchPlotModel : public PlotModel
{
public:
    using PlotModel::PlotModel;
    double xLow() const override { return 0.0; }
    double xHigh() const override { return spectrumPoints - 1; }
};

// The per-tick work of the marker model: a new peak list of 200 peaks is matched and
// four markers follow it (two attached to peaks, two free ones seeking the local
// maximum around them).
void BM_MarkerModelTick(benchmark::State &state)
{
    auto engine = std::make_shared<FakeEngine>();
    InstrumentModel instrument(engine);
    QEventLoop loop;
    QObject::connect(&instrument, &InstrumentModel::schemeLoadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    instrument.setScheme(nullptr);
    loop.exec();
    if (instrument.activeChannel() != 1) {
        state.SkipWithError("the scripted instrument model did not configure");
        return;
    }
    BenchPlotModel plotModel(&instrument);
    const std::shared_ptr<RegularPlotData> data = filledCurve(1);
    MarkerToolBarModel markers(&plotModel);
    markers.setUsePeaks(false);
    markers.addCurve(1, data.get(), false);
    markers.onXaxisScaleChanged(0.0, spectrumPoints - 1);
    signalAnalyzer::ParameterXY peaks;
    for (int i = 0; i < 200; ++i)
        peaks.addPoint(40.0 + i * 80.0, -30.0 - (i % 17));
    // The bench feeds the peak list itself instead of an engine subscription.
    auto &curves = const_cast<QHash<int, CurveData> &>(markers.curves());
    curves[1].setPeaks(peaks);
    for (int i = 0; i < 4; ++i)
        markers.onAddMarker();
    for (int i = 2; i < 4; ++i) {
        markers.onSetActiveMarker(i);
        markers.onConnectMarkerToPeak(false);
    }
    for (auto _ : state) {
        curves[1].setPeaks(peaks);
        markers.onUpdate();
    }
}
BENCHMARK(BM_MarkerModelTick)->Unit(benchmark::kMicrosecond);

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietDebug);
    return runGuiBenchmarks(argc, argv);
}
