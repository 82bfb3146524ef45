// A spectral line read between the samples of its trace: the spectrum of a Blackman-windowed
// tone at any offset from the bins reads the tone's level and frequency, in every level unit.
#include "plots/peakreading.h"
#include "plots/regularplotdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using levelUnits::LevelUnit;

constexpr double pi = 3.141592653589793;
constexpr int samples = 512;
constexpr int toneBin = 40;
constexpr double toneDbm = -6.0;

// The power spectrum (mW, per bin) of a Blackman-windowed tone of toneDbm at toneBin + offset,
// scaled as the engine scales its trace: a tone on a bin reads its level there.
std::vector<double> blackmanSpectrum(double offset)
{
    std::vector<double> window(samples);
    double gain = 0.0;
    for (int n = 0; n < samples; ++n) {
        const double t = 2.0 * pi * n / samples;
        window[n] = 0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2.0 * t);
        gain += window[n];
    }
    const double milliwatts = std::pow(10.0, toneDbm / 10.0);
    std::vector<double> power(2 * toneBin);
    for (int k = 0; k < 2 * toneBin; ++k) {
        std::complex<double> sum = 0.0;
        for (int n = 0; n < samples; ++n)
            sum += window[n] * std::polar(1.0, 2.0 * pi * (toneBin + offset - k) * n / samples);
        power[k] = std::norm(sum / gain) * milliwatts + 1e-12;
    }
    return power;
}

double inUnit(double milliwatts, LevelUnit unit)
{
    switch (unit) {
    case LevelUnit::Watt:
        return milliwatts * 1e-3;
    case LevelUnit::Volt:
        return std::sqrt(milliwatts * 1e-3 * 50.0);
    default:
        return 10.0 * std::log10(milliwatts);
    }
}

// A trace of 100 Hz bins from 1 MHz (or of samples spacing apart).
struct Trace
{
    Trace(const std::vector<double> &milliwatts, LevelUnit unit, double spacing = dx)
    {
        std::vector<float> y;
        for (double p : milliwatts)
            y.push_back(static_cast<float>(inUnit(p, unit)));
        data.alloc(static_cast<unsigned>(y.size()));
        data.setX0(x0);
        data.setData(IPlotData::PlotData(y.data(), static_cast<unsigned>(y.size()), nullptr, x0, spacing));
    }
    QPointF bin(int k) const { return data.dataSample(static_cast<unsigned>(k)); }

    static constexpr double x0 = 1e6;
    static constexpr double dx = 100.0;
    RegularPlotData data;
};

TEST(PeakReading, BlackmanLineReadsItsLevelAndFrequencyAtAnyOffset)
{
    for (LevelUnit unit : {LevelUnit::Dbm, LevelUnit::Watt, LevelUnit::Volt}) {
        for (double offset : {-0.49, -0.37, -0.2, 0.0, 0.1, 0.25, 0.4, 0.49}) {
            SCOPED_TRACE(testing::Message() << "unit " << int(unit) << ", offset " << offset);
            const Trace trace(blackmanSpectrum(offset), unit);
            const QPointF read = peakReading::interpolated(trace.data, trace.bin(toneBin), unit);
            const double expected = inUnit(std::pow(10.0, toneDbm / 10.0), unit);
            if (unit == LevelUnit::Dbm)
                EXPECT_NEAR(read.y(), toneDbm, 0.01);
            else
                EXPECT_NEAR(read.y() / expected, 1.0, 0.003);
            EXPECT_NEAR(read.x(), Trace::x0 + (toneBin + offset) * Trace::dx, 0.02 * Trace::dx);
        }
    }
}

// The listed bin may stand a bin off the trace's own maximum (a later block); without a
// maximum in reach, or at the trace's ends, the listed point is read as it is.
TEST(PeakReading, ClimbsToTheTracesMaximumAndKeepsPointsWithoutOne)
{
    const Trace trace(blackmanSpectrum(0.3), LevelUnit::Dbm);
    const QPointF aside = peakReading::interpolated(trace.data, trace.bin(toneBin - 1), LevelUnit::Dbm);
    EXPECT_NEAR(aside.y(), toneDbm, 0.01);

    const QPointF far(Trace::x0 + 10 * Trace::dx, -80.0);
    EXPECT_EQ(peakReading::interpolated(trace.data, far, LevelUnit::Dbm), far)
        << "a slope, no maximum in reach";

    std::vector<double> rising(20);
    for (size_t k = 0; k < rising.size(); ++k)
        rising[k] = std::pow(10.0, (-60.0 + double(k)) / 10.0);
    const Trace edge(rising, LevelUnit::Dbm);
    const QPointF last = edge.bin(19);
    EXPECT_EQ(peakReading::interpolated(edge.data, last, LevelUnit::Dbm), last);
    const QPointF tooShort(1.0, 2.0);
    EXPECT_EQ(peakReading::interpolated(RegularPlotData(), tooShort, LevelUnit::Dbm), tooShort);
}

