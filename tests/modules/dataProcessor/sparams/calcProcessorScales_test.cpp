#include "dataProcessor/sparams/calcProcessorScales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "instruments/touchstone/touchstone.h"
#include "messanger.h"
#include "scratchfolder.h"
#include "workPause.h"

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;

// A block of complex values of quantity `receiver` (1 = S11 ... 12 = RX2(2)) starting at grid
// point x0.
MeasResult nablock(int receiver, double x0, const std::vector<std::complex<float>> &values, bool last = false)
{
    MeasResult block;
    block.setDataType(MeasResult::Complex);
    block.alloc(static_cast<unsigned>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        block.buffer()[2 * i] = values[i].real();
        block.buffer()[2 * i + 1] = values[i].imag();
    }
    block.setX0(x0);
    block.setChannel({receiver});
    if (last)
        block.setLastOscBlock();
    return block;
}

std::vector<float> grid(unsigned n, double f0 = 1e6, double step = 1e3)
{
    std::vector<float> f(n);
    for (unsigned i = 0; i < n; ++i)
        f[i] = static_cast<float>(f0 + step * i);
    return f;
}

class ScaleTest : public ::testing::Test
{
protected:
    ScaleTest() : logger("", logPath()) { logger.init(); }

    std::string logPath() const { return folder.file("engine.log"); }

    std::string logText() const
    {
        std::ifstream f(logPath());
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    // A processor from the registry for a catalogue parameter, with an order on a fresh chain.
    std::unique_ptr<CalcProcessorInterface> make(const std::string &parameter, const std::string &scale)
    {
        SubscriptionOrder::impl order(parameter, 0);
        chain = messanger::createMchain(env, 1000);
        order.setMchain(chain);
        return std::unique_ptr<CalcProcessorInterface>(details::createCalcProcessor(scale, order, logger));
    }

    std::vector<ParameterXY> drain()
    {
        std::vector<ParameterXY> results;
        messanger::receive(
            messanger::from(chain).no_wait_on_empty(),
            [&](messanger::MutableMsg<ParameterXY> &m) { results.push_back(std::move(m.get())); });
        return results;
    }

    const ScratchFolder folder{"calcProcessorScales"};
    actor::Environment env;
    messanger::Mchain chain;
    Logger logger;
};

} // namespace

