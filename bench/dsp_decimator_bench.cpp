// Throughput of the peak-preserving display decimation kernel (goal: at least
// 500 M input samples per second).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dataProcessor/processing/decimator.h"

using namespace signalAnalyzer;

namespace {

// Times the decimator at two levels: the raw-pointer kernel, whose factor and output length the
// caller works out, and the block call, which takes a ParameterY and returns another. Both fill
// their input from a fixed-seed generator before the timed loop. Both count input samples, not
// display points, as the items processed.
void BM_DecimateKernel(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const unsigned out = static_cast<unsigned>(state.range(1));
    std::vector<float> input(n);
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (float &v : input)
        v = dist(gen);
    const unsigned factor = decimationFactor(n, out);
    // Rounded up so that a short last group still has a point: n = 10 with factor 4 gives (10 + 3)
    // / 4 = 3.
    const unsigned m = (n + factor - 1) / factor;
    std::vector<float> output(m);
    Decimator d;
    for (auto _ : state) {
        d.decimate(input.data(), n, factor, output.data(), m);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["factor"] = factor;
}

void BM_DecimateBlock(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    ParameterY block;
    block.alloc(n);
    block.setDx(1e-6);
    std::mt19937 gen(2);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (unsigned i = 0; i < n; ++i)
        block.buffer()[i] = dist(gen);
    Decimator d;
    d.setBlockSizeIn(n);
    for (auto _ : state) {
        // The result is created and destroyed in each iteration, so that cost is in the figure;
        // the kernel case reuses one output.
        ParameterY out = d.decimate(block);
        benchmark::DoNotOptimize(out.buffer());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

// Spectrum and oscillogram sizes reduced to the default 2048 display points,
// and a mild reduction.
BENCHMARK(BM_DecimateKernel)->Args({1 << 16, 2048})->Args({1 << 20, 2048})->Args({1 << 20, 1 << 19});
BENCHMARK(BM_DecimateBlock)->Arg(1 << 20);

BENCHMARK_MAIN();
