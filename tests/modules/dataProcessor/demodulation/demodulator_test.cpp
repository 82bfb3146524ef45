#include "dataProcessor/demodulation/demodulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <new>
#include <vector>

#include "exceptions.h"

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double dt = 1e-6;     // 1 MHz sampling
constexpr double carrier = 1e5; // IF carrier
constexpr unsigned block = 4096;

// Real IF samples of a carrier with envelope env(t) and phase deviation ph(t).
std::vector<float> ifSignal(unsigned first, unsigned n, const std::function<double(double)> &env,
                            const std::function<double(double)> &ph)
{
    std::vector<float> x(n);
    for (unsigned i = 0; i < n; ++i) {
        const double t = (first + i) * dt;
        x[i] = static_cast<float>(env(t) * std::cos(2.0 * pi * carrier * t + ph(t)));
    }
    return x;
}

Demodulator readyDemodulator(double ifBandwidth)
{
    Demodulator d;
    d.setPeriod(dt);
    d.setIFbandwidth(ifBandwidth);
    d.setCarrierFrequency(carrier);
    d.setFilterTuningSamples(2048);
    d.setCalcAMindex(true);
    d.setCalcFrequencyDeviation(true);
    d.setCalcPhaseDeviation(true);
    return d;
}

// Feeds `blocks` blocks of the signal and takes every waveform; returns the waveforms of the last
// block (AM, FM, PM).
std::vector<std::vector<float>> run(Demodulator &d, unsigned blocks, const std::function<double(double)> &env,
                                    const std::function<double(double)> &ph)
{
    std::vector<std::vector<float>> out(3, std::vector<float>(block));
    for (unsigned b = 0; b < blocks; ++b) {
        const std::vector<float> x = ifSignal(b * block, block, env, ph);
        d.process(block, x.data());
        d.getResult<ModulationType::AM>(out[0].data());
        d.getResult<ModulationType::FM>(out[1].data());
        d.getResult<ModulationType::PM>(out[2].data());
    }
    return out;
}

const auto unitEnvelope = [](double) { return 1.0; };
const auto noPhase = [](double) { return 0.0; };

} // namespace

TEST(Demodulator, CarrierGivesItsAmplitudeAndNoModulation)
{
    Demodulator d = readyDemodulator(2e4);
    const auto out = run(
        d, 6, [](double) { return 0.8; }, noPhase);
    for (unsigned i = 0; i < block; i += 97)
        ASSERT_NEAR(2.0 * std::abs(d.resultIQ()[i]), 0.8, 1e-4) << i;
    EXPECT_NEAR(d.getAMindex(), 0.0, 0.01);
    EXPECT_NEAR(d.getFrequencyDeviation(), 0.0, 1.0);
    EXPECT_NEAR(d.getPhaseDeviation(), 0.0, 1e-3);
    // The AM waveform is centred on its mid-range, the FM waveform sits near 0 Hz.
    EXPECT_NEAR(out[0][100], 0.0f, 1e-4);
    EXPECT_NEAR(out[1][100], 0.0f, 1.0);
}

TEST(Demodulator, AmIndexOfKnownModulation)
{
    for (double m : {0.3, 0.5, 0.8}) {
        Demodulator d = readyDemodulator(2e4);
        run(
            d, 8, [m](double t) { return 1.0 + m * std::cos(2.0 * pi * 1e3 * t); }, noPhase);
        EXPECT_NEAR(d.getAMindex(), 100.0 * m, 0.02) << m;
    }
}

TEST(Demodulator, FmDeviationOfKnownModulation)
{
    for (double dev : {1e3, 1e4}) {
        Demodulator d = readyDemodulator(5e4);
        const double fm = 1e3;
        const auto out =
            run(d, 8, unitEnvelope, [dev, fm](double t) { return dev / fm * std::sin(2.0 * pi * fm * t); });
        // The central difference reads sin(w dt) / (w dt) low: 0.07 % at 10 kHz and 1 MHz.
        EXPECT_NEAR(d.getFrequencyDeviation(), dev, dev * 1e-3) << dev;
        // The waveform follows dev * cos(2 pi fm t), delayed by the filter.
        float lo = 1e9f, hi = -1e9f;
        for (float v : out[1]) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_NEAR(hi, dev, dev * 2e-3);
        EXPECT_NEAR(lo, -dev, dev * 2e-3);
    }
}

