// The spectrum path per buffer (window, FFT, power, hold, slice, units, peaks) beside a bare
// single-threaded FFTW transform of the same size, in the same run. Goals: the path costs at
// most 1.2 times the bare transform at every N from 2^15 to 2^24, pinned to one core
// (taskset -c 0) and to four (taskset -c 0-3), its plan made for the cores the run may use
// ("cores" and "plan_threads" among the counters), and at most 1.3 times from 2^12 up; the whole
// processor's block of a narrow-RBW sweep (2^25 points, one record of 128 simulator blocks) at
// most 1.3 times the bare transform, less where the transform runs on the library's threads.
// BM_SpectrumPathOverBareFFTW runs the path and the bare transform in turn and prints their
// ratio. The machine (machineContext.h) and the vector kernels the run takes (kernelVectors.h)
// are printed with the context of the run, the form measured for the path's real transform
// (realForms.h) among the counters.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include "actor/mchain.h"
#include "benchMain.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/fft/fftProcessor.h"
#include "dataProcessor/processing/fft/realForms.h"
#include "dataProcessor/processing/window/scaledWindow.h"
#include "dataProcessor/spectrum/fftCalculation.h"
#include "dataProcessor/spectrum/frequencyDomainProcessor.h"
#include "dataProcessor/spectrum/kernels/windowing.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "kernelVectors.h"
#include "machineContext.h"
#include "plannerPlan.h"
#include "processCpuClock.h"
#include "usableCores.h"

using namespace signalAnalyzer;

namespace {

constexpr double dT = 1e-8;

void fillSignal(float *x, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.5 * std::sin(0.3 * i) + 0.01 * std::sin(1.7 * i) +
                                  1e-4 * ((i * 7919u) % 101));
}

struct BlockSource : ParameterBasePeriodic
{
    double RF() const { return 0.0; }
    bool isFirst() const { return false; }
    bool isDirect() const { return true; }
};

// A bare single-threaded real transform of n points, out of place, as the library's manual
// shows it.
struct BareTransform
{
    explicit BareTransform(unsigned n) : n(n)
    {
        in.alloc(n);
        out.alloc(n / 2 + 1);
        fillSignal(in.get(), n);
        plan = std::make_unique<PlannerPlan>([this]() -> fftwf_plan {
            return fftwf_plan_dft_r2c_1d(static_cast<int>(this->n), in.get(),
                                         reinterpret_cast<fftwf_complex *>(out.get()), FFTW_ESTIMATE);
        });
    }

    void run()
    {
        fftwf_execute(plan->get());
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }

    unsigned n;
    FFTWbuffer<float> in;
    FFTWbuffer<std::complex<float>> out;
    std::unique_ptr<PlannerPlan> plan;
};

// The numerical path of one buffer: copy into a fresh block buffer, window, FFT, power
// spectrum with MaxHold, slice, dBm, peak search. The block is fresh every run as the processor
// gets it: its source fills a new block, the processor releases it after the transform.
struct SpectrumPath
{
    explicit SpectrumPath(unsigned n) : n(n), logger("", ""), calc(logger), source(n), out(n / 2)
    {
        calc.setSpectrumParams(&params);
        calc.setParameterCalc(calculators);
        fillSignal(source.data(), n);
        calc.setSize(n, source.data());
        calc.setScaledWindow(Hann);
        calc.setDBref(0.05);
        calc.setHoldType(HoldType::MaxHold);
        params.peakThreshold = -60.0;
        calc.config();
        calc.reset();
        BlockSource s;
        s.setDx(dT);
        head.assign(s);
    }

    void run()
    {
        FFTWbuffer<float> buffer;
        buffer.alloc(n);
        std::memcpy(buffer.get(), source.data(), n * sizeof(float));
        calc.setBlockHeader(head);
        calc.calcBlock(std::move(buffer));
        calc.setFrequencyWindow(1, static_cast<int>(n / 2 - 1));
        calc.calcSpectrum(out.data());
        calc.switchScanStep();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }

    unsigned n;
    Logger logger;
    SpectrumParams params;
    std::vector<ParameterCalcBase *> calculators;
    FFTcalc calc;
    std::vector<float> source;
    std::vector<float> out;
    ParameterAligned<float> head;
};

void BM_BareFFTW(benchmark::State &state)
{
    BareTransform bare(static_cast<unsigned>(state.range(0)));
    for (auto _ : state)
        bare.run();
    state.SetItemsProcessed(state.iterations() * bare.n);
}

void BM_SpectrumPath(benchmark::State &state)
{
    SpectrumPath path(static_cast<unsigned>(state.range(0)));
    for (auto _ : state)
        path.run();
    state.SetItemsProcessed(state.iterations() * path.n);
}

// The peak search alone (threshold and excursion) over the path's spectrum in dBm.
void BM_PeakSearch(benchmark::State &state)
{
    SpectrumPath path(static_cast<unsigned>(state.range(0)));
    path.run();
    for (auto _ : state) {
        path.params.peaks.resetAll();
        path.calc.calcPeaks(path.out.data());
        benchmark::ClobberMemory();
    }
}