TEST_F(ScaleTest, NineScalesOnAKnownSweep)
{
    const std::vector<std::complex<float>> s = {{0.1f, 0.0f},  {0.0f, 0.5f}, {-1.0f, -0.0f}, {0.5f, 0.0f},
                                                {0.3f, -0.4f}, {2.0f, 0.0f}, {0.0f, 0.0f}};
    struct Case
    {
        const char *parameter;
        const char *scale;
        int receiver;
        std::vector<double> expected;
    };
    const double inf = INFINITY;
    const std::vector<Case> cases = {
        {"S21_log", "log", 3, {-20.0, -6.0206, 0.0, -6.0206, -6.0206, 6.0206, -inf}},
        {"A_1_log", "log", 5, {-6.9897, 6.9897, 13.0103, 6.9897, 6.9897, 19.0309, -inf}},
        {"S21_lin", "lin", 3, {0.1, 0.5, 1.0, 0.5, 0.5, 2.0, 0.0}},
        {"S11_phase", "phase", 1, {0.0, 90.0, -180.0, 0.0, -53.1301, 0.0, 0.0}},
        {"S11_phase_plus", "phase plus", 1, {0.0, 90.0, 180.0, 0.0, 306.8699, 0.0, 0.0}},
        {"S22_re", "real", 4, {0.1, 0.0, -1.0, 0.5, 0.3, 2.0, 0.0}},
        {"S22_im", "imaginary", 4, {0.0, 0.5, 0.0, 0.0, -0.4, 0.0, 0.0}},
        {"S11_SWR", "SWR", 1, {1.2222, 3.0, inf, 3.0, 3.0, 1.0, 1.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parameter);
        auto processor = make(c.parameter, c.scale);
        ASSERT_TRUE(processor);
        processor->setFrequencyRange(MsgFrequencyRange(1e6, 1.006e6, 1, grid(7)));
        ASSERT_TRUE(processor->process(nablock(c.receiver, 0.0, s, true)));
        const auto results = drain();
        ASSERT_EQ(results.size(), 1u);
        const ParameterXY &r = results[0];
        ASSERT_EQ(r.size(), 7u);
        EXPECT_TRUE(r.isLastScanBlock());
        EXPECT_TRUE(r.channelVector().empty());
        EXPECT_EQ(r.sample(), 0);
        for (unsigned i = 0; i < 7; ++i) {
            EXPECT_DOUBLE_EQ(r.buffer()[i].x, 1e6 + 1e3 * i);
            if (std::isinf(c.expected[i]))
                EXPECT_EQ(r.buffer()[i].y, c.expected[i]) << i;
            else
                EXPECT_NEAR(r.buffer()[i].y, c.expected[i], 1e-4) << i;
        }
    }
}

TEST_F(ScaleTest, UnwrappedPhaseRunsOverBlocksAndRestartsWithTheSweep)
{
    auto processor = make("S21_phase_unwrapped", "phase unwrapped");
    ASSERT_TRUE(processor);
    processor->setFrequencyRange(MsgFrequencyRange(0, 0, 1, grid(8)));
    // Phase falling by 100 degrees per point: wraps after two points.
    std::vector<std::complex<float>> first, second;
    for (int i = 0; i < 8; ++i) {
        const auto z = std::polar(1.0f, static_cast<float>(-100.0 * i * pi / 180.0));
        (i < 4 ? first : second).push_back(z);
    }
    ASSERT_TRUE(processor->process(nablock(3, 0.0, first)));
    ASSERT_TRUE(processor->process(nablock(3, 4.0, second)));
    auto results = drain();
    ASSERT_EQ(results.size(), 2u);
    const double expected[] = {0, -100, -200, -300, -400, -500, -600, -700};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(results[0].buffer()[i].y, expected[i], 1e-3) << i;
        EXPECT_NEAR(results[1].buffer()[i].y, expected[i + 4], 1e-3) << i;
    }
    // A new sweep (x0 = 0) starts the unwrapping again; the last sweep's blocks not yet read
    // stay queued.
    ASSERT_TRUE(processor->process(nablock(3, 0.0, first)));
    ASSERT_TRUE(processor->process(nablock(3, 4.0, second, true)));
    ASSERT_TRUE(processor->process(nablock(3, 0.0, first)));
    results = drain();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[1].isLastScanBlock());
    EXPECT_NEAR(results[1].buffer()[3].y, -700.0, 1e-3);
    EXPECT_NEAR(results[2].buffer()[0].y, 0.0, 1e-3);
    EXPECT_NEAR(results[2].buffer()[3].y, -300.0, 1e-3);
}