TEST(Demodulator, PmDeviationOfKnownModulationInEachUnit)
{
    struct Case
    {
        PhaseUnit unit;
        double expected;
    };
    for (const Case &c : {Case{PhaseUnit::radian, 1.0}, Case{PhaseUnit::degree, 57.29577951308232}}) {
        Demodulator d = readyDemodulator(2e4);
        d.setPhaseUnit(c.unit);
        const auto out = run(d, 8, unitEnvelope, [](double t) { return std::sin(2.0 * pi * 1e3 * t); });
        EXPECT_NEAR(d.getPhaseDeviation(), c.expected, c.expected * 1e-3);
        float lo = 1e9f, hi = -1e9f;
        for (float v : out[2]) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // The PM waveform is centred: it swings between -deviation and +deviation.
        EXPECT_NEAR(hi, c.expected, c.expected * 2e-3);
        EXPECT_NEAR(lo, -c.expected, c.expected * 2e-3);
    }
}

TEST(Demodulator, ComplexToneIsTakenUnfilteredFromTheFirstBlock)
{
    Demodulator d;
    d.setPeriod(dt);
    d.setFilterTuningSamples(0);
    d.setCalcFrequencyDeviation(true);
    const double f = 2.5e4;
    const double a = 0.6;
    std::vector<std::complex<float>> z(block);
    for (unsigned i = 0; i < block; ++i)
        z[i] = std::complex<float>(std::polar(a, 2.0 * pi * f * dt * i));
    d.setIQ(block, z.data());

    std::vector<float> i0(block), q0(block), am(block), fm(block);
    d.getIQ(0, i0.data());
    d.getIQ(1, q0.data());
    for (unsigned i = 0; i < block; ++i) {
        ASSERT_EQ(i0[i], z[i].real());
        ASSERT_EQ(q0[i], z[i].imag());
    }
    ASSERT_TRUE(d.getResult<ModulationType::AM>(am.data()));
    ASSERT_TRUE(d.getResult<ModulationType::FM>(fm.data()));
    const double w = 2.0 * pi * f * dt;
    for (unsigned i = 0; i < block; i += 101)
        ASSERT_NEAR(fm[i], f * std::sin(w) / w, 0.5) << i; // central-difference bias
    EXPECT_NEAR(am[7], 0.0f, 1e-5);                        // constant envelope, centred
    EXPECT_NEAR(d.getFrequencyDeviation(), 0.0, 1.0);
}

TEST(Demodulator, SettlingSamplesSuppressWaveforms)
{
    Demodulator d;
    d.setPeriod(dt);
    d.setIFbandwidth(2e4);
    d.setCarrierFrequency(carrier);
    ASSERT_EQ(d.filterTuningSamples(), 1024u);
    const unsigned n = 1024;
    std::vector<float> am(n), fm(n), pm(n);
    const std::vector<float> x = ifSignal(0, n, unitEnvelope, noPhase);

    d.process(n, x.data());
    EXPECT_FALSE(d.getResult<ModulationType::AM>(am.data()));
    EXPECT_FALSE(d.getResult<ModulationType::FM>(fm.data())); // start 1023 > 1
    EXPECT_FALSE(d.getResult<ModulationType::PM>(pm.data()));
    d.process(n, x.data());
    EXPECT_TRUE(d.getResult<ModulationType::AM>(am.data()));
    EXPECT_TRUE(d.getResult<ModulationType::FM>(fm.data()));
    EXPECT_TRUE(d.getResult<ModulationType::PM>(pm.data()));

    d.finishMeasure();
    d.process(n, x.data());
    EXPECT_FALSE(d.getResult<ModulationType::AM>(am.data()));

    d.setFilterTuningSamples(0);
    d.finishMeasure();
    d.process(n, x.data());
    EXPECT_TRUE(d.getResult<ModulationType::AM>(am.data()));
    EXPECT_TRUE(d.getResult<ModulationType::FM>(fm.data()));
}

