// Cost of demodulating one measurement: mixing, 9th-order filtering, AM/FM/PM waveforms and
// depth statistics, for real IF input of 65536 and 2^20 samples; and the whole demodulation path
// of a data processor as the engine runs it for a simulator channel: the setting rules' settings,
// every output subscribed, the four spectra and every parameter computed on them made by the
// frequency-domain processors of the real spectrum branch factory. BM_DemodulationPathOverFloor
// runs that path beside its floors, in turn, and prints their ratios (each case in a process of
// its own) and the path's page faults per measurement. The floor is made of parts from outside
// the project: the bench's own bare pass of the library's atan2 and hypot over the measurement's
// samples (what every demodulated sample needs) and bare one-thread transforms of the sizes the
// path makes ("ratio"); beside it, the floor of the project's own demodulation without spectra
// plus the same transforms tells what the spectra add ("ratio_own_demodulation", goal <= 1.3).
// BM_DemodulationPathPeakMemory measures the resident memory the path takes for a record of up
// to 2^25 samples with the modulation page's outputs.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "actor/mchain.h"
#include "benchMain.h"
#include "dataProcessor/demodulation/butterworth.h"
#include "dataProcessor/demodulation/demodulationProcessor.h"
#include "dataProcessor/demodulation/demodulator.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/spectrum/spectrumBranchFactory.h"
#include "engineLogger.h"
#include "instruments/measResult.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/settings/settingGroup.h"
#include "instruments/settingsManager/settingsManager.h"
#include "kernelVectors.h"
#include "machineContext.h"
#include "plannerPlan.h"
#include "processCpuClock.h"
#include "processMemory.h"

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;

// Minor page faults of the process so far: a block taken fresh from the system faults once per
// page on first touch.
long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::vector<float> fmSignal(unsigned n, double dt)
{
    std::vector<float> x(n);
    for (unsigned i = 0; i < n; ++i) {
        const double t = i * dt;
        x[i] = static_cast<float>((1.0 + 0.3 * std::cos(2 * pi * 1e3 * t)) *
                                  std::cos(2 * pi * 1e6 * t + 5.0 * std::sin(2 * pi * 2e3 * t)));
    }
    return x;
}