TEST_F(ScaleTest, GroupDelayOfADelayLineIsPositive)
{
    // Touchstone fixture: S21 = exp(-j 2 pi f tau), tau = 5 ns, 1.00 .. 1.05 GHz in 1 MHz steps.
    TouchstoneFileParser file(std::string(RFC_TEST_SOURCE_DIR) +
                              "/modules/dataProcessor/sparams/delay_line_5ns.s2p");
    ASSERT_TRUE(file.isOk());
    const std::vector<float> f = file.frequencies();
    const std::vector<float> ri = file.Svalues(TouchstoneFileParser::S21);
    std::vector<std::complex<float>> s21(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        s21[i] = {ri[2 * i], ri[2 * i + 1]};

    auto processor = make("S21_GD", "group delay");
    ASSERT_TRUE(processor);
    processor->setFrequencyRange(MsgFrequencyRange(f.front(), f.back(), 1, f));
    ASSERT_TRUE(processor->process(nablock(3, 0.0, s21, true)));
    const auto results = drain();
    ASSERT_EQ(results.size(), 1u);
    const ParameterXY &r = results[0];
    ASSERT_EQ(r.size(), f.size());
    // The ends too: one-sided there.
    for (std::size_t i = 0; i < f.size(); ++i)
        ASSERT_NEAR(r.buffer()[i].y, 5e-9, 5e-9 * 1e-3) << i;
}

// The points of one sweep gathered from all published blocks, in order.
std::vector<Point> sweepPoints(const std::vector<ParameterXY> &blocks)
{
    std::vector<Point> points;
    for (const ParameterXY &b : blocks)
        points.insert(points.end(), b.buffer(), b.buffer() + b.size());
    return points;
}

// An ideal delay line of 5 ns whose phase turns by a given angle per point, swept in four
// blocks of 91 points: every point, at the ends of the sweep and at the block edges too, reads
// the delay (a difference of real and imaginary parts reads tau sin(d)/d, 36 % short at 90
// degrees, and the ends of every block read 0).
TEST_F(ScaleTest, GroupDelayOfADelayLineOverBlocksUpToAQuarterTurnPerPoint)
{
    const double tau = 5e-9;
    const unsigned n = 91;
    const unsigned blocks[] = {23, 23, 23, 22};
    for (double degreesPerPoint : {5.0, 30.0, 90.0, 150.0}) {
        SCOPED_TRACE(degreesPerPoint);
        const double step = degreesPerPoint / 360.0 / tau;
        const double f0 = 1e9;
        std::vector<std::complex<float>> s(n);
        for (unsigned i = 0; i < n; ++i) {
            const double f = f0 + step * i;
            s[i] = std::polar(1.0f, static_cast<float>(std::fmod(-2.0 * pi * f * tau, 2.0 * pi)));
        }
        auto processor = make("S21_GD", "group delay");
        processor->setFrequencyRange(MsgFrequencyRange(f0, f0 + step * (n - 1), 1, grid(n, f0, step)));
        unsigned start = 0;
        for (unsigned size : blocks) {
            const std::vector<std::complex<float>> part(s.begin() + start, s.begin() + start + size);
            ASSERT_TRUE(processor->process(nablock(3, start, part, start + size == n)));
            start += size;
        }
        auto results = drain();
        ASSERT_EQ(results.size(), 4u); // one result per block
        EXPECT_TRUE(results.back().isLastScanBlock());
        // Without the closing mark the block that reaches the grid's end closes the sweep.
        start = 0;
        for (unsigned size : blocks) {
            const std::vector<std::complex<float>> part(s.begin() + start, s.begin() + start + size);
            ASSERT_TRUE(processor->process(nablock(3, start, part)));
            start += size;
        }
        const auto unmarked = drain();
        ASSERT_EQ(unmarked.size(), 4u);
        ASSERT_EQ(sweepPoints(unmarked).size(), n);
        EXPECT_NEAR(sweepPoints(unmarked).back().y, tau, tau * 1e-3);
        const std::vector<Point> points = sweepPoints(results);
        ASSERT_EQ(points.size(), n);
        double worst = 0.0;
        for (unsigned i = 0; i < n; ++i) {
            EXPECT_NEAR(points[i].x, f0 + step * i, 1e-9 * f0) << i;
            ASSERT_NEAR(points[i].y, tau, tau * 1e-3) << i;
            worst = std::max(worst, std::fabs(points[i].y / tau - 1.0));
        }
        // The unwrapped phase of the same blocks falls by the angle per point throughout, from
        // the first point's principal value on.
        auto unwrapped = make("S21_phase_unwrapped", "phase unwrapped");
        unwrapped->setFrequencyRange(MsgFrequencyRange(f0, f0 + step * (n - 1), 1, grid(n, f0, step)));
        start = 0;
        for (unsigned size : blocks) {
            const std::vector<std::complex<float>> part(s.begin() + start, s.begin() + start + size);
            ASSERT_TRUE(unwrapped->process(nablock(3, start, part, start + size == n)));
            start += size;
        }
        const std::vector<Point> phase = sweepPoints(drain());
        ASSERT_EQ(phase.size(), n);
        EXPECT_NEAR(phase[0].y, std::arg(s[0]) * 180.0 / pi, 1e-9);
        double largestStep = 0.0;
        for (unsigned i = 1; i < n; ++i) {
            ASSERT_NEAR(phase[i].y - phase[i - 1].y, -degreesPerPoint, 1e-3) << i;
            largestStep = std::max(largestStep, std::fabs(phase[i].y - phase[i - 1].y));
        }
        char figures[64];
        std::snprintf(figures, sizeof figures, "%.3g", worst);
        RecordProperty("worst_relative_error_at_" + std::to_string(int(degreesPerPoint)) + "_degrees",
                       figures);
        std::snprintf(figures, sizeof figures, "%.6g", largestStep);
        RecordProperty("largest_unwrapped_step_at_" + std::to_string(int(degreesPerPoint)) + "_degrees",
                       figures);
    }
}

// A delay line swept in blocks of unequal size, a sweep after a sweep: the result of every
// scale for a block holds exactly that block's points, so the results of one block can be
// read side by side. The delay reads exactly at every point, the last of each block too
// (from the step to its left), up to 170 degrees per point.
TEST_F(ScaleTest, EveryScaleOfABlockHoldsThatBlocksPoints)
{
    const double tau = 5e-9, degreesPerPoint = 170.0, f0 = 1e9;
    const double step = degreesPerPoint / 360.0 / tau;
    const unsigned n = 40;
    const unsigned blocks[] = {2, 15, 1, 21, 1};
    std::vector<std::complex<float>> s(n);
    for (unsigned i = 0; i < n; ++i)
        s[i] = std::polar(0.5f, static_cast<float>(std::fmod(-2.0 * pi * (f0 + step * i) * tau, 2.0 * pi)));
    const struct
    {
        const char *parameter;
        const char *scale;
    } scales[] = {{"S21_log", "log"},
                  {"S21_lin", "lin"},
                  {"S21_phase", "phase"},
                  {"S21_phase_plus", "phase plus"},
                  {"S21_phase_unwrapped", "phase unwrapped"},
                  {"S21_re", "real"},
                  {"S21_im", "imaginary"},
                  {"S21_GD", "group delay"}};
    for (const auto &c : scales) {
        SCOPED_TRACE(c.parameter);
        auto processor = make(c.parameter, c.scale);
        ASSERT_TRUE(processor);
        processor->setFrequencyRange(MsgFrequencyRange(f0, f0 + step * (n - 1), 1, grid(n, f0, step)));
        for (int sweep = 0; sweep < 2; ++sweep) {
            SCOPED_TRACE(sweep);
            unsigned start = 0;
            for (unsigned size : blocks) {
                const std::vector<std::complex<float>> part(s.begin() + start, s.begin() + start + size);
                ASSERT_TRUE(processor->process(nablock(3, start, part, start + size == n)));
                start += size;
            }
            const std::vector<ParameterXY> results = drain();
            ASSERT_EQ(results.size(), std::size(blocks));
            start = 0;
            for (std::size_t k = 0; k < results.size(); ++k) {
                const ParameterXY &r = results[k];
                ASSERT_EQ(r.size(), blocks[k]) << "block " << k;
                EXPECT_EQ(r.x0(), double(start)) << "block " << k;
                EXPECT_EQ(r.isLastScanBlock(), k + 1 == results.size()) << "block " << k;
                for (unsigned i = 0; i < r.size(); ++i) {
                    EXPECT_DOUBLE_EQ(r.buffer()[i].x, f0 + step * (start + i))
                        << "block " << k << " point " << i;
                    if (std::string(c.scale) == "group delay") {
                        EXPECT_NEAR(r.buffer()[i].y, tau, tau * 1e-3) << "block " << k << " point " << i;
                    }
                }
                start += blocks[k];
            }
        }
    }
}

// A sweep of 91 points at 53 MHz in steps of 9.5 Hz: the single-precision frequencies step by
// 8 or 12 Hz, yet the grid is even; the group delay is published for every block and its step
// is the sweep's own. A grid that really is uneven is still refused.
TEST_F(ScaleTest, GroupDelayOnAFineSinglePrecisionGrid)
{
    const double f0 = 53e6, f1 = 53e6 + 90 * 9.5, tau = 1e-3; // 3.42 degrees per point
    const std::vector<float> f = grid(91, f0, 9.5);
    ASSERT_NE(double(f[1]) - double(f[0]), double(f[2]) - double(f[1]));
    std::vector<std::complex<float>> s(91);
    for (unsigned i = 0; i < 91; ++i)
        s[i] = std::polar(1.0f, static_cast<float>(std::fmod(-2.0 * pi * (9.5 * i) * tau, 2.0 * pi)));

    auto processor = make("S21_GD", "group delay");
    processor->setFrequencyRange(MsgFrequencyRange(f0, f1, 1, f));
    const std::vector<std::complex<float>> a(s.begin(), s.begin() + 45), b(s.begin() + 45, s.end());
    ASSERT_TRUE(processor->process(nablock(3, 0.0, a)));
    ASSERT_TRUE(processor->process(nablock(3, 45.0, b, true)));
    const std::vector<Point> points = sweepPoints(drain());
    ASSERT_EQ(points.size(), 91u);
    for (unsigned i = 0; i < 91; ++i) {
        EXPECT_DOUBLE_EQ(points[i].x, f0 + 9.5 * i) << i;
        ASSERT_NEAR(points[i].y, tau, tau * 1e-3) << i;
    }

    // The same frequencies with no exact ends given are still taken as even.
    processor->setFrequencyRange(MsgFrequencyRange(0, 0, 1, f));
    EXPECT_TRUE(processor->process(nablock(3, 0.0, s, true)));
    // Steps of 9.5 Hz up to point 45, of 19 Hz after it: uneven.
    std::vector<float> uneven = f;
    for (unsigned i = 45; i < 91; ++i)
        uneven[i] = static_cast<float>(f0 + 9.5 * 45 + 19.0 * (i - 45));
    processor->setFrequencyRange(MsgFrequencyRange(0, 0, 1, uneven));
    EXPECT_THROW(processor->process(nablock(3, 0.0, s, true)), InvParameterException);
}

// The phase wraps between the first two points: the unwrapped phase starts from the first
// point's principal value and never steps by more than half a turn, also across blocks.
TEST_F(ScaleTest, UnwrappedPhaseFromTheFirstPoint)
{
    auto processor = make("S21_phase_unwrapped", "phase unwrapped");
    processor->setFrequencyRange(MsgFrequencyRange(0, 0, 1, grid(12)));
    std::vector<std::complex<float>> first, second;
    for (int i = 0; i < 12; ++i) {
        const auto z = std::polar(1.0f, static_cast<float>((170.0 + 40.0 * i) * pi / 180.0));
        (i < 5 ? first : second).push_back(z);
    }
    ASSERT_TRUE(processor->process(nablock(3, 0.0, first)));
    ASSERT_TRUE(processor->process(nablock(3, 5.0, second, true)));
    const std::vector<Point> points = sweepPoints(drain());
    ASSERT_EQ(points.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(points[i].y, 170.0 + 40.0 * i, 1e-3) << i;
}

TEST_F(ScaleTest, GroupDelaySmallBlocksAndGridCheck)
{
    auto processor = make("S21_GD", "group delay");
    processor->setFrequencyRange(MsgFrequencyRange(0, 0, 1, grid(3)));
    const std::complex<float> z(1.0f, 0.0f);

    // Sweeps of one, two and three points.
    for (unsigned n : {1u, 2u, 3u}) {
        ASSERT_TRUE(processor->process(nablock(3, 0.0, std::vector<std::complex<float>>(n, z), true)));
        const auto r = drain();
        ASSERT_EQ(r.size(), 1u);
        ASSERT_EQ(r[0].size(), n);
        for (unsigned i = 0; i < n; ++i)
            EXPECT_EQ(r[0].buffer()[i].y, 0.0) << n << " " << i; // constant phase: no delay
    }

    // Spacings 1 kHz and 1.0005 kHz pass (within 0.1 %), 1 kHz and 1.002 kHz are refused.
    processor->setFrequencyRange(MsgFrequencyRange(0, 0, 1, {1e6f, 1.001e6f, 1.0020005e6f}));
    EXPECT_TRUE(processor->process(nablock(3, 0.0, {z, z, z}, true)));
    processor->setFrequencyRange(MsgFrequencyRange(0, 0, 1, {1e6f, 1.001e6f, 1.002002e6f}));
    try {
        processor->process(nablock(3, 0.0, {z, z, z}, true));
        FAIL() << "non-uniform grid accepted";
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "group delay");
    }
    drain();
    EXPECT_TRUE(drain().empty());
}

// A stop calls the processing off (workPause.h): a block, up to 2^18 points, is left between two
// pieces of its points, and nothing of it is posted. The next block is made whole, across the
// pieces' borders.
TEST_F(ScaleTest, ABlockCalledOffIsLeftBetweenItsPiecesUnposted)
{
    constexpr unsigned n = 1u << 18;
    auto processor = make("S21_log", "log");
    processor->setFrequencyRange(MsgFrequencyRange(0.0, n - 1.0, 1, grid(n, 0.0, 1.0)));
    const MeasResult block = nablock(3, 0.0, std::vector<std::complex<float>>(n, {0.5f, 0.0f}), true);

    int looks = 0;
    // Called off at the second look, once the first piece is made.
    setWorkPause(nullptr, [&looks] { return ++looks > 1; });
    EXPECT_THROW(processor->process(block), WorkCalledOff);
    setWorkPause(nullptr);
    EXPECT_EQ(looks, 2);
    EXPECT_TRUE(drain().empty());

    ASSERT_TRUE(processor->process(block));
    const auto results = drain();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].size(), n);
    for (unsigned i = 0; i < n; ++i) {
        ASSERT_EQ(results[0].buffer()[i].x, double(i)) << i;
        ASSERT_NEAR(results[0].buffer()[i].y, -6.0206, 1e-4) << i;
    }
}

