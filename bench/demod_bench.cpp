// Cost of demodulating one measurement: mixing, 9th-order filtering, AM/FM/PM waveforms and
// depth statistics, for real IF input of 65536 and 2^20 samples; and the whole demodulation path
// of a data processor (every output subscribed, the four spectra stood in for by a window and an
// FFT of the measurement each).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dataProcessor/demodulation/butterworth.h"
#include "dataProcessor/demodulation/demodulationProcessor.h"
#include "dataProcessor/demodulation/demodulator.h"
#include "dataProcessor/processing/fft/fftProcessor.h"
#include "dataProcessor/processing/window/scaledWindow.h"
#include "messanger.h"

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;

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

// Stand-in for a frequency-domain processor: Hamming window and FFT of every measurement, or
// nothing at all (to separate the demodulation processor's own conversions).
class FftBranch : public SpectrumBranch
{
public:
    FftBranch(InputType type, bool transform) : _complex(type == IQ), _transform(transform) {}
    void setOptions(const Options &) override {}
    void setDBref(double) override {}
    bool subscribe(const SubscriptionOrder::impl &) override { return false; }
    void setCalcParameters(const SettingStateMap &) override {}
    void setFrequencyRange(const MsgFrequencyRange &) override {}
    void setSize(unsigned n, float *) override
    {
        if (_complex)
            _fft.setSizeComplex(n);
        else
            _fft.setSize(n);
        _out.resize(n);
    }
    void config() override {}
    void reset() override {}
    void processBlock(ParameterAligned<float> &&block) override
    {
        if (!_transform)
            return;
        ScaledWindowInfo<float>::applyWindowHamming(block.size(), block.get());
        _fft.process(block.get(), _out.data());
        benchmark::DoNotOptimize(_out.data());
    }
    void processBlock(ParameterAligned<std::complex<float>> &&block) override
    {
        if (!_transform)
            return;
        ScaledWindowInfo<std::complex<float>>::applyWindowHamming(block.size(), block.get());
        _fft.process(block.get(), _out.data());
        benchmark::DoNotOptimize(_out.data());
    }
    void sendError(const MsgChannelError &) override {}

private:
    bool _complex;
    bool _transform;
    FFTprocessor _fft;
    std::vector<std::complex<float>> _out;
};

SettingStateMap pathSettings(double dt)
{
    SettingStateMap map;
    const auto set = [&map](const std::string &name, double v) { map[ChannelSetting(name, 0)] = SettingState(v); };
    set("dT", dt);
    for (const char *t : {"AM", "FM", "PM", "IQ"}) {
        set(std::string(t) + "_t0", 0.0);
        set(std::string(t) + "_t1", 1.0);
    }
    set("IF_bandwidth", 1e5);
    set("Fcenter", 1e9);
    set("scan_step", 1e7);
    set("scan_IF", 1e6);
    for (const char *f : {"F0", "F1", "AM_f0", "AM_f1", "FM_f0", "FM_f1", "PM_f0", "PM_f1"})
        set(f, 0.0);
    return map;
}

// One measurement of range(0) samples arriving in blocks of range(1) samples. range(2): 0 no
// spectra, 1 the spectra's input signals made but not transformed, 2 windowed and transformed.
void BM_DemodulationPath(benchmark::State &state)
{
    const unsigned measurement = static_cast<unsigned>(state.range(0));
    const unsigned blockSize = static_cast<unsigned>(state.range(1));
    const double dt = 1e-7;
    actor::Environment env;
    Logger logger("", "");
    SpectrumBranchFactory spectra;
    if (state.range(2) != 0)
        spectra = [&state](SpectrumBranch::InputType t, std::vector<int>, Logger &) {
            return std::unique_ptr<SpectrumBranch>(new FftBranch(t, state.range(2) == 2));
        };
    DemodulateProcessor processor({1}, logger, spectra);
    processor.setOptions(Options{});
    processor.setBlockSizeOut(8192);
    std::vector<messanger::Mchain> chains;
    for (const char *name : {"AM", "FM", "PM", "signal_I", "signal_Q", "IQ_variance", "AM_index",
                             "FM_deviation", "PM_deviation"}) {
        SubscriptionOrder::impl order(name, 0);
        chains.push_back(messanger::createMchain(env, 4)); // bounded: old results are dropped
        order.setMchain(chains.back());
        processor.setSubscription(order);
    }
    processor.setMeasurementSize(measurement);
    processor.setCalcParameters(pathSettings(dt));

    const std::vector<float> x = fmSignal(measurement, dt);
    std::vector<MeasResult> blocks;
    for (unsigned first = 0; first < measurement; first += blockSize) {
        MeasResult block;
        block.alloc(blockSize);
        std::copy(x.begin() + first, x.begin() + first + blockSize, block.buffer());
        block.setDx(dt);
        block.setX0(first * dt);
        block.setRF(1e9);
        block.setChannel({1});
        blocks.push_back(std::move(block));
    }
    for (auto _ : state)
        for (const MeasResult &block : blocks)
            benchmark::DoNotOptimize(processor.demodulate(block));
    state.SetItemsProcessed(state.iterations() * measurement);
}
BENCHMARK(BM_DemodulationPath)
    ->ArgNames({"measurement", "block", "spectra"})
    ->Args({65536, 8192, 0})
    ->Args({65536, 8192, 1})
    ->Args({65536, 8192, 2})
    ->Args({65536, 65536, 1})
    ->Args({1 << 20, 65536, 0})
    ->Args({1 << 20, 65536, 1})
    ->Args({1 << 20, 65536, 2})
    ->Args({1 << 20, 1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
