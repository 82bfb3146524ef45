/*
 * Fixes the edge behaviour of the numeric and text helpers: clamping, tolerant comparison,
 * rounding to a grid, power and phase conversion, lower-casing, the time string and saturating
 * truncation. The tests are independent and share only the constant pi. Results that a double
 * holds exactly are compared with EXPECT_EQ, while conversions that go through roots, powers or pi
 * get a tolerance fitted to their size.
 */
#include "mathHelpers.h"

#include <gtest/gtest.h>
#include <limits>

#include <cmath>
#include <string>

using namespace signalAnalyzer;

namespace {
const double pi = 3.141592653589793;
}

TEST(Coerce, ClampsWithBoundsInEitherOrder)
{
    struct Case
    {
        double value, a, b, expected;
    };
    // The first three rows give the bounds as 10 and 0: they still mean the range 0 to 10, so 15
    // becomes 10 and -1 becomes 0. A value equal to a bound is returned as it is.
    const Case cases[] = {
        {15.0, 10.0, 0.0, 10.0}, {-1.0, 10.0, 0.0, 0.0},  {5.0, 10.0, 0.0, 5.0}, {15.0, 0.0, 10.0, 10.0},
        {-1.0, 0.0, 10.0, 0.0},  {10.0, 0.0, 10.0, 10.0}, {0.0, 10.0, 0.0, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(coerce<double>(c.value, c.a, c.b), c.expected) << c.value << " in " << c.a << ".." << c.b;
    EXPECT_EQ(coerce<int>(5, 5, 5), 5);
    EXPECT_EQ(coerce<int>(7, 9, 3), 7);
    EXPECT_EQ(coerce<long>(-4L, 3L, 9L), 3L);
    EXPECT_EQ(coerce<double>(std::nan(""), 2.0, 8.0), 2.0); // NaN gives the lower bound
}

TEST(Coerce, FourArgumentFormReportsChange)
{
    struct Case
    {
        double value, a, b, expected;
        bool changed;
    };
    const Case cases[] = {
        {11.0, 10.0, 0.0, 10.0, true}, {-1.0, 10.0, 0.0, 0.0, true}, {10.0, 10.0, 0.0, 10.0, false},
        {0.0, 0.0, 10.0, 0.0, false},  {3.5, 0.0, 10.0, 3.5, false},
    };
    for (const auto &c : cases) {
        // The flag starts as the opposite of the expected result, so a coerce that left it
        // unwritten would fail in every row.
        bool changed = !c.changed;
        EXPECT_EQ(coerce<double>(c.value, c.a, c.b, changed), c.expected) << c.value;
        EXPECT_EQ(changed, c.changed) << c.value;
    }
    bool changed = true;
    // Unlike the three-argument form, which turns NaN into the lower bound, this one passes NaN
    // through and reports no change. The two forms cannot be swapped where NaN may occur.
    EXPECT_TRUE(std::isnan(coerce<double>(std::nan(""), 0.0, 1.0, changed)));
    EXPECT_FALSE(changed);
}

TEST(FloatingComparison, AbsoluteToleranceIsStrict)
{
    EXPECT_FALSE(isEqualFloating(0.0, 1e-15));
    EXPECT_TRUE(isEqualFloating(0.0, 5e-16));
    EXPECT_TRUE(isEqualFloating(5e-16, 0.0));
    // Doubles near 1e6 lie about 1.2e-10 apart, so the added 1e-9 survives as a real difference of
    // some nine steps.
    EXPECT_FALSE(isEqualFloating(1e6, 1e6 + 1e-9)); // absolute, not relative
    EXPECT_TRUE(isEqualFloating(1.0, 1.0));

    EXPECT_FALSE(isLessFloating(1.0, 1.0));
    // A gap of exactly 1e-15 is neither equal nor less, so code that branches on both functions
    // must allow for a pair that satisfies neither.
    EXPECT_FALSE(isLessFloating(0.0, 1e-15));
    EXPECT_TRUE(isLessFloating(0.0, 2e-15));
    EXPECT_FALSE(isLessFloating(2e-15, 0.0));
}

TEST(Rounding, GridRules)
{
    EXPECT_EQ(roundNearest(2.5, 1.0), 3.0);
    // This matches floor(x / step + 0.5): -2.5 + 0.5 is -2, whereas std::round would move the half
    // away from zero and give -3.
    EXPECT_EQ(roundNearest(-2.5, 1.0), -2.0); // halves go toward +infinity
    EXPECT_EQ(roundNearest(7.0, 5.0), 5.0);
    EXPECT_EQ(roundUp(7.0, 5.0), 10.0);
    EXPECT_EQ(roundDown(7.0, 5.0), 5.0);
    // Rounding down goes toward minus infinity: -7 / 5 is -1.4, floored to -2 steps, hence -10;
    // truncation would give -5.
    EXPECT_EQ(roundDown(-7.0, 5.0), -10.0);
    EXPECT_EQ(divideRounded(7.0, 2.0), 4);
    // The quotient -3.5 follows the same rule for halves as roundNearest and goes up to -3.
    EXPECT_EQ(divideRounded(-7.0, 2.0), -3);
    EXPECT_EQ(divideRounded(6.9, 2.0), 3);
}

TEST(UnitsConverter, PowerConversions)
{
    EXPECT_EQ(UnitsConverter::inputResistance(), 50.0);
    EXPECT_DOUBLE_EQ(UnitsConverter::dbm2watt(30.0), 1.0);
    EXPECT_DOUBLE_EQ(UnitsConverter::dbm2watt(0.0), 0.001);
    // The voltage is the square root of power times resistance: 0.001 W * 50 = 0.05, whose root is
    // 0.2236.
    EXPECT_NEAR(UnitsConverter::dbm2volt(0.0), 0.22360679774997896, 1e-15);
    EXPECT_NEAR(UnitsConverter::dbm2volt(10.0), 0.7071067811865476, 1e-15);
    EXPECT_NEAR(UnitsConverter::dbm2volt(-100.0), 2.23606797749979e-6, 1e-20);

    // Round trips: V^2 / R is the power in watts, and 10 log10(W / 1 mW) the dBm.
    for (double dbm : {-120.0, -73.3, -10.0, 0.0, 13.0, 30.0, 47.5}) {
        const double w = UnitsConverter::dbm2watt(dbm);
        const double v = UnitsConverter::dbm2volt(dbm);
        // Dividing by the power makes the error relative, so one tolerance serves both 1e-15 W at
        // -120 dBm and some 56 W at 47.5 dBm.
        EXPECT_NEAR(v * v / UnitsConverter::inputResistance() / w, 1.0, 1e-12) << dbm;
        EXPECT_NEAR(10.0 * std::log10(w / 1e-3), dbm, 1e-10) << dbm;
        EXPECT_NEAR(10.0 * std::log10(v * v / 50.0 / 1e-3), dbm, 1e-10) << dbm;
    }
}

TEST(UnitsConverter, PhaseConversions)
{
    EXPECT_DOUBLE_EQ(UnitsConverter::radian2degree(pi), 180.0);
    EXPECT_DOUBLE_EQ(UnitsConverter::radian2degree(-3 * pi), -540.0); // no wrapping
    EXPECT_FLOAT_EQ(UnitsConverter::radian2degree(static_cast<float>(pi / 2)), 90.0f);

    struct Case
    {
        double radians, degrees;
    };
    // Positive angles above 180 are mirrored, not wrapped to a negative value: 270 gives 360 - 270
    // = 90 and 315 gives 45. Full turns come off first, so 5 pi, or 900 degrees, gives 180. The
    // negative rows keep their value, even -270.
    const Case cases[] = {
        {3 * pi / 2, 90.0},    {pi, 180.0}, {5 * pi, 180.0},    {-pi / 2, -90.0},
        {-3 * pi / 2, -270.0}, {0.0, 0.0},  {7 * pi / 4, 45.0}, {pi / 3, 60.0},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(UnitsConverter::radian2degree180(c.radians), c.degrees, 1e-9) << c.radians;
        EXPECT_NEAR(UnitsConverter::radian2degree180(static_cast<float>(c.radians)),
                    static_cast<float>(c.degrees), 1e-3f)
            << c.radians;
    }
}

TEST(StrToLower, OnlyAsciiLettersChange)
{
    EXPECT_EQ(strToLower("OSC_Sim2-X"), "osc_sim2-x");
    EXPECT_EQ(strToLower(""), "");

    // Every byte value, the ones above 127 included (read as unsigned).
    std::string all;
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    const std::string lowered = strToLower(all);
    ASSERT_EQ(lowered.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Plain char may be signed, which would make bytes above 127 negative in the comparisons.
        const unsigned char c = static_cast<unsigned char>(all[i]);
        const unsigned char expected = (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        EXPECT_EQ(static_cast<unsigned char>(lowered[i]), expected) << int(c);
    }
}

TEST(CurrentTime, AsctimeForm)
{
    // "Www Mmm dd hh:mm:ss yyyy\n"
    const std::string t = currentTime();
    // An ASSERT, because the fixed positions indexed below exist only if the length is right.
    ASSERT_EQ(t.size(), 25u);
    EXPECT_EQ(t.back(), '\n');
    const std::string days = "SunMonTueWedThuFriSat";
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const std::string day = t.substr(0, 3);
    const std::string month = t.substr(4, 3);
    // The remainder rejects matches that straddle two names, such as "unM" at index 1. The npos
    // test is still needed, since npos itself is divisible by 3 for 32-bit and 64-bit sizes.
    EXPECT_TRUE(day.size() == 3 && days.find(day) % 3 == 0 && days.find(day) != std::string::npos) << t;
    EXPECT_TRUE(months.find(month) % 3 == 0 && months.find(month) != std::string::npos) << t;
    const std::string digits = "0123456789";
    for (std::size_t i : {11u, 12u, 14u, 15u, 17u, 18u, 20u, 21u, 22u, 23u})
        EXPECT_NE(digits.find(t[i]), std::string::npos) << t << " at " << i;
    // A day of the month below 10 is padded with a space, so this position may hold either.
    EXPECT_TRUE(t[8] == ' ' || digits.find(t[8]) != std::string::npos) << t;
    EXPECT_NE(digits.find(t[9]), std::string::npos) << t;
    for (std::size_t i : {3u, 7u, 10u, 19u})
        EXPECT_EQ(t[i], ' ') << t << " at " << i;
    EXPECT_EQ(t[13], ':');
    EXPECT_EQ(t[16], ':');
}

TEST(TruncClamped, SaturatesInsteadOfOverflowing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A plain cast of an out-of-range double or of NaN to an integer is undefined, so the limits
    // have to be tested before converting.
    EXPECT_EQ(signalAnalyzer::truncClamped<int>(1e21), std::numeric_limits<int>::max());
    EXPECT_EQ(signalAnalyzer::truncClamped<int>(-1e21), std::numeric_limits<int>::min());
    EXPECT_EQ(signalAnalyzer::truncClamped<int>(nan), 0);
    EXPECT_EQ(signalAnalyzer::truncClamped<int>(-2.7), -2);
    EXPECT_EQ(signalAnalyzer::truncClamped<unsigned>(-5.0), 0u);
    EXPECT_EQ(signalAnalyzer::truncClamped<unsigned>(1e21), std::numeric_limits<unsigned>::max());
    EXPECT_EQ(signalAnalyzer::truncClamped<unsigned>(41.9), 41u);
}