// A block that ends the filter's settling gives the waveform of its settled part, and the
// depth values read the same whether or not the waveforms were taken.
TEST(Demodulator, BlockEndingTheSettlingGivesItsSettledPart)
{
    const auto env = [](double t) { return 1.0 + 0.3 * std::cos(2.0 * pi * 1e3 * t); };
    const auto ph = [](double t) { return 0.8 * std::sin(2.0 * pi * 1e3 * t); };
    const std::vector<float> x = ifSignal(0, block, env, ph);
    Demodulator withWaveforms = readyDemodulator(2e4);
    Demodulator alone = readyDemodulator(2e4);
    withWaveforms.process(block, x.data());
    alone.process(block, x.data());
    std::vector<float> am(block, -99.0f), fm(block, -99.0f), pm(block, -99.0f);
    ASSERT_TRUE(withWaveforms.getResult<ModulationType::AM>(am.data()));
    EXPECT_EQ(withWaveforms.waveformStart(), 2048u);
    ASSERT_TRUE(withWaveforms.getResult<ModulationType::FM>(fm.data()));
    EXPECT_EQ(withWaveforms.waveformStart(), 2048u);
    ASSERT_TRUE(withWaveforms.getResult<ModulationType::PM>(pm.data()));
    EXPECT_EQ(withWaveforms.waveformStart(), 2048u);
    // The settled part (two periods of the modulation) swings as the modulation does: by
    // 0.3 of the carrier's envelope, 0.8 rad * 1 kHz of frequency and 0.8 rad of phase.
    const struct
    {
        const std::vector<float> &waveform;
        double peak;
    } swings[] = {{am, 0.3}, {fm, 800.0}, {pm, 0.8}};
    for (const auto &w : swings) {
        const auto range = std::minmax_element(w.waveform.begin() + 2048, w.waveform.end());
        EXPECT_NEAR(*range.second - *range.first, 2.0 * w.peak, 0.1 * w.peak);
        EXPECT_NEAR(*range.second + *range.first, 0.0, 0.1 * w.peak); // centred
    }
    withWaveforms.takePendingStatistics();
    alone.takePendingStatistics();
    EXPECT_DOUBLE_EQ(withWaveforms.getAMindex(), alone.getAMindex());
    EXPECT_DOUBLE_EQ(withWaveforms.getFrequencyDeviation(), alone.getFrequencyDeviation());
    EXPECT_DOUBLE_EQ(withWaveforms.getPhaseDeviation(), alone.getPhaseDeviation());
}

TEST(Demodulator, TuningSampleFloor)
{
    Demodulator d;
    d.setFilterTuningSamples(0);
    EXPECT_EQ(d.filterTuningSamples(), 0u);
    d.setFilterTuningSamples(3);
    EXPECT_EQ(d.filterTuningSamples(), 10u);
    d.setFilterTuningSamples(500);
    EXPECT_EQ(d.filterTuningSamples(), 500u);
}