// The spectrum reduced for display as the engine reduces it: the minimum and the maximum of
// each group of 2 x factor bins, in the order they come.
std::vector<double> reduced(const std::vector<double> &bins, int factor)
{
    std::vector<double> out;
    for (size_t g = 0; g + 2 * factor <= bins.size(); g += 2 * factor) {
        const auto first = bins.begin() + static_cast<long>(g);
        const auto extremes = std::minmax_element(first, first + 2 * factor);
        const bool maximumFirst = extremes.second < extremes.first;
        out.push_back(maximumFirst ? *extremes.second : *extremes.first);
        out.push_back(maximumFirst ? *extremes.first : *extremes.second);
    }
    return out;
}

// A trace reduced for display holds no neighbouring bins to read a line between: a marker
// on it reads the strongest sample, the strongest bin, where a parabola through the samples
// read up to dB above every bin. The bins of a whole record lie 1 to 2 bin widths apart.
TEST(PeakReading, TraceReducedForDisplayReadsItsStrongestBin)
{
    const std::vector<double> bins = blackmanSpectrum(0.3);
    const double strongest = 10.0 * std::log10(*std::max_element(bins.begin(), bins.end()));
    for (int factor : {2, 4}) {
        SCOPED_TRACE(factor);
        const Trace trace(reduced(bins, factor), LevelUnit::Dbm, factor * Trace::dx);
        int top = 0;
        for (unsigned i = 0; i < trace.data.dataSize(); ++i)
            top = trace.data.dataSample(i).y() > trace.bin(top).y() ? int(i) : top;
        EXPECT_FALSE(peakReading::samplesAreBins(trace.data, Trace::dx));
        const QPointF read = peakReading::interpolated(trace.data, trace.bin(top), LevelUnit::Dbm, Trace::dx);
        EXPECT_EQ(read, trace.bin(top));
        EXPECT_NEAR(read.y(), strongest, 1e-4);
        // A marker standing between the strongest sample and the next, on either side, reads
        // the line there, not the straight line down to the next sample.
        for (int side : {-1, 1}) {
            const double between = 0.5 * (trace.bin(top).x() + trace.bin(top + side).x());
            const QPointF onLine =
                peakReading::lineAt(trace.data, QPointF(between, 0.0), LevelUnit::Dbm, Trace::dx);
            EXPECT_DOUBLE_EQ(onLine.x(), between);
            EXPECT_NEAR(onLine.y(), strongest, 1e-4);
        }
    }
    const Trace whole(bins, LevelUnit::Dbm);
    EXPECT_TRUE(peakReading::samplesAreBins(whole.data, Trace::dx));
    EXPECT_TRUE(peakReading::samplesAreBins(whole.data, 0.0)) << "no bin width known";
    EXPECT_TRUE(peakReading::samplesAreBins(whole.data, Trace::dx / 1.99))
        << "a record's FFT of just over half of it";
    EXPECT_FALSE(peakReading::samplesAreBins(whole.data, Trace::dx / 2.0));
    EXPECT_NEAR(peakReading::interpolated(whole.data, whole.bin(toneBin), LevelUnit::Dbm, Trace::dx).y(),
                toneDbm, 0.01);
}

// The strongest line no marker holds: not a bump on a stronger line's skirt, nothing on a
// flat trace, and a line at the trace's last sample counts.
TEST(PeakReading, StrongestMaximumSkipsSkirtsAndTakenLines)
{
    std::vector<double> dbm = {-90, -60, -85, -70, -72, -40, -10, -40, -60, -20, -5};
    std::vector<double> milliwatts;
    for (double level : dbm)
        milliwatts.push_back(std::pow(10.0, level / 10.0));
    const Trace trace(milliwatts, LevelUnit::Dbm);
    EXPECT_EQ(peakReading::strongestMaximum(trace.data, {}), 10);
    const auto takenFrom = [&](int first) {
        return [&, first](double x) { return x >= trace.bin(first).x(); };
    };
    EXPECT_EQ(peakReading::strongestMaximum(trace.data, takenFrom(10)), 6);
    // Sample 3 (-70) is a bump on the slope up to sample 6: sample 1 comes next.
    EXPECT_EQ(peakReading::strongestMaximum(trace.data, takenFrom(5)), 1);
    EXPECT_EQ(peakReading::strongestMaximum(trace.data, [](double) { return true; }), -1);
    const Trace flat(std::vector<double>(20, 1e-5), LevelUnit::Dbm);
    EXPECT_EQ(peakReading::strongestMaximum(flat.data, {}), -1);
}

} // namespace
