#include "dataProcessor/demodulation/butterworth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;
using Filter = ButterworthLPF<TwoChannels, 9>;

// Exact power response of a bilinear-transformed 9th-order Butterworth low-pass, in dB.
double exactDb(double f, double fc, double fs)
{
    const double r = std::tan(pi * f / fs) / std::tan(pi * fc / fs);
    return -10.0 * std::log10(1.0 + std::pow(r, 18));
}

double designDb(const Filter &filter, double f)
{
    return 20.0 * std::log10(std::abs(filter.response(f)));
}

Filter makeFilter(double ratio)
{
    Filter filter;
    filter.setDt(1e-6); // 1 MHz
    filter.setCutoff(ratio * 1e6);
    filter.setup();
    return filter;
}

// Runs a tone through both channels (cosine on one, sine on the other) and returns the output
// amplitude measured after the filter has settled.
double toneGain(Filter &filter, double f, unsigned settle, unsigned measure)
{
    const double fs = filter.sampleRate();
    const unsigned total = settle + measure;
    std::vector<float> re(total), im(total);
    for (unsigned i = 0; i < total; ++i) {
        re[i] = static_cast<float>(std::cos(2.0 * pi * f / fs * i));
        im[i] = static_cast<float>(std::sin(2.0 * pi * f / fs * i));
    }
    float *channels[2] = {re.data(), im.data()};
    // Two calls, so the state has to carry over between them.
    filter.process(total / 2, channels);
    float *rest[2] = {re.data() + total / 2, im.data() + total / 2};
    filter.process(total - total / 2, rest);
    double sum = 0.0;
    for (unsigned i = settle; i < total; ++i)
        sum += std::sqrt(double(re[i]) * re[i] + double(im[i]) * im[i]);
    return sum / measure;
}

} // namespace

class ButterworthRatio : public ::testing::TestWithParam<double>
{
};