TEST_F(ScaleTest, AcceptanceAndFit)
{
    auto log = make("S21_log", "log");
    const std::vector<std::complex<float>> two = {{1, 0}, {1, 0}};
    // Before any frequency range every block is beyond the grid.
    EXPECT_FALSE(log->process(nablock(3, 0.0, two)));
    EXPECT_NE(logText().find("CalcProcessorSlog::process: incorrect block size"), std::string::npos);

    log->setFrequencyRange(MsgFrequencyRange(0, 0, 1, grid(5)));
    EXPECT_FALSE(log->process(nablock(4, 0.0, two))); // another quantity
    EXPECT_FALSE(log->process(nablock(3, 0.0, {})));  // empty
    MeasResult real = nablock(3, 0.0, two);
    real.setDataType(MeasResult::Real);
    EXPECT_FALSE(log->process(real)); // real-valued
    EXPECT_TRUE(drain().empty());

    // x0 = 2.5 starts at grid point 3.
    ASSERT_TRUE(log->process(nablock(3, 2.5, two)));
    const auto r = drain();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_DOUBLE_EQ(r[0].buffer()[0].x, 1.003e6);
    EXPECT_DOUBLE_EQ(r[0].x0(), 2.5);
    EXPECT_FALSE(r[0].isLastScanBlock());
    EXPECT_FALSE(log->process(nablock(3, 4.0, two))); // 4 + 2 > 5 points

    // "lin" tests the fit first: a foreign block beyond the grid is logged too.
    auto lin = make("S12_lin", "lin");
    lin->setFrequencyRange(MsgFrequencyRange(0, 0, 1, grid(1)));
    EXPECT_FALSE(lin->process(nablock(3, 0.0, two)));
    EXPECT_NE(logText().find("CalcProcessorSlin::process: incorrect block size"), std::string::npos);
}