// A record of one block whose twentieth is shorter than the filter's ring-down: the ringing of
// its start read as modulation, so that its depth values depended on where the record met the
// signal (FM deviation up to 5 % high). The settling now lasts the ring-down (10.6 / cutoff,
// 528 samples at 20 kHz and 1 MHz sampling), up to half the record, wherever the record starts.
TEST(Demodulator, AShortRecordsDepthsLeaveTheFiltersRingingOut)
{
    const double fm = 2e3; // eight periods in the record
    const double deviation = 5e3;
    const double depth = 0.3;
    double worstFm = 0.0;
    double worstAm = 0.0;
    for (int start = 0; start < 16; ++start) {
        const double phi = 2.0 * pi * start / 16.0;
        Demodulator d = readyDemodulator(2e4);
        d.setFilterTuningSamples(block / 20, block);
        d.finishMeasure(); // a measurement starts
        EXPECT_EQ(d.filterTuningSamples(), d.ringDownSamples());
        run(
            d, 1, [&](double t) { return 1.0 + depth * std::cos(2.0 * pi * fm * t + phi); },
            [&](double t) { return deviation / fm * std::sin(2.0 * pi * fm * t + phi); });
        worstFm = std::max(worstFm, std::fabs(d.getFrequencyDeviation() - deviation));
        worstAm = std::max(worstAm, std::fabs(d.getAMindex() - 100.0 * depth));
    }
    EXPECT_NEAR(readyDemodulator(2e4).ringDownSamples(), 528, 1);
    EXPECT_LT(worstFm, 0.002 * deviation);
    EXPECT_LT(worstAm, 0.002 * 100.0 * depth);

    // Half the record at most; without a record, what was asked.
    Demodulator d = readyDemodulator(2e4);
    d.setFilterTuningSamples(20, 800);
    EXPECT_EQ(d.filterTuningSamples(), 400u);
    d.setFilterTuningSamples(20);
    EXPECT_EQ(d.filterTuningSamples(), 20u);
}

TEST(Demodulator, BandwidthChangeClearsOnlyWhenNew)
{
    Demodulator d = readyDemodulator(2e4);
    std::vector<float> x = ifSignal(0, block, unitEnvelope, noPhase);
    d.process(block, x.data());
    d.process(block, x.data());
    ASSERT_EQ(d.sampleCount(), block);
    ASSERT_TRUE(d.hasData()); // statistics of the first block were taken by the second

    d.setIFbandwidth(2e4);
    EXPECT_EQ(d.size(), block);
    EXPECT_TRUE(d.hasData());

    d.setIFbandwidth(3e4);
    EXPECT_EQ(d.size(), 0u);
    EXPECT_EQ(d.sampleCount(), 0u);
    EXPECT_FALSE(d.hasData());
}

TEST(Demodulator, IgnoresBlocksWhileNotReadyOrTooShort)
{
    Demodulator d;
    const std::vector<float> x(16, 1.0f);
    d.process(16, x.data());
    EXPECT_EQ(d.sampleCount(), 0u);
    d.setPeriod(dt);
    d.process(1, x.data());
    EXPECT_EQ(d.sampleCount(), 0u);
    d.process(16, x.data());
    EXPECT_EQ(d.sampleCount(), 16u);
    // A shorter block keeps the buffer's length; the count limits the loops.
    d.process(8, x.data());
    EXPECT_EQ(d.sampleCount(), 8u);
    EXPECT_EQ(d.size(), 16u);
}

TEST(Demodulator, BandwidthAtOrAboveNyquistIsClampedAndStaysFinite)
{
    Demodulator d;
    d.setPeriod(dt);
    d.setIFbandwidth(2e6); // twice the sample rate
    d.setCarrierFrequency(carrier);
    EXPECT_DOUBLE_EQ(d.filterCutoff(), 0.45e6);
    const std::vector<float> x = ifSignal(0, block, unitEnvelope, noPhase);
    d.process(block, x.data());
    for (const auto &z : d.resultIQ())
        ASSERT_TRUE(std::isfinite(z.real()) && std::isfinite(z.imag()));
}

TEST(Demodulator, Failures)
{
    Demodulator d;
    d.setPeriod(dt);
    std::vector<float> out(16);
    EXPECT_THROW(d.getIQ(2, out.data()), InvParameterException);
    EXPECT_THROW(d.getIQ(0, nullptr), std::bad_alloc);
    EXPECT_THROW(d.getResult<ModulationType::AM>(nullptr), std::bad_alloc);
    EXPECT_THROW(d.getResult<ModulationType::FM>(nullptr), std::bad_alloc);
    EXPECT_THROW(d.getResult<ModulationType::PM>(nullptr), std::bad_alloc);
    EXPECT_THROW(d.getModulationDepth<ModulationType::AM>(), InvObjectException);
    EXPECT_THROW(d.getModulationDepth<ModulationType::FM>(), InvObjectException);
    EXPECT_THROW(d.getModulationDepth<ModulationType::PM>(), InvObjectException);
    try {
        d.getAMindex();
    } catch (const InvObjectException &e) {
        EXPECT_EQ(e.object(), "_calcAMindex");
    }
}

