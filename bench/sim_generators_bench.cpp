// Cost of the simulated digitizer's signal generation. The simulator reads
// again 20 ms after a read with data; generating a block must stay well under
// a quarter of that pause so that the simulator never paces the engine.

#include <benchmark/benchmark.h>

#include "benchMain.h"

#include <string>
#include <vector>

#include "engineLogger.h"
#include "instruments/sim/oscSim.h"
#include "instruments/sim/signalGenerators.h"

using namespace signalAnalyzer;
using namespace signalAnalyzer::sim;

namespace {

constexpr unsigned blockSize = 262144;
constexpr double dt = 1e-9;

// One 262,144-sample block of one channel, per shape, with the simulator's
// default signal parameters and noise.
void generateBlockBench(benchmark::State &state, int shape)
{
    ChannelSignal signal;
    signal.shape = shape;
    signal.amplitude = 0.1;
    signal.frequency = 5.8e7;
    signal.noiseLevel = 0.1;
    signal.modulationFrequency = 1e4;
    signal.frequencyDeviation = 5e4;
    signal.phaseDeviation = 1.0;
    signal.modulationDepth = 20.0;
    std::vector<float> out(blockSize);
    double p = 1.0, q = 2.0;
    for (auto _ : state) {
        generateBlock(signal, dt, p, q, out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// One read of the simulator with its default settings (AM, sine, AM, sine
// with noise) and 262,144-sample blocks, the block size the engine plans for
// the default 1 ms period; channels switched on as the argument says.
void readDataBench(benchmark::State &state)
{
    Logger logger("", "");
    OscSim sim(logger);
    const int channels = static_cast<int>(state.range(0));
    for (int i = 0; i < channels; ++i)
        sim.switchChan(i, true);
    sim.setBlockSize(blockSize);
    sim.start();
    for (auto _ : state) {
        auto blocks = sim.readData();
        benchmark::DoNotOptimize(blocks.data());
        if (sim.state() == 4) { // period over: begin the next one, untimed
            state.PauseTiming();
            sim.start();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * blockSize * channels);
}

const char *const shapeNames[] = {"square", "sine", "noise", "AM", "FM", "PM", "LFM", "FSK", "2tone"};

} // namespace

int main(int argc, char **argv)
{
    for (int shape = 0; shape < shapeCount; ++shape)
        benchmark::RegisterBenchmark((std::string("GenerateBlock/") + shapeNames[shape]).c_str(),
                                     generateBlockBench, shape)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadData/channels", readDataBench)
        ->Arg(1)
        ->Arg(4)
        ->Unit(benchmark::kMicrosecond);
    return runBenchmarks(argc, argv);
}
