#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "dataProcessor/spectrum/kernels/powerPass.h"

using namespace signalAnalyzer;

namespace {

// Bins of a line at bin `line` over a floor of small values, bin 0 strong (a carrier's 0 Hz).
std::vector<std::complex<float>> someBins(std::size_t n, std::size_t line, float scale)
{
    std::vector<std::complex<float>> bins(n);
    for (std::size_t k = 0; k < n; ++k)
        bins[k] = std::complex<float>(1e-3f * static_cast<float>((k * 7919) % 101),
                                      2e-3f * static_cast<float>(k % 13));
    bins[0] = {50.0f, 0.0f};
    bins[line] = {3.0f * scale, -4.0f * scale};
    return bins;
}

struct Pass
{
    std::vector<float> out;
    std::vector<float> held;
    PowerPass result;
};

// One block through the pass over the given stretches (each starting at a multiple of a run).
Pass run(const std::vector<std::complex<float>> &bins, const std::vector<float> &factors, HoldType hold,
         std::vector<float> held, bool decibels, const std::vector<std::size_t> &cuts)
{
    Pass p;
    p.out.assign(bins.size(), -1.0f);
    p.held = std::move(held);
    PowerPassBins b;
    b.bins = Span<const std::complex<float>>(bins.data(), bins.size());
    b.gain = 0.5f;
    b.floor = 1e-9f;
    b.factors = Span<const float>(factors.data(), factors.size());
    b.hold = hold;
    b.held = Span<float>(p.held.data(), p.held.size());
    b.out = Span<float>(p.out.data(), p.out.size());
    b.decibels = decibels;
    b.level = -3.0f;
    std::size_t from = 0;
    for (const std::size_t to : cuts) {
        powerPassStretch(b, from, to, p.result);
        from = to;
    }
    finishPowerPass(b, p.result);
    return p;
}

// Every bin's power (|bin|^2 gain, not below the floor, times its calibration factor and again not
// below the floor, combined with the held value by the hold), its decibels above the level, the
// total power and the first strongest bin after bin 0 with bin 1's power, against the same
// written out in double; for every hold, with and without calibration. Over stretches of whole
// runs the pass gives what one call over the slice gives, bit for bit.
TEST(PowerPass, GivesTheDirectQuantitiesOverAnyStretches)
{
    const std::size_t n = 3 * PowerPass::run + 77;
    const std::size_t line = 2 * PowerPass::run + 5;
    const auto bins = someBins(n, line, 1.0f);
    std::vector<float> factors(n);
    for (std::size_t k = 0; k < n; ++k)
        factors[k] = 0.5f + 0.001f * static_cast<float>(k % 700);
    std::vector<float> before(n);
    for (std::size_t k = 0; k < n; ++k)
        before[k] = 1e-6f * static_cast<float>(k % 37);
    before[line] = 100.0f; // a held line stronger than the block's
    for (const HoldType hold : {HoldType::Sample, HoldType::MaxHold, HoldType::MinHold, HoldType::AvgHold})
        for (const bool calibrated : {false, true})
            for (const bool decibels : {false, true}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(hold)) + (calibrated ? " calibrated" : "") +
                             (decibels ? " dB" : ""));
                const std::vector<float> noFactors;
                const std::vector<float> &f = calibrated ? factors : noFactors;
                const std::vector<float> held = hold == HoldType::Sample ? std::vector<float>() : before;
                const Pass whole = run(bins, f, hold, held, decibels, {n});
                double total = 0.0;
                double largest = 0.0;
                std::size_t at = 0;
                for (std::size_t k = 0; k < n; ++k) {
                    double v = std::max(0.5 * std::norm(std::complex<double>(bins[k])), 1e-9);
                    if (calibrated)
                        v = std::max(v * factors[k], 1e-9);
                    if (hold == HoldType::MaxHold)
                        v = std::max<double>(v, before[k]);
                    else if (hold == HoldType::MinHold)
                        v = std::min<double>(v, before[k]);
                    else if (hold == HoldType::AvgHold)
                        v = 0.9 * before[k] + 0.1 * v;
                    total += v;
                    if (k > 0 && v > largest * (1.0 + 1e-6)) {
                        largest = v;
                        at = k;
                    }
                    // Decibels of values below the smallest normal float read as of that float.
                    const double shown = decibels ? 10.0 * std::log10(std::max<double>(v, FLT_MIN)) - 3.0 : v;
                    ASSERT_NEAR(whole.out[k], shown, decibels ? 1e-4 : v * 1e-6) << "bin " << k;
                    if (hold != HoldType::Sample) {
                        ASSERT_NEAR(whole.held[k], v, v * 1e-6) << "bin " << k;
                    }
                }
                EXPECT_NEAR(whole.result.total, total, total * 1e-6);
                EXPECT_EQ(whole.result.at, at);
                EXPECT_NEAR(whole.result.largest, largest, largest * 1e-6);
                const Pass pieces =
                    run(bins, f, hold, held, decibels, {PowerPass::run, 2 * PowerPass::run, n});
                EXPECT_EQ(pieces.out, whole.out);
                EXPECT_EQ(pieces.held, whole.held);
                EXPECT_EQ(pieces.result.total, whole.result.total);
                EXPECT_EQ(pieces.result.at, whole.result.at);
                EXPECT_EQ(pieces.result.largest, whole.result.largest);
                EXPECT_EQ(pieces.result.second, whole.result.second);
            }
}

