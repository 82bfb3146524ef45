// One 200 ms tick of a measurement page on live simulator data: the plot models
// drain their subscriptions, the results tables poll, the plots replot and the
// markers follow. Goals: the phase-noise page under 20 ms; the modulation page with
// four graphs (AM and FM demodulation, AM and FM spectra) under 50 ms, a quarter of
// the tick.
#include "engine/instrumentmodel.h"
#include "engine/parametersmodel.h"
#include "pages/parameters_table.h"
#include "pages/grid_widget_base.h"
#include "pages/marker_widget_base_slot_handler.h"
#include "pages/modulation_view.h"
#include "pages/phase_noise_content_view.h"
#include "pages/phase_noise_view.h"
#include "controls/drivewidget.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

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
    void showContent(QWidget* content)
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

void BM_PhaseNoisePageTick(benchmark::State& state)
{
    Bench bench;
    std::unique_ptr<PhaseNoiseView> page(static_cast<PhaseNoiseView*>(PhaseNoiseView::createWidget(&bench.window)));
    page->setModel(&bench.model, &bench.drive);
    bench.showContent(page->widget());
    page->setActive(true);
    runEvents(500);
    MarkerWidgetBaseSlotHandler* tick = page->contentView()->slotHandler();
    int freshTicks = 0;
    QObject::connect(page->contentView()->parametersTable()->model(), &ParametersModel::dataChanged,
                     [&freshTicks] { ++freshTicks; });
    for (auto _ : state) {
        state.PauseTiming();
        bench.pauseBetweenTicks();
        state.ResumeTiming();
        tick->onUpdate();
        // The replot paints when the event loop turns; that is part of the tick's cost.
        QCoreApplication::processEvents();
    }
    // Share of ticks that found new measured values (live data, not an idle tick).
    state.counters["fresh"] = double(freshTicks) / state.iterations();
    page->setActive(false);
}
BENCHMARK(BM_PhaseNoisePageTick)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ModulationPageTickFourGraphs(benchmark::State& state)
{
    Bench bench;
    std::unique_ptr<ModulationView> page(static_cast<ModulationView*>(ModulationView::createWidget(&bench.window)));
    page->setModel(&bench.model, &bench.drive);
    GridView* grid = page->gridView();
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
    auto* am = dynamic_cast<GridWidgetBase*>(grid->getWidget(AmDemodulationGrid));
    QObject::connect(am->parametersTable()->model(), &ParametersModel::dataChanged, [&freshTicks] { ++freshTicks; });
    for (auto _ : state) {
        state.PauseTiming();
        bench.pauseBetweenTicks();
        state.ResumeTiming();
        emit bench.drive.updateSignal();
        QCoreApplication::processEvents();
    }
    state.counters["fresh"] = double(freshTicks) / state.iterations();
    page->setActive(false);
}
BENCHMARK(BM_ModulationPageTickFourGraphs)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
