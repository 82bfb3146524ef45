#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "dataProcessor/demodulation/kernels/signalRuns.h"

using namespace signalAnalyzer;

namespace {

// Samples from a pattern: '.' blank, anything else signal.
std::vector<std::complex<float>> samples(const std::string &pattern)
{
    std::vector<std::complex<float>> z;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        z.emplace_back(pattern[i] == '.' ? 0.0f : 0.5f, pattern[i] == '.' ? 0.0f : -0.25f);
    return z;
}

// The runs read off the pattern sample by sample.
SignalRuns runsOf(const std::string &pattern)
{
    SignalRuns runs;
    for (unsigned i = 0; i < pattern.size();) {
        if (pattern[i] == '.') {
            ++i;
            continue;
        }
        const unsigned start = i;
        while (i < pattern.size() && pattern[i] != '.')
            ++i;
        runs.emplace_back(start, i);
    }
    return runs;
}

SignalRuns scanned(const std::vector<std::complex<float>> &z, unsigned stretch)
{
    SignalRuns runs = {{7, 9}}; // left over from an earlier scan
    SignalRunScan scan(runs);
    const auto n = static_cast<unsigned>(z.size());
    for (unsigned from = 0; from < n; from += stretch)
        scan.scan(z.data(), from, std::min(n, from + stretch));
    scan.finish(n);
    return runs;
}

// The runs found stretch by stretch are those of the samples, whatever the stretches: runs that
// cross a stretch or the scan's groups of sixteen, single samples, a signal that starts or ends
// the measurement, a sample of zero in one part only (signal). Stretches of 1, 5, 16, 23 and the
// whole.
TEST(SignalRuns, AScanInStretchesFindsTheRunsOfTheSamples)
{
    std::string long1(100, 'x');
    long1.replace(17, 40, std::string(40, '.'));
    std::string alternating;
    for (int i = 0; i < 70; ++i)
        alternating += i % 3 == 0 ? '.' : 'x';
    const std::string patterns[] = {"",
                                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                                    "....................................",
                                    "x...............x...............x",
                                    "..xxxx..xx.x......................xxxxxxxxxxxxxxxxxxxx",
                                    long1,
                                    alternating};
    for (const std::string &pattern : patterns) {
        const auto z = samples(pattern);
        for (unsigned stretch : {1u, 5u, 16u, 23u, 1000u}) {
            SCOPED_TRACE(pattern + " in stretches of " + std::to_string(stretch));
            EXPECT_EQ(scanned(z, stretch), runsOf(pattern));
        }
    }
    // Half a sample of zero carries signal.
    std::vector<std::complex<float>> z(40, {0.0f, 0.0f});
    z[3] = {0.0f, 1.0f};
    z[30] = {1.0f, 0.0f};
    EXPECT_EQ(scanned(z, 16), (SignalRuns{{3, 4}, {30, 31}}));
}

// A mean counts the samples with signal in [from, to) only.
TEST(SignalRuns, AMeanCountsTheSamplesWithSignalInItsRange)
{
    const SignalRuns runs = {{2, 6}, {10, 20}};
    struct
    {
        unsigned from, to, count;
    } cases[] = {{0, 30, 14}, {4, 12, 4}, {6, 10, 0}, {0, 2, 0}, {19, 25, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        EXPECT_EQ(signalCount(runs, c.from, c.to), c.count);
        EXPECT_EQ(meanOfSum(7.0, runs, c.from, c.to), c.count ? 7.0 / c.count : 0.0);
    }
}

} // namespace
