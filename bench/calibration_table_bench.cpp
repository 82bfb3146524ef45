// A full repaint's worth of cell texts of the calibration results table: 2,000 rows
// against a saved table of 2,000 points.
#include "calibration/calibrationtablemodel.h"
#include "engine/instrumentmodel.h"
#include "fakeengine.h"

#include <benchmark/benchmark.h>

#include "guiBenchMain.h"

namespace {

// A stored table of one point per 5 MHz, a little off the run's grid.
class SavedTableEngine : public FakeEngine
{
public:
    int points = 0;
    signalAnalyzer::CalibrationTable getCalibrations(int channel) override
    {
        signalAnalyzer::CalibrationTable table(channel);
        for (int i = 0; i < points; ++i)
            table.addPoint({10e6 + 5e6 * i + 1e3, 0.02 * (i % 50)});
        return table;
    }
};

void BM_CalibrationTableRepaint(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    auto engine = std::make_shared<SavedTableEngine>();
    engine->points = rows;
    InstrumentModel instrument(engine);
    CalibrationTableModel model;
    model.setInstrumentModel(&instrument);
    model.onClearCalibrationTable();
    for (int i = 0; i < rows; ++i)
        model.onCalibrationStepPassed({i, 10e6 + 5e6 * i, 0.01 * (i % 100), i % 7 != 0});
    for (auto _ : state) {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CalibrationTableRepaint)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