TEST_P(ButterworthRatio, DesignMatchesExactBilinearResponse)
{
    const double ratio = GetParam();
    const Filter filter = makeFilter(ratio);
    const double fs = filter.sampleRate();
    const double fc = filter.cutoff();

    EXPECT_NEAR(designDb(filter, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(designDb(filter, fc), -3.0103, 0.001);

    // Passband: 0 .. fc in 200 steps.
    for (int i = 1; i <= 200; ++i) {
        const double f = fc * i / 200.0;
        ASSERT_NEAR(designDb(filter, f), exactDb(f, fc, fs), 0.01) << "f = " << f;
    }
    // Stopband down to -80 dB.
    for (double f = fc; exactDb(f, fc, fs) > -80.0; f *= 1.01)
        ASSERT_NEAR(designDb(filter, f), exactDb(f, fc, fs), 0.01) << "f = " << f;
}

TEST_P(ButterworthRatio, FilteredTonesFollowTheResponse)
{
    const double ratio = GetParam();
    // Enough settling time for the slowest filter: about 20 periods of the cut-off.
    const unsigned settle = static_cast<unsigned>(20.0 / ratio);
    for (double rel : {0.0, 0.5, 1.0, 1.6, 2.7}) {
        Filter filter = makeFilter(ratio);
        const double f = rel * filter.cutoff();
        const unsigned measure = rel == 0.0 ? 1000 : static_cast<unsigned>(4.0 / (rel * ratio));
        const double gainDb = 20.0 * std::log10(toneGain(filter, f, settle, measure));
        EXPECT_NEAR(gainDb, exactDb(f, filter.cutoff(), filter.sampleRate()), 0.01)
            << "ratio " << ratio << " f/fc " << rel;
    }
}

INSTANTIATE_TEST_SUITE_P(CutoffRatios, ButterworthRatio, ::testing::Values(1e-4, 1e-3, 1e-2));

TEST(Butterworth, ResetClearsStateAndKeepsDesign)
{
    Filter filter = makeFilter(1e-2);
    std::vector<float> a(500, 1.0f), b(500, 1.0f);
    float *chA[2] = {a.data(), b.data()};
    filter.process(500, chA);

    filter.reset();
    std::vector<float> c(500, 1.0f), d(500, 1.0f);
    float *chC[2] = {c.data(), d.data()};
    filter.process(500, chC);
    // After the reset the filter repeats the response of a fresh filter exactly.
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
    EXPECT_EQ(filter.cutoff(), 1e4);
}

TEST(Butterworth, NewSetupKeepsState)
{
    Filter once = makeFilter(1e-2);
    Filter twice = makeFilter(1e-2);
    std::vector<float> a(300, 1.0f), b(300, 1.0f), c(300, 1.0f), d(300, 1.0f);
    float *chA[2] = {a.data(), b.data()};
    float *chC[2] = {c.data(), d.data()};
    once.process(150, chA);
    twice.process(150, chC);
    twice.setup(); // same design again: the state must survive
    float *chA2[2] = {a.data() + 150, b.data() + 150};
    float *chC2[2] = {c.data() + 150, d.data() + 150};
    once.process(150, chA2);
    twice.process(150, chC2);
    EXPECT_EQ(a, c);
    // Without kept state the output would restart near 0 at sample 150.
    EXPECT_GT(c[150], 0.5f);
}

TEST(Butterworth, InvalidRateAndCutoffAreIgnored)
{
    Filter filter;
    EXPECT_EQ(filter.sampleRate(), 1e9);
    EXPECT_EQ(filter.cutoff(), 1e6);
    filter.setDt(0.0);
    filter.setDt(-1.0);
    filter.setCutoff(0.0);
    filter.setCutoff(-5.0);
    EXPECT_EQ(filter.sampleRate(), 1e9);
    EXPECT_EQ(filter.cutoff(), 1e6);
    filter.setDt(1e-3);
    EXPECT_EQ(filter.sampleRate(), 1000.0);
}

// Two channels, separate or interleaved as complex samples, give bit for bit what two
// one-channel filters give, also across calls (the state carries over).
TEST(Butterworth, PairedChannelsMatchSingleChannelFilters)
{
    const unsigned n = 3000;
    std::vector<float> a(n), b(n);
    for (unsigned i = 0; i < n; ++i) {
        a[i] = static_cast<float>(std::sin(0.01 * i) + 0.3 * std::cos(1.7 * i));
        b[i] = static_cast<float>(std::cos(0.02 * i) - 0.2 * std::sin(2.3 * i));
    }
    std::vector<float> interleaved(2 * n);
    for (unsigned i = 0; i < n; ++i) {
        interleaved[2 * i] = a[i];
        interleaved[2 * i + 1] = b[i];
    }
    ButterworthLPF<1, 9> single[2];
    Filter paired;
    Filter pairedInterleaved;
    const auto design = [](auto &f) {
        f.setDt(1e-6);
        f.setCutoff(2e4);
        f.setup();
    };
    design(single[0]);
    design(single[1]);
    design(paired);
    design(pairedInterleaved);
    std::vector<float> sa = a, sb = b, pa = a, pb = b;
    for (unsigned from : {0u, 1000u}) {
        const unsigned m = from == 0 ? 1000u : n - 1000u;
        float *one[1] = {sa.data() + from};
        single[0].process(m, one);
        one[0] = sb.data() + from;
        single[1].process(m, one);
        float *two[2] = {pa.data() + from, pb.data() + from};
        paired.process(m, two);
        pairedInterleaved.processInterleaved(m, interleaved.data() + 2 * from);
    }
    for (unsigned i = 0; i < n; ++i) {
        ASSERT_EQ(pa[i], sa[i]) << i;
        ASSERT_EQ(pb[i], sb[i]) << i;
        ASSERT_EQ(interleaved[2 * i], sa[i]) << i;
        ASSERT_EQ(interleaved[2 * i + 1], sb[i]) << i;
    }
}

#if defined(__GNUC__)
// The pipelined form for wide vectors gives bit for bit what the plain form gives, for inputs
// made one sample at a time, over calls shorter than the pipeline, as long as it and longer,
// with the state carried from call to call; a redesign keeps the state in both.
TEST(Butterworth, PipelinedSectionsMatchThePlainRecursion)
{
    const unsigned n = 2000;
    std::vector<float> a(n), b(n);
    for (unsigned i = 0; i < n; ++i) {
        a[i] = static_cast<float>(std::sin(0.013 * i) + 0.4 * std::cos(1.9 * i));
        b[i] = static_cast<float>(std::cos(0.021 * i) - 0.3 * std::sin(2.7 * i));
    }
    const unsigned lengths[] = {1, 2, 3, 4, 5, 6, 7, 9, 64, 1};
    Filter plain;
    Filter piped;
    for (Filter *f : {&plain, &piped}) {
        f->setDt(1e-6);
        f->setCutoff(3e4);
        f->setup();
    }
    std::vector<float> expected(2 * n), got(2 * n);
    unsigned from = 0;
    for (unsigned call = 0; from < n; ++call) {
        const unsigned m = std::min(n - from, lengths[call % (sizeof lengths / sizeof lengths[0])] +
                                                  (call > 20 ? 300u : 0u));
        unsigned plainNext = from;
        unsigned pipedNext = from;
        // Each sample is asked for once, in order.
        auto plainInput = [&](unsigned i, float &x, float &y) {
            EXPECT_EQ(from + i, plainNext++);
            x = a[from + i];
            y = b[from + i];
        };
        auto pipedInput = [&](unsigned i, float &x, float &y) {
            EXPECT_EQ(from + i, pipedNext++);
            x = a[from + i];
            y = b[from + i];
        };
        plain.processInterleavedFrom(m, plainInput, expected.data() + 2 * from);
        piped.processInterleavedWideFrom(m, pipedInput, got.data() + 2 * from);
        ASSERT_EQ(pipedNext, from + m);
        if (call == 10) {
            plain.setCutoff(2e4);
            plain.setup();
            piped.setCutoff(2e4);
            piped.setup();
        }
        from += m;
    }
    for (unsigned i = 0; i < 2 * n; ++i)
        ASSERT_EQ(got[i], expected[i]) << i;
}
#endif