// The path's time per stage: the copy into a fresh block (the benchmark's own), window and
// transform (calcBlock), and power, hold, dBm and peaks (calcSpectrum).
void BM_SpectrumPathStages(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    SpectrumPath path(static_cast<unsigned>(state.range(0)));
    const unsigned n = path.n;
    Clock::duration copy{};
    Clock::duration transform{};
    Clock::duration spectrum{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        FFTWbuffer<float> buffer;
        buffer.alloc(n);
        std::memcpy(buffer.get(), path.source.data(), n * sizeof(float));
        const auto t1 = Clock::now();
        path.calc.setBlockHeader(path.head);
        path.calc.calcBlock(std::move(buffer));
        const auto t2 = Clock::now();
        path.calc.setFrequencyWindow(1, static_cast<int>(n / 2 - 1));
        path.calc.calcSpectrum(path.out.data());
        path.calc.switchScanStep();
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();
        copy += t1 - t0;
        transform += t2 - t1;
        spectrum += t3 - t2;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["copy_us"] = std::chrono::duration<double, std::micro>(copy).count() / runs;
    state.counters["window_fft_us"] = std::chrono::duration<double, std::micro>(transform).count() / runs;
    state.counters["spectrum_us"] = std::chrono::duration<double, std::micro>(spectrum).count() / runs;
}

// The path and the bare transform in turn, so that both see the same machine load, each timed by
// the process's CPU time (see ProcessCpuClock); "ratio" is
// the path's time over the bare transform's (goal <= 1.2 from 2^15 to 2^24, <= 1.3 below). Each side runs a
// batch of about 8 ms (three runs at least) after one untimed run, so that each finds its own data in the
// caches as when run alone.
void BM_SpectrumPathOverBareFFTW(benchmark::State &state)
{
    using Clock = ProcessCpuClock;
    const unsigned n = static_cast<unsigned>(state.range(0));
    BareTransform bare(n);
    SpectrumPath path(n);
    // At least three runs a side, so that no one disturbed run of the longest decides.
    const unsigned batch = std::max(3u, (1u << 22) / n);
    Clock::duration bareTime{};
    Clock::duration pathTime{};
    const auto timed = [batch](auto &side) {
        side.run();
        const auto t0 = Clock::now();
        for (unsigned k = 0; k < batch; ++k)
            side.run();
        return Clock::now() - t0;
    };
    // The path's plan made (its form measured) before anything is timed: the planner thread's CPU
    // time would count in the bare transform's.
    path.run();
    for (auto _ : state) {
        bareTime += timed(bare);
        pathTime += timed(path);
    }
    const double runs = static_cast<double>(state.iterations()) * batch;
    state.counters["ratio"] =
        std::chrono::duration<double>(pathTime).count() / std::chrono::duration<double>(bareTime).count();
    FFTprocessor sameSize;
    sameSize.setSize(n);
    state.counters["cores"] = usableCores();
    state.counters["plan_threads"] = sameSize.planThreads();
    state.counters["form"] = static_cast<double>(sameSize.form());
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / runs;
    state.counters["path_us"] = std::chrono::duration<double, std::micro>(pathTime).count() / runs;
}

// The windowing pass alone, over the whole table of weights (arg 0) and from the first half of
// weights that mirror about the middle (arg 1), into another array as the in-place transforms
// take the samples; laid out as the quarters in place read them (arg 2) and as the eighths do
// (arg 3), and the eighths' with the sums of the block's mean square (arg 4).
void BM_WindowPass(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const long pass = state.range(1);
    FFTWbuffer<float> x;
    FFTWbuffer<float> w;
    FFTWbuffer<float> y;
    x.alloc(n);
    w.alloc(n);
    y.alloc(n);
    fillSignal(x.get(), n);
    std::fill(w.get(), w.get() + n, 1.0f);
    ScaledWindowInfo<float>::applyWindowHann(n, w.get());
    for (auto _ : state) {
        if (pass == 1)
            mirroredWeights(x.get(), w.get(), n, 0, n / 2 + 1, y.get());
        else if (pass == 2)
            weightedQuarters(x.get(), w.get(), n, 0, n / 4, y.get());
        else if (pass == 3)
            weightedEighths(x.get(), w.get(), n, 0, n / 8, y.get());
        else if (pass == 4) {
            WindowMoments moments;
            windowWithMomentsEighths(x.get(), w.get(), n, 0, n, y.get(), moments);
            benchmark::DoNotOptimize(moments);
        } else
            weightedCopy(Span<const float>(x.get(), n), Span<const float>(w.get(), n),
                         Span<float>(y.get(), n));
        benchmark::DoNotOptimize(y.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n * sizeof(float));
}

// A subscription of the processor benches, its results queued for nobody.
SubscriptionOrder::impl benchOrder(const char *name)
{
    SubscriptionOrder::impl order(name, 0);
    order.setMchain(std::make_shared<actor::Mchain>(4));
    return order;
}

// The settings the processor benches share: the sample period, the display points and the peak
// search.
SettingStateMap processorSettings()
{
    SettingStateMap m;
    m[ChannelSetting("dT", 0)] = SettingState(dT);
    m[ChannelSetting("display_block_size", 0)] = SettingState(8192L);
    m[ChannelSetting("peak_threshold", 0)] = SettingState(-60.0);
    m[ChannelSetting("peak_excurse", 0)] = SettingState(6.0);
    return m;
}

// The whole frequency-domain processor per block, with the spectrum posted to a subscription
// (decimated to 8192 points) and a peak list.
void BM_ProcessorBlock(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    Logger logger("", "");
    FrequencyDomainProcessor fdp({1}, logger);
    SubscriptionOrder::impl spectrum = benchOrder("spectrum");
    spectrum.setHold("MaxHold");
    fdp.subscribe(spectrum);
    fdp.subscribe(benchOrder("peaks"));
    SettingStateMap m = processorSettings();
    m[ChannelSetting("window", 0)] = SettingState(static_cast<long>(Hann));
    m[ChannelSetting("scan_IF", 0)] = SettingState(2e8);
    fdp.setCalcParameters(m);
    fdp.setFrequencyRange(MsgFrequencyRange(0.0, 0.5 / dT, 1, {}));
    std::vector<float> source(n);
    fillSignal(source.data(), n);
    fdp.setSize(n, source.data());
    fdp.config();
    fdp.reset();
    BlockSource s;
    s.setDx(dT);
    for (auto _ : state) {
        ParameterAligned<float> block;
        block.assign(s);
        block.alloc(n);
        std::memcpy(block.get(), source.data(), n * sizeof(float));
        fdp.processBlock(std::move(block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The IQ spectrum of one record of n complex samples (the IQ page's measurement), on every usable
// core as a first result is made: window, the transforms and the passes around them, the
// spectrum decimated to 8192 points and its peaks. The record's copy is not timed.
void BM_IqProcessorBlock(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    Logger logger("", "");
    FrequencyDomainProcessor fdp({1}, logger);
    fdp.setSpectrumInputType(FrequencyDomainProcessor::IQ);
    fdp.subscribe(benchOrder("spectrumIQ"));
    fdp.subscribe(benchOrder("peaks_IQ"));
    fdp.setCalcParameters(processorSettings());
    fdp.setFrequencyRange(MsgFrequencyRange(-0.5 / dT, 0.5 / dT, 1, {}));
    std::vector<std::complex<float>> source(n);
    for (unsigned i = 0; i < n; ++i)
        source[i] = std::polar(1.0f, 0.01f * static_cast<float>(i % 6283));
    std::vector<std::complex<float>> storage(n);
    fdp.setSize(n, reinterpret_cast<float *>(storage.data()));
    fdp.config();
    fdp.reset();
    BlockSource s;
    s.setDx(dT);
    for (auto _ : state) {
        state.PauseTiming();
        ParameterAligned<std::complex<float>> block;
        block.assign(s);
        block.alloc(n);
        std::memcpy(block.get(), source.data(), n * sizeof(std::complex<float>));
        state.ResumeTiming();
        fdp.processBlock(std::move(block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_BareFFTW)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumPath)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
// The real transform alone in one of the forms in place that take their samples laid out (arg 1:
// 5 the quarters, 6 the eighths; realForms.h), the samples copied into the output's storage
// before each run (the copy alone is "copy_ms"). Wall time: the long transforms take the
// library's threads and share their passes.
void BM_TransformInForm(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const unsigned n = static_cast<unsigned>(state.range(0));
    FFTprocessor transform;
    transform.setSize(n, static_cast<RealForm>(state.range(1)));
    FFTWbuffer<std::complex<float>> out;
    out.alloc(n / 2 + 1);
    std::vector<float> samples(n + 2);
    fillSignal(samples.data(), n);
    Clock::duration copy{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(reinterpret_cast<float *>(out.get()), samples.data(), samples.size() * sizeof(float));
        copy += Clock::now() - t0;
        transform.processLaidOut(out.get());
        benchmark::ClobberMemory();
    }
    state.counters["copy_ms"] =
        std::chrono::duration<double, std::milli>(copy).count() / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SpectrumPathOverBareFFTW)
    ->RangeMultiplier(2)
    ->Range(1 << 12, 1 << 24)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumPathStages)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeakSearch)->Arg(4096)->Arg(65536);
BENCHMARK(BM_WindowPass)
    ->ArgsProduct({{1 << 12, 1 << 16, 1 << 20, 1 << 24}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessorBlock)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
// A sweep at full span and RBW 100 Hz.
BENCHMARK(BM_BareFFTW)->Arg(1 << 25)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessorBlock)->Arg(1 << 25)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformInForm)
    ->ArgsProduct({{1 << 16, 1 << 20, 1 << 25, 1 << 26}, {5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The IQ page's record of 2^26 samples.
BENCHMARK(BM_IqProcessorBlock)->Arg(1 << 26)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    addMachineContext();
    addKernelVectorsContext();
    return runBenchmarks(argc, argv);
}
