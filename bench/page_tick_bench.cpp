// One 200 ms tick of a measurement page on live simulator data: the plot models
// drain their subscriptions, the results tables poll, the plots replot and the
// markers follow. Goals: the phase-noise page under 20 ms; the modulation page with
// four graphs (AM and FM demodulation, AM and FM spectra), the spectrum page and the
// network-analyser page under 50 ms, a quarter of the tick. Besides the mean, every
// benchmark reports the 50th, 90th and 99th percentile of its ticks (p50_ms, p90_ms,
// p99_ms): a page whose mean is low can still stall now and then.
#include "chartpane.h"
#include "controls/drivewidget.h"
#include "engine/instrumentmodel.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_base.h"
#include "pages/grid_widget_factory.h"
#include "pages/marker_widget_base_slot_handler.h"
#include "pages/modulation_view.h"
#include "pages/parameters_table.h"
#include "pages/phase_noise_content_view.h"
#include "pages/phase_noise_view.h"
#include "pages/spectrum_view.h"
#include "pages/vna_view.h"

#include <qwt_plot_curve.h>

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "guiBenchMain.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Lets the engine produce fresh data between ticks, outside the measured time.
constexpr int kPauseBetweenTicksMs = 60;

void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The model on the simulator, measuring in cycle mode, with a drive widget.
struct Bench
{
    Bench()
    {
        QEventLoop loop;
        QObject::connect(&model, &InstrumentModel::schemeLoadFinished, &loop, &QEventLoop::quit);
        model.setScheme(nullptr);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        drive.setModel(&model);
        model.onCycle(true);
    }
    ~Bench() { GridWidgetFactory::clearWidgets(); }

    // Plots on screen paint when they replot; hidden ones would not.
    void showContent(QWidget *content)
    {
        content->setGeometry(0, 0, 1280, 800);
        window.resize(1280, 800);
        window.show();
        content->show();
        runEvents(100);
    }

    // The drive widget's own ticks are held back, so that the measured tick finds
    // everything that arrived since the last one.
    void pauseBetweenTicks()
    {
        drive.blockSignals(true);
        runEvents(kPauseBetweenTicksMs);
        drive.blockSignals(false);
    }

    QWidget window;
    InstrumentModel model;
    DriveWidget drive;
};

// Times of the measured ticks, for their percentiles.
class TickTimes
{
public:
    void start() { m_start = std::chrono::steady_clock::now(); }
    void stop()
    {
        m_ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count());
    }

    void report(benchmark::State &state)
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        for (int percent : {50, 90, 99}) {
            const size_t rank = std::min(m_ms.size() - 1, (m_ms.size() * percent + 99) / 100 - 1);
            state.counters["p" + std::to_string(percent) + "_ms"] = m_ms[rank];
        }
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<double> m_ms;
};

// The most points any curve of the content holds: the size of the trace a tick draws.
double largestCurve(const QWidget *content)
{
    size_t largest = 0;
    for (const ChartPane *pane : content->findChildren<ChartPane *>()) {
        for (const QwtPlotItem *item : pane->itemList(QwtPlotItem::Rtti_PlotCurve))
            largest = std::max(largest, static_cast<const QwtPlotCurve *>(item)->dataSize());
    }
    return static_cast<double>(largest);
}

// Ticks of a grid page with its default graphs, as the drive widget gives them. A
// measurement time (0: the model's own) longer than the model's makes a longer trace: a
// point per complex sample of a sweep on the network analyser.
template <typename Page> void runGridPageTicks(benchmark::State &state, long measurementTimeUs = 0)
{
    Bench bench;
    std::unique_ptr<Page> page(static_cast<Page *>(Page::createWidget(&bench.window)));
    page->setModel(&bench.model, &bench.drive);
    GridView *grid = page->gridView();
    bench.showContent(grid);
    page->setActive(true);
    // The first sweep or record reaches the plots before the ticks are measured.
    const auto waitForPoints = [&](double points) {
        for (int wait = 0; wait < 200 && largestCurve(grid) < points; ++wait) {
            emit bench.drive.updateSignal();
            runEvents(100);
        }
        return largestCurve(grid) >= points;
    };
    if (!waitForPoints(1.0)) {
        state.SkipWithError("no curve received points");
        return;
    }
    if (measurementTimeUs > 0) {
        const double points = largestCurve(grid);
        bench.model.updateSetting<double>("T", double(measurementTimeUs) * 1e-6);
        if (!waitForPoints(2.0 * points)) {
            state.SkipWithError("the longer measurement time made no longer trace");
            return;
        }
    }
    TickTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        bench.pauseBetweenTicks();
        state.ResumeTiming();
        times.start();
        emit bench.drive.updateSignal();
        QCoreApplication::processEvents();
        times.stop();
    }
    times.report(state);
    state.counters["points"] = largestCurve(grid);
    page->setActive(false);
}