TEST(Demodulator, ZeroShiftRemovesTheMean)
{
    Demodulator d;
    d.setPeriod(dt);
    std::vector<float> x = {1, 2, 3, 4, 5, 6};
    d.process(6, x.data());
    std::vector<float> v = {1, 2, 3, 4, 5, 6};
    d.zeroShift(v.data());
    EXPECT_FLOAT_EQ(v[0], -2.5f);
    EXPECT_FLOAT_EQ(v[5], 2.5f);
}

// The phases of the PM path agree with atan2 in double rounded to float: exactly on the axes and
// signed zeros, within one float step (and rarely differing at all) everywhere else, including
// the boundaries of the internal angle reduction and magnitudes from tiny to large.
TEST(Demodulator, PhasesAgreeWithAtan2)
{
    std::vector<std::complex<float>> z = {{0.0f, 0.0f},  {-0.0f, 0.0f},  {0.0f, -0.0f},    {-0.0f, -0.0f},
                                          {1.0f, 0.0f},  {-1.0f, 0.0f},  {1.0f, -0.0f},    {-1.0f, -0.0f},
                                          {0.0f, 2.0f},  {0.0f, -2.0f},  {-0.0f, 3.0f},    {1.0f, 1.0f},
                                          {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1e-30f, 1e-38f}, {3e38f, -1e-3f}};
    const std::size_t exact = z.size();
    const double pi = 3.14159265358979323846;
    for (int k = 0; k <= 64; ++k) // around every reduction boundary (multiples of pi / 32)
        for (const double d : {-1e-9, 0.0, 1e-9})
            z.emplace_back(static_cast<float>(std::cos(k * pi / 32 + d)),
                           static_cast<float>(std::sin(k * pi / 32 + d)));
    unsigned seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    for (int i = 0; i < 100000; ++i) {
        const float scale = std::pow(10.0f, 6.0f * next());
        z.emplace_back(scale * next(), scale * next());
    }
    std::vector<float> out(z.size());
    phasesOf(static_cast<unsigned>(z.size()), z.data(), out.data());
    unsigned differing = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        const float expected = static_cast<float>(
            std::atan2(static_cast<double>(z[i].imag()), static_cast<double>(z[i].real())));
        if (i < exact) {
            EXPECT_EQ(out[i], expected) << i;
            EXPECT_EQ(std::signbit(out[i]), std::signbit(expected)) << i;
            continue;
        }
        EXPECT_LE(std::fabs(out[i] - expected),
                  std::nextafter(std::fabs(expected), 10.0f) - std::fabs(expected))
            << i;
        differing += out[i] != expected ? 1u : 0u;
    }
    EXPECT_LT(differing, z.size() / 1000) << differing;
}