TEST_F(ScaleTest, RegistryCreatesOnlyMatchingScales)
{
    SubscriptionOrder::impl order("S21_log", 0);
    std::unique_ptr<CalcProcessorInterface> p(details::createCalcProcessor("log", order, logger));
    ASSERT_TRUE(p);
    EXPECT_EQ(static_cast<CalcProcessorBase &>(*p).receiver(), 3);
    EXPECT_TRUE(static_cast<CalcProcessorBase &>(*p).isSparameter());
    // The scale word must be the parameter's own scale.
    EXPECT_EQ(details::createCalcProcessor("lin", order, logger), nullptr);
    EXPECT_EQ(details::createCalcProcessor("no such scale", order, logger), nullptr);
    SubscriptionOrder::impl receiver("RX2_2_SWR", 0); // receivers have no SWR row
    EXPECT_EQ(details::createCalcProcessor("SWR", receiver, logger), nullptr);
    for (const char *word :
         {"group delay", "imaginary", "lin", "log", "phase", "phase plus", "phase unwrapped", "real", "SWR"})
        EXPECT_TRUE(details::CalcProcessorFactory::instance().isRegistered(word)) << word;

    SubscriptionOrder::impl unknown("nonsense", 0);
    EXPECT_THROW(CalcProcessorSlog(unknown, logger), InvParameterException);
    EXPECT_FALSE(CalcProcessorSlog::canProcess("nonsense"));
}

TEST(ProcessorRegistry, FirstRegistrationWins)
{
    using F = details::Factory<int *, std::string, std::function<int *()>>;
    static int a = 1, b = 2;
    details::TypeRegistrator<F> first("x", [] { return &a; });
    details::TypeRegistrator<F> second("x", [] { return &b; });
    EXPECT_EQ(F::instance().createObj("x"), &a);
    EXPECT_EQ(F::instance().createObj("y"), nullptr);
}