void BM_SpectrumPageTick(benchmark::State &state)
{
    runGridPageTicks<SpectrumView>(state);
}
BENCHMARK(BM_SpectrumPageTick)->Unit(benchmark::kMillisecond)->Iterations(40);

// The argument is the measurement time in microseconds (0: the model's own, a sweep of
// 16384 points); 1000 gives a sweep of 2^20 points, as the program measures it at the
// page's defaults.
void BM_NetworkAnalyserPageTick(benchmark::State &state)
{
    runGridPageTicks<VNAview>(state, static_cast<long>(state.range(0)));
}
BENCHMARK(BM_NetworkAnalyserPageTick)->Unit(benchmark::kMillisecond)->Iterations(40)->Arg(0)->Arg(1000);

void BM_PhaseNoisePageTick(benchmark::State &state)
{
    Bench bench;
    std::unique_ptr<PhaseNoiseView> page(
        static_cast<PhaseNoiseView *>(PhaseNoiseView::createWidget(&bench.window)));
    page->setModel(&bench.model, &bench.drive);
    bench.showContent(page->widget());
    page->setActive(true);
    runEvents(500);
    MarkerWidgetBaseSlotHandler *tick = page->contentView()->slotHandler();
    int freshTicks = 0;
    QObject::connect(page->contentView()->parametersTable()->model(), &ParametersModel::dataChanged,
                     [&freshTicks] { ++freshTicks; });
    TickTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        bench.pauseBetweenTicks();
        state.ResumeTiming();
        times.start();
        tick->onUpdate();
        // The replot paints when the event loop turns; that is part of the tick's cost.
        QCoreApplication::processEvents();
        times.stop();
    }
    times.report(state);
    // Share of ticks that found new measured values (live data, not an idle tick).
    state.counters["fresh"] = double(freshTicks) / state.iterations();
    page->setActive(false);
}
BENCHMARK(BM_PhaseNoisePageTick)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ModulationPageTickFourGraphs(benchmark::State &state)
{
    Bench bench;
    std::unique_ptr<ModulationView> page(
        static_cast<ModulationView *>(ModulationView::createWidget(&bench.window)));
    page->setModel(&bench.model, &bench.drive);
    GridView *grid = page->gridView();
    grid->removeGridWidget(grid->getWidget(SpectrumPanoramaGrid));
    for (GridWidgetType type : {FmDemodulationGrid, AmSignalSpectrumGrid, FmSignalSpectrumGrid})
        grid->addGridWidget(type, -1, true, false);
    if (grid->count() != 4) {
        state.SkipWithError("the page does not hold four graphs");
        return;
    }
    bench.showContent(grid);
    page->setActive(true);
    runEvents(500);
    int freshTicks = 0;
    auto *am = dynamic_cast<GridWidgetBase *>(grid->getWidget(AmDemodulationGrid));
    QObject::connect(am->parametersTable()->model(), &ParametersModel::dataChanged,
                     [&freshTicks] { ++freshTicks; });
    TickTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        bench.pauseBetweenTicks();
        state.ResumeTiming();
        times.start();
        emit bench.drive.updateSignal();
        QCoreApplication::processEvents();
        times.stop();
    }
    times.report(state);
    state.counters["fresh"] = double(freshTicks) / state.iterations();
    page->setActive(false);
}
BENCHMARK(BM_ModulationPageTickFourGraphs)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    return runGuiBenchmarks(argc, argv);
}