// Bin 0 never counts as the strongest, however strong; a silent block has every bin at the floor
// and the strongest after bin 0 is bin 1, the first of equals; bin 1's power is kept apart.
TEST(PowerPass, BinZeroIsNeverTheStrongestAndEqualsGoToTheFirst)
{
    const std::size_t n = 1000;
    std::vector<std::complex<float>> silent(n);
    const Pass quiet = run(silent, {}, HoldType::Sample, {}, false, {n});
    EXPECT_EQ(quiet.result.at, 1u);
    EXPECT_EQ(quiet.result.largest, 1e-9f);
    EXPECT_EQ(quiet.result.second, 1e-9f);
    EXPECT_EQ(quiet.out[999], 1e-9f);

    auto bins = someBins(n, 700, 1.0f);
    bins[900] = bins[700];
    const Pass twice = run(bins, {}, HoldType::Sample, {}, true, {512, n});
    EXPECT_EQ(twice.result.at, 700u);
    EXPECT_EQ(twice.result.second,
              (bins[1].real() * bins[1].real() + bins[1].imag() * bins[1].imag()) * 0.5f);
}

// An infinite or NaN bin reads as itself in decibels, whichever run holds it, and every other bin
// reads as it does in a block without it, bit for bit.
TEST(PowerPass, AnInfiniteOrNaNBinPassesThroughTheDecibels)
{
    const std::size_t n = 3 * PowerPass::run + 77;
    const auto bins = someBins(n, 700, 1.0f);
    const Pass clean = run(bins, {}, HoldType::Sample, {}, true, {n});
    for (const std::size_t at : {std::size_t{5}, PowerPass::run + 5, 3 * PowerPass::run + 10})
        for (const float bad : {INFINITY, std::nanf("")}) {
            SCOPED_TRACE("bin " + std::to_string(at) + " " + std::to_string(bad));
            auto withBad = bins;
            withBad[at] = {bad, 0.0f};
            const Pass p = run(withBad, {}, HoldType::Sample, {}, true, {n});
            for (std::size_t k = 0; k < n; ++k) {
                if (k == at) {
                    if (std::isnan(bad))
                        EXPECT_TRUE(std::isnan(p.out[k]));
                    else
                        EXPECT_EQ(p.out[k], INFINITY);
                } else {
                    ASSERT_EQ(p.out[k], clean.out[k]) << "bin " << k;
                }
            }
        }
}

} // namespace
