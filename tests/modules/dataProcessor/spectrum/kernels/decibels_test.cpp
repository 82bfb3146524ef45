#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dataProcessor/spectrum/kernels/decibels.h"

using namespace signalAnalyzer;

namespace {

// The conversion to decibels against 10 log10 in double over a dense sweep of floats (denormals,
// every float about 0 dB): at worst 3.51e-5 dB off and 4 units in the last place of the result,
// no worse than the plain series it replaced; and the values without a logarithm as before.
TEST(Decibels, MatchTheDoubleLogarithm)
{
    const double smallest = 10.0 * std::log10(static_cast<double>(FLT_MIN));
    double worstDb = 0.0;
    double worstUlps = 0.0;
    std::vector<float> x;
    const auto check = [&] {
        std::vector<float> y = x;
        toDecibels(Span<float>(y.data(), y.size()), 0.0f);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double exact = std::max(10.0 * std::log10(static_cast<double>(x[i])), smallest);
            const double error = std::abs(static_cast<double>(y[i]) - exact);
            const float magnitude = static_cast<float>(std::abs(exact));
            const double ulp = std::nextafter(magnitude, INFINITY) - magnitude;
            worstDb = std::max(worstDb, error);
            worstUlps = std::max(worstUlps, error / ulp);
        }
        x.clear();
    };
    const auto add = [&x, &check](std::uint32_t bits) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        x.push_back(v);
        if (x.size() == (1u << 20))
            check();
    };
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 251)
        add(bits);
    for (std::uint32_t bits = 0x3f000000u; bits < 0x40000000u; ++bits) // [0.5, 2)
        add(bits);
    check();
    EXPECT_LE(worstDb, 3.51e-5);
    EXPECT_LE(worstUlps, 4.0);

    const float floorDb = static_cast<float>(smallest);
    const struct
    {
        float x;
        float dB; // NaN: NaN expected
    } cases[] = {
        {1.0f, 0.0f},        {0.0f, floorDb},      {-0.0f, floorDb},     {-1.0f, floorDb},
        {1e-45f, floorDb},   {-INFINITY, floorDb}, {INFINITY, INFINITY}, {std::nanf(""), std::nanf("")},
        {FLT_MAX, 385.3184f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        float y = c.x;
        toDecibels(Span<float>(&y, 1), 0.0f);
        if (std::isnan(c.dB))
            EXPECT_TRUE(std::isnan(y));
        else if (std::isinf(c.dB))
            EXPECT_EQ(y, c.dB);
        else
            EXPECT_NEAR(y, c.dB, 1e-4);
    }
}

// A span longer than the conversion's stretches, with the values without a logarithm at their
// edges: each value reads as the one-value conversion reads it, bit for bit, NaN as NaN.
TEST(Decibels, ALongSpanReadsAsOneValueAtATime)
{
    std::vector<float> x(1300);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 1e-9f * static_cast<float>(1 + (i * 37) % 1000);
    const struct
    {
        std::size_t at;
        float x;
    } odd[] = {{0, INFINITY},  {511, std::nanf("")}, {512, -INFINITY}, {513, 0.0f},
               {1023, 1e-45f}, {1024, FLT_MAX},      {1299, INFINITY}};
    for (const auto &o : odd)
        x[o.at] = o.x;
    const float level = -3.0f;
    std::vector<float> y = x;
    toDecibels(Span<float>(y.data(), y.size()), level);
    for (std::size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE(i);
        const float one = decibelsOfPositive(x[i]) + level;
        if (std::isnan(one))
            EXPECT_TRUE(std::isnan(y[i]));
        else
            EXPECT_EQ(y[i], one);
    }
}

} // namespace