// Waveforms and depth values of complex input against their definitions computed in double:
// envelope 2 |z|, the central-difference frequency, and the unwrapped phase (which here crosses
// +-pi), over blocks whose length is no multiple of a vector and a settling that ends inside one.
TEST(Demodulator, WaveformsAndDepthsFollowTheirDefinitions)
{
    const unsigned n = 1003;
    const unsigned blocks = 10;
    const unsigned settling = 1500;
    const double fm = 100.0;
    const auto envelope = [](double t) { return 1.0 + 0.4 * std::cos(2.0 * pi * 300.0 * t); };
    const auto phase = [fm](double t) { return 2.0 + 2.5 * std::sin(2.0 * pi * fm * t); };
    Demodulator d;
    d.setPeriod(dt);
    d.setFilterTuningSamples(settling);
    d.setCalcAMindex(true);
    d.setCalcFrequencyDeviation(true);
    d.setCalcPhaseDeviation(true);
    double amLo = 1e300, amHi = -1e300, fmLo = 1e300, fmHi = -1e300, pmLo = 1e300, pmHi = -1e300;
    double unwrapped = 0.0, lastPhase = 0.0;
    for (unsigned b = 0; b < blocks; ++b) {
        std::vector<std::complex<float>> z(n);
        for (unsigned i = 0; i < n; ++i) {
            const double t = (b * n + i) * dt;
            z[i] = std::polar(static_cast<float>(envelope(t)), static_cast<float>(phase(t)));
        }
        d.setIQ(n, z.data());
        std::vector<float> am(n), fmOut(n), pm(n);
        d.getResult<ModulationType::AM>(am.data());
        d.getResult<ModulationType::FM>(fmOut.data());
        d.getResult<ModulationType::PM>(pm.data());
        const auto re = [&z](unsigned i) { return static_cast<double>(z[i].real()); };
        const auto im = [&z](unsigned i) { return static_cast<double>(z[i].imag()); };
        double amOffset = 0.0, pmOffset = 0.0;
        for (unsigned i = 0; i < n; ++i) {
            const unsigned global = b * n + i;
            const double a = 2.0 * std::hypot(re(i), im(i));
            const double p0 = std::atan2(im(i), re(i));
            double step = p0 - lastPhase;
            step -= 2.0 * pi * std::round(step / (2.0 * pi));
            unwrapped = global == 0 ? p0 : unwrapped + step;
            lastPhase = p0;
            if (global < settling)
                continue;
            const bool firstSettled = i == 0 || global == settling;
            if (firstSettled) {
                amOffset = am[i] - a;
                pmOffset = pm[i] - unwrapped;
            }
            ASSERT_NEAR(am[i] - a, amOffset, 1e-5) << global;
            ASSERT_NEAR(pm[i] - unwrapped, pmOffset, 1e-5) << global;
            amLo = std::min(amLo, a);
            amHi = std::max(amHi, a);
            pmLo = std::min(pmLo, unwrapped);
            pmHi = std::max(pmHi, unwrapped);
            // The frequency needs both neighbours in the block; the settling of the first block
            // runs to its last sample, which has no successor, so it ends one sample later.
            if (i == 0 || i + 1 == n || global == settling)
                continue;
            const double num = re(i) * (im(i + 1) - im(i - 1)) - im(i) * (re(i + 1) - re(i - 1));
            const double f = num / (re(i) * re(i) + im(i) * im(i)) / (2.0 * pi * 2.0 * dt);
            ASSERT_NEAR(fmOut[i], f, 0.05) << global;
            fmLo = std::min(fmLo, f);
            fmHi = std::max(fmHi, f);
        }
    }
    ASSERT_GT(pmHi, pi); // the phase did cross half a turn
    EXPECT_NEAR(d.getAMindex(), (amHi - amLo) * 50.0 / ((amHi + amLo) / 2.0), 1e-4);
    EXPECT_NEAR(d.getFrequencyDeviation(), (fmHi - fmLo) / 2.0, 0.05);
    EXPECT_NEAR(d.getPhaseDeviation(), (pmHi - pmLo) / 2.0, 1e-5);
}