void BM_Butterworth9TwoChannels(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    ButterworthLPF<TwoChannels, 9> filter;
    filter.setDt(1e-7);
    filter.setCutoff(1e5);
    filter.setup();
    std::vector<float> a(n, 1.0f), b(n, 0.5f);
    float *channels[2] = {a.data(), b.data()};
    for (auto _ : state) {
        filter.process(n, channels);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Butterworth9TwoChannels)->Arg(65536)->Unit(benchmark::kMillisecond);

// One measurement of n real samples, demodulated as one block with all three waveforms and
// depth values taken.
void BM_DemodulatorMeasurement(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const double dt = 1e-7;
    const std::vector<float> x = fmSignal(n, dt);
    Demodulator d;
    d.setPeriod(dt);
    d.setIFbandwidth(1e5);
    d.setCarrierFrequency(1e6);
    d.setCalcAMindex(true);
    d.setCalcFrequencyDeviation(true);
    d.setCalcPhaseDeviation(true);
    d.setFilterTuningSamples(n / 20);
    std::vector<float> am(n), fm(n), pm(n), iq(n);
    for (auto _ : state) {
        d.process(n, x.data());
        d.getIQ(0, iq.data());
        d.getIQ(1, iq.data());
        d.getResult<ModulationType::AM>(am.data());
        d.getResult<ModulationType::FM>(fm.data());
        d.getResult<ModulationType::PM>(pm.data());
        benchmark::DoNotOptimize(d.getAMindex() + d.getFrequencyDeviation() + d.getPhaseDeviation());
        d.finishMeasure();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DemodulatorMeasurement)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The bare pass of the floor: the library's atan2 and hypot of each of the n complex samples
// (interleaved in x), the two functions every demodulated sample needs.
void bareAtan2Hypot(const float *x, unsigned n, float *phase, float *magnitude)
{
    for (unsigned i = 0; i < n; ++i) {
        phase[i] = std::atan2(x[2 * i + 1], x[2 * i]);
        magnitude[i] = std::hypot(x[2 * i + 1], x[2 * i]);
    }
    benchmark::DoNotOptimize(phase);
    benchmark::DoNotOptimize(magnitude);
    benchmark::ClobberMemory();
}

// The reference of the demodulator: that pass over n complex samples.
void BM_BareAtan2Hypot(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    const std::vector<float> x = fmSignal(2 * n, 1e-7);
    std::vector<float> phase(n), magnitude(n);
    for (auto _ : state)
        bareAtan2Hypot(x.data(), n, phase.data(), magnitude.data());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BareAtan2Hypot)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// What the instrument agent sends its data processors for a simulator channel: the processor-
// owned settings of the setting rules with the digitizer attached, and its sampling period.
struct SimulatorSettings
{
    SimulatorSettings() : logger("", "")
    {
        std::unique_ptr<Oscilloscope> sim = Oscilloscope::create("oscSim", logger);
        SettingGroup group;
        SettingsManager manager(&group);
        manager.createSettings();
        manager.setOsc(sim.get());
        map = group.get([&group](const Setting *s) {
            const SettingOwner o = group.getOwner(s->shortName());
            return o == OwnerFixed || o == OwnerProcessing || o == OwnerProcessingRestart ||
                   o == OwnerRulesProcessing;
        });
        dT = sim->dt();
        map[ChannelSetting("dT", 0)] = SettingState(dT);
    }

    double number(const std::string &name) const { return map.get(name, 0).doubleValue; }

    Logger logger;
    SettingStateMap map;
    double dT = 0.0;
};

// Every output of the demodulation road: waveforms, I/Q, variance, depth values, the four
// spectra and every parameter computed on them.
const char *const allOutputs[] = {
    "AM",           "FM",           "PM",           "signal_I",    "signal_Q",   "IQ_variance", "AM_index",
    "FM_deviation", "PM_deviation", "spectrumAM",   "spectrumFM",  "spectrumPM", "spectrumIQ",  "AM_RMS",
    "AMfrequency",  "AM_SINAD",     "AM_THD",       "peaks_AM",    "FM_RMS",     "FMfrequency", "FM_SINAD",
    "FM_THD",       "peaks_FM",     "PM_RMS",       "PMfrequency", "PM_SINAD",   "PM_THD",      "peaks_PM",
    "IQ_RMS",       "IQ_amplitude", "IQ_frequency", "peaks_IQ"};

// The outputs of the modulation page with its default graphs: the demodulated waveforms with
// their depth values, the AM, FM and PM spectra and the parameters read on them.
const char *const modulationPageOutputs[] = {
    "AM",         "FM",         "PM",          "AM_index",    "FM_deviation", "PM_deviation",
    "spectrumAM", "spectrumFM", "spectrumPM",  "AM_RMS",      "AMfrequency",  "AM_SINAD",
    "AM_THD",     "peaks_AM",   "FM_RMS",      "FMfrequency", "FM_SINAD",     "FM_THD",
    "peaks_FM",   "PM_RMS",     "PMfrequency", "PM_SINAD",    "PM_THD",       "peaks_PM"};

// A demodulation processor configured as the data processor configures it for a simulator
// channel, every output (or the given ones) subscribed, and one measurement of direct samples from the
// simulator cut into blocks: 30 % AM of 100 kHz and 2.5 rad PM of 20 kHz on a 0.2 V carrier at the centre
// frequency.
struct PathRig
{
    template <std::size_t N = sizeof allOutputs / sizeof allOutputs[0]>
    PathRig(unsigned measurement, bool spectra, const char *const (&outputs)[N] = allOutputs)
        : logger("", ""),
          processor({1}, logger, spectra ? makeFrequencyDomainBranchFactory() : SpectrumBranchFactory{})
    {
        processor.setOptions(Options{});
        for (const char *name : outputs) {
            auto order = std::make_unique<SubscriptionOrder::impl>(name, 0);
            order->setMchain(std::make_shared<actor::Mchain>(4)); // bounded: old results are dropped
            if (processor.setSubscription(*order))
                orders.push_back(std::move(order));
            else if (spectra)
                missing = name;
        }
        processor.setMeasurementSize(measurement);
        processor.setBlockSizeOut(
            static_cast<unsigned>(settings().map.get("display_block_size", 0).longValue));
        processor.setCalcParameters(settings().map);
        processor.config();
        processor.resetSubscriptions();
    }

    static const SimulatorSettings &settings()
    {
        static const SimulatorSettings s;
        return s;
    }

    static std::vector<MeasResult> blocks(unsigned measurement, unsigned blockSize)
    {
        const double dt = settings().dT;
        const double carrier = settings().number("Fcenter");
        std::vector<MeasResult> all;
        for (unsigned first = 0; first < measurement; first += blockSize) {
            MeasResult block;
            block.alloc(blockSize);
            for (unsigned i = 0; i < blockSize; ++i) {
                const double t = (first + i) * dt;
                block.buffer()[i] =
                    static_cast<float>(0.2 * (1.0 + 0.3 * std::cos(2 * pi * 100e3 * t)) *
                                       std::cos(2 * pi * carrier * t + 2.5 * std::sin(2 * pi * 20e3 * t)));
            }
            block.setDx(dt);
            block.setX0(first * dt);
            block.setChannel({1});
            block.setDirect();
            if (first + blockSize >= measurement)
                block.setLastOscBlock();
            all.push_back(std::move(block));
        }
        return all;
    }

    // True when the measurement completed.
    bool feed(const std::vector<MeasResult> &measurement)
    {
        bool completed = false;
        for (const MeasResult &block : measurement)
            completed = processor.demodulate(block);
        return completed;
    }

    Logger logger;
    DemodulateProcessor processor;
    std::vector<std::unique_ptr<SubscriptionOrder::impl>> orders;
    std::string missing;
};

// One measurement of range(0) samples arriving in blocks of range(1) samples, in steady state;
// range(2) 1 serves the spectra with the real branch factory, 0 serves no spectrum (the
// demodulation processor's own share).
void BM_DemodulationPath(benchmark::State &state)
{
    const unsigned measurement = static_cast<unsigned>(state.range(0));
    const unsigned blockSize = static_cast<unsigned>(state.range(1));
    PathRig rig(measurement, state.range(2) != 0);
    if (!rig.missing.empty()) {
        state.SkipWithError(("not served: " + rig.missing).c_str());
        return;
    }
    const std::vector<MeasResult> blocks = PathRig::blocks(measurement, blockSize);
    // The first measurement sets the processor up (FFT plans, window weights): timed below.
    rig.feed(blocks);
    int completed = 0;
    for (auto _ : state)
        completed += rig.feed(blocks) ? 1 : 0;
    if (completed != static_cast<int>(state.iterations()))
        state.SkipWithError("a measurement did not complete");
    state.SetItemsProcessed(state.iterations() * measurement);
}
BENCHMARK(BM_DemodulationPath)
    ->ArgNames({"measurement", "block", "spectra"})
    ->Args({65536, 65536, 1})
    ->Args({65536, 8192, 1})
    ->Args({65536, 65536, 0})
    ->Args({1 << 20, 1 << 20, 1})
    ->Args({1 << 20, 65536, 1})
    ->Args({1 << 20, 1 << 20, 0})
    ->Unit(benchmark::kMillisecond);

// The transforms the path makes for a measurement of n samples: the AM, FM and PM spectra one
// real transform of n points each, the I/Q spectrum two (FFTcalc transforms complex samples as
// their real and imaginary parts, combined).
constexpr int kPathRealTransforms = 3 + 2;

// Bare one-thread real transforms of n points as the library's manual shows them: out of place,
// planned by estimate.
struct BareRealTransforms
{
    explicit BareRealTransforms(unsigned n)
    {
        input.alloc(n);
        output.alloc(n / 2 + 1);
        const std::vector<float> x = fmSignal(n, 1e-7);
        std::copy(x.begin(), x.end(), input.get());
        plan = std::make_unique<PlannerPlan>([this, n]() -> fftwf_plan {
            return fftwf_plan_dft_r2c_1d(static_cast<int>(n), input.get(),
                                         reinterpret_cast<fftwf_complex *>(output.get()), FFTW_ESTIMATE);
        });
    }

    void run(int count)
    {
        for (int k = 0; k < count; ++k)
            fftwf_execute(plan->get());
        benchmark::DoNotOptimize(output.get());
        benchmark::ClobberMemory();
    }

    FFTWbuffer<float> input;
    FFTWbuffer<std::complex<float>> output;
    std::unique_ptr<PlannerPlan> plan;
};

// The path with its four spectra beside its floors, in turn so that all see the same machine
// load, each timed by the process's CPU time (see ProcessCpuClock). "ratio": the path's time over
// the floor of outside parts, the bare atan2/hypot pass over the measurement's samples and the
// bare transforms the path makes. "ratio_own_demodulation": over the project's own demodulation
// without spectra and the same transforms, what the spectra add (goal <= 1.3). Each side runs a
// batch of about a 2^20-sample measurement's worth after one untimed run.
void BM_DemodulationPathOverFloor(benchmark::State &state)
{
    using Clock = ProcessCpuClock;
    const unsigned measurement = static_cast<unsigned>(state.range(0));
    const unsigned blockSize = static_cast<unsigned>(state.range(1));
    PathRig path(measurement, true);
    PathRig demodulation(measurement, false);
    if (!path.missing.empty()) {
        state.SkipWithError(("not served: " + path.missing).c_str());
        return;
    }
    BareRealTransforms transforms(measurement);
    const std::vector<float> samples = fmSignal(2 * measurement, 1e-7);
    std::vector<float> phase(measurement), magnitude(measurement);
    const std::vector<MeasResult> blocks = PathRig::blocks(measurement, blockSize);
    const unsigned batch = std::max(1u, (1u << 20) / measurement);
    const auto timed = [batch](auto &&run) {
        run();
        const auto t0 = Clock::now();
        for (unsigned k = 0; k < batch; ++k)
            run();
        return Clock::now() - t0;
    };
    Clock::duration pathTime{};
    Clock::duration demodulationTime{};
    Clock::duration bareTime{};
    Clock::duration transformTime{};
    long pathFaults = 0;
    bool completed = true;
    for (auto _ : state) {
        const long faultsBefore = minorPageFaults();
        pathTime += timed([&] { completed &= path.feed(blocks); });
        pathFaults += minorPageFaults() - faultsBefore;
        demodulationTime += timed([&] { completed &= demodulation.feed(blocks); });
        bareTime +=
            timed([&] { bareAtan2Hypot(samples.data(), measurement, phase.data(), magnitude.data()); });
        transformTime += timed([&] { transforms.run(kPathRealTransforms); });
    }
    if (!completed)
        state.SkipWithError("a measurement did not complete");
    const auto ms = [&state, batch](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               (static_cast<double>(state.iterations()) * batch);
    };
    const double floor = ms(bareTime) + ms(transformTime);
    const double ownFloor = ms(demodulationTime) + ms(transformTime);
    state.counters["ratio"] = ms(pathTime) / floor;
    state.counters["ratio_own_demodulation"] = ms(pathTime) / ownFloor;
    state.counters["path_ms"] = ms(pathTime);
    state.counters["floor_ms"] = floor;
    state.counters["atan2_hypot_ms"] = ms(bareTime);
    state.counters["demod_ms"] = ms(demodulationTime);
    state.counters["fft_ms"] = ms(transformTime);
    // Page faults of one measurement of the path (its blocks taken fresh from the system).
    state.counters["path_faults"] =
        static_cast<double>(pathFaults) / (static_cast<double>(state.iterations()) * (batch + 1));
}
BENCHMARK(BM_DemodulationPathOverFloor)
    ->ArgNames({"measurement", "block"})
    ->Args({65536, 65536})
    ->Args({65536, 8192})
    ->Args({1 << 20, 1 << 20})
    ->Args({1 << 20, 65536})
    ->Unit(benchmark::kMillisecond);

// Resident memory of the demodulation path for the modulation page's outputs (waveforms with
// depth values, AM/FM/PM spectra and their parameters): the peak resident growth over two
// measurements (the first one also plans the transforms) above what the process held before
// the processor was made, with the record itself already in memory (it is the acquisition's).
// "x_record" is the peak over the bytes of the record as complex samples (8 per sample, 256 MB
// at 2^25); "retained" is what stays resident between measurements, "storage" the sample
// storage the demodulation processor itself keeps. A third measurement of a short record
// follows: "after_short" is what stays resident then.
void BM_DemodulationPathPeakMemory(benchmark::State &state)
{
    constexpr double megabyte = 1024.0 * 1024.0;
    const unsigned measurement = static_cast<unsigned>(state.range(0));
    const unsigned blockSize = static_cast<unsigned>(state.range(1));
    const std::vector<MeasResult> blocks = PathRig::blocks(measurement, blockSize);
    const unsigned shortSize = 65536;
    const std::vector<MeasResult> shortBlocks = PathRig::blocks(shortSize, shortSize);
    double peak = 0.0;
    double retained = 0.0;
    double afterShort = 0.0;
    double storage = 0.0;
    for (auto _ : state) {
        const double before = residentBytes("VmRSS");
        if (!resetPeakResident()) {
            state.SkipWithError("the peak resident size cannot be reset");
            return;
        }
        auto rig = std::make_unique<PathRig>(measurement, true, modulationPageOutputs);
        if (!rig->missing.empty()) {
            state.SkipWithError(("not served: " + rig->missing).c_str());
            return;
        }
        const bool completed = rig->feed(blocks) && rig->feed(blocks);
        peak = residentBytes("VmHWM") - before;
        retained = residentBytes("VmRSS") - before;
        storage = static_cast<double>(rig->processor.storageBytes());
        rig->processor.setMeasurementSize(shortSize);
        rig->processor.config();
        const bool shortCompleted = rig->feed(shortBlocks);
        afterShort = residentBytes("VmRSS") - before;
        rig.reset();
        if (!completed || !shortCompleted) {
            state.SkipWithError("a measurement did not complete");
            return;
        }
    }
    const double recordBytes = static_cast<double>(measurement) * sizeof(std::complex<float>);
    state.counters["peak_MB"] = peak / megabyte;
    state.counters["x_record"] = peak / recordBytes;
    state.counters["retained_MB"] = retained / megabyte;
    state.counters["storage_MB"] = storage / megabyte;
    state.counters["after_short_MB"] = afterShort / megabyte;
}
BENCHMARK(BM_DemodulationPathPeakMemory)
    ->ArgNames({"measurement", "block"})
    ->Args({1 << 20, 1 << 20})
    ->Args({1 << 25, 1 << 25})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The first measurement after the processor is configured, which also plans the FFTs and
// computes the window weights of the four spectra.
void BM_DemodulationPathFirstMeasurement(benchmark::State &state)
{
    const unsigned measurement = static_cast<unsigned>(state.range(0));
    const std::vector<MeasResult> blocks = PathRig::blocks(measurement, measurement);
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<PathRig>(measurement, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig->feed(blocks));
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DemodulationPathFirstMeasurement)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    addMachineContext();
    addKernelVectorsContext();
    return runBenchmarks(argc, argv);
}
