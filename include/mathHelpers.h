#pragma once

// Numeric helpers of the engine: clamping, tolerant comparison of floating
// values, rounding to a grid, conversion into the operator's display units,
// and two small text/time helpers. All are pure and callable from any thread.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "measurecore_export.h"

namespace signalAnalyzer {

// ---- Clamping ----

// Clamps value into the range spanned by a and b; the bounds may come in either
// order. A value equal to a bound comes back unchanged; NaN gives the lower bound.
template <typename T> inline T coerce(T value, T a, T b)
{
    if (a < b)
        return std::max(a, std::min(value, b));
    return std::max(b, std::min(value, a));
}

// The same clamp, reporting whether the value had to be moved onto a bound.
// NaN comes back unchanged with changed = false.
template <typename T> inline T coerce(T value, T a, T b, bool &changed)
{
    if (a > b)
        std::swap(a, b);
    if (value < a) {
        changed = true;
        return a;
    }
    if (value > b) {
        changed = true;
        return b;
    }
    changed = false;
    return value;
}

// ---- Tolerant comparison ----

// Absolute tolerance of every floating comparison of settings and frequencies.
constexpr double floatingTolerance = 1e-15;

// True when a and b differ by strictly less than the absolute tolerance.
template <typename T> inline bool isEqualFloating(T a, T b)
{
    const T eps = static_cast<T>(floatingTolerance);
    return (a - b) < eps && (b - a) < eps;
}

// True when a lies more than the absolute tolerance below b.
template <typename T> inline bool isLessFloating(T a, T b)
{
    const T eps = static_cast<T>(floatingTolerance);
    return (b - eps) > a;
}

// ---- Rounding to a grid (step > 0) ----

// Halves go up, toward +infinity.
inline double roundNearest(double x, double step)
{
    return std::floor(x / step + 0.5) * step;
}
inline double roundUp(double x, double step)
{
    return std::ceil(x / step) * step;
}
inline double roundDown(double x, double step)
{
    return std::floor(x / step) * step;
}
// a / b rounded to the nearest int, halves up; the quotient must fit an int.
inline int divideRounded(double a, double b)
{
    return static_cast<int>(std::floor(a / b + 0.5));
}

// Truncation toward zero into Int, clamped to Int's range; NaN gives 0. A plain cast of an
// out-of-range double is undefined.
template <typename Int> inline Int truncClamped(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (v <= static_cast<double>(std::numeric_limits<Int>::lowest()))
        return std::numeric_limits<Int>::lowest();
    return static_cast<Int>(v);
}

// ---- Unit conversion ----

class UnitsConverter
{
public:
    // Reference resistance of every power-to-voltage conversion, in ohm.
    static constexpr double inputResistance() { return 50.0; }

    // dBm to watts.
    template <typename T> static T dbm2watt(T p)
    {
        return static_cast<T>(std::pow(10.0, static_cast<double>(p) / 10.0 - 3.0));
    }

    // dBm to root-mean-square volts across the reference resistance.
    template <typename T> static T dbm2volt(T p)
    {
        return static_cast<T>(
            std::sqrt(inputResistance() * std::pow(10.0, static_cast<double>(p) / 10.0 - 3.0)));
    }

    // Plain scale to degrees, no wrapping. Float input is scaled in double.
    template <typename T> static T radian2degree(T x)
    {
        return static_cast<T>(static_cast<double>(x) * radianToDegree);
    }

    // Folds a non-negative angle into 0..180 degrees; a negative angle keeps its
    // fractional-turn value in degrees (-360..0) and is not folded.
    template <typename T> static T radian2degree180(T x) { return fold180(x); }

private:
    static constexpr double radianToDegree = 57.29577951308232;
    static constexpr double twoPi = 6.283185307179586;

    static double fold180(double x)
    {
        double whole = 0.0;
        const double d = std::modf(x / twoPi, &whole) * 360.0;
        return d > 180.0 ? 360.0 - d : d;
    }

    static float fold180(float x)
    {
        // The turn count is rounded to float first and split in float.
        float whole = 0.0f;
        const float turns = static_cast<float>(static_cast<double>(x) / twoPi);
        const double d = static_cast<double>(std::modf(turns, &whole)) * 360.0;
        return static_cast<float>(d > 180.0 ? 360.0 - d : d);
    }
};

// ---- Text and time ----

// ASCII lower case of every byte (A-Z change; bytes above 127 are passed to
// tolower as unsigned values, which leaves them unchanged in the C locale).
MEASURECORE_EXPORT std::string strToLower(std::string s);

// Local date and time in the fixed asctime form, 24 characters and a newline,
// e.g. "Wed Jun 30 21:49:08 1993\n".
MEASURECORE_EXPORT std::string currentTime();

} // namespace signalAnalyzer