// Samples (and phases) put into the caller's storage change no result: every waveform, I/Q
// component and depth value is that of a demodulator with its own buffers, and the storage holds
// what those buffers hold. Blocks of several pieces of the PM statistics; without the caller's
// phases the PM waveform and statistics are taken piecewise, the reference takes them whole.
TEST(Demodulator, CallersStorageGivesTheSameResults)
{
    struct Case
    {
        bool waveforms;
        bool phases;
    };
    const auto env = [](double t) { return 1.0 + 0.3 * std::cos(2 * pi * 1e3 * t); };
    const auto ph = [](double t) { return 4.0 * std::sin(2 * pi * 2e3 * t); };
    const unsigned n = 3 * block + 100;
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "waveforms " << c.waveforms << ", phases " << c.phases);
        Demodulator own = readyDemodulator(2e4);
        Demodulator placed = readyDemodulator(2e4);
        std::vector<std::complex<float>> samples(n);
        std::vector<float> phases(n);
        DemodulatorBlockStorage storage;
        storage.samples = samples.data();
        storage.phases = c.phases ? phases.data() : nullptr;
        for (unsigned b = 0; b < 3; ++b) {
            const std::vector<float> x = ifSignal(b * n, n, env, ph);
            own.process(n, x.data());
            placed.process(n, x.data(), storage);
            const std::vector<float> ownPhases(own.phases(), own.phases() + n);
            ASSERT_TRUE(std::equal(samples.begin(), samples.end(), own.resultIQ().begin()));
            if (c.phases) {
                EXPECT_EQ(std::vector<float>(placed.phases(), placed.phases() + n), ownPhases);
            }
            for (int k = 0; k < 2; ++k) {
                std::vector<float> a(n), p(n);
                own.getIQ(k, a.data());
                placed.getIQ(k, p.data());
                EXPECT_EQ(a, p) << "IQ " << k;
            }
            if (!c.waveforms)
                continue;
            std::vector<std::vector<float>> a(3, std::vector<float>(n)), p(3, std::vector<float>(n));
            own.getResult<ModulationType::AM>(a[0].data());
            placed.getResult<ModulationType::AM>(p[0].data());
            own.getResult<ModulationType::FM>(a[1].data());
            placed.getResult<ModulationType::FM>(p[1].data());
            own.getResult<ModulationType::PM>(a[2].data());
            placed.getResult<ModulationType::PM>(p[2].data());
            const unsigned start = placed.waveformStart();
            for (int t = 0; t < 3; ++t)
                EXPECT_TRUE(std::equal(a[t].begin() + start, a[t].end(), p[t].begin() + start)) << t;
        }
        own.takePendingStatistics();
        placed.takePendingStatistics();
        EXPECT_EQ(own.getAMindex(), placed.getAMindex());
        EXPECT_EQ(own.getFrequencyDeviation(), placed.getFrequencyDeviation());
        EXPECT_EQ(own.getPhaseDeviation(), placed.getPhaseDeviation());
        EXPECT_GT(own.getPhaseDeviation(), 3.0);
    }
}

// Released storage is freed; the state stays: the blocks that follow give what they give after
// a demodulator that kept its buffers.
TEST(Demodulator, ReleasedStorageIsFreedAndTheStateKept)
{
    const auto env = [](double t) { return 1.0 + 0.5 * std::cos(2 * pi * 1e3 * t); };
    const auto ph = [](double t) { return 2.0 * std::sin(2 * pi * 1e3 * t); };
    Demodulator kept = readyDemodulator(2e4);
    Demodulator released = readyDemodulator(2e4);
    run(kept, 4, env, ph);
    run(released, 4, env, ph);
    ASSERT_GE(released.storageBytes(), block * sizeof(std::complex<float>));
    released.releaseStorage();
    EXPECT_EQ(released.storageBytes(), 0u);
    kept.takePendingStatistics();
    const std::vector<float> x = ifSignal(4 * block, block / 2, env, ph);
    kept.process(block / 2, x.data());
    released.process(block / 2, x.data());
    std::vector<float> a(block / 2), r(block / 2);
    kept.getResult<ModulationType::PM>(a.data());
    released.getResult<ModulationType::PM>(r.data());
    EXPECT_EQ(a, r);
    kept.takePendingStatistics();
    released.takePendingStatistics();
    EXPECT_EQ(kept.getAMindex(), released.getAMindex());
    EXPECT_EQ(kept.getFrequencyDeviation(), released.getFrequencyDeviation());
    EXPECT_EQ(kept.getPhaseDeviation(), released.getPhaseDeviation());
    EXPECT_LE(released.storageBytes(), block / 2 * (sizeof(std::complex<float>) + sizeof(float)));
}
