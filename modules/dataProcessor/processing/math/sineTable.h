#pragma once

// Fast sine and cosine by linear interpolation in one quarter-wave table.
// The table is built once while the library is loaded and only read afterwards,
// so lookups take no lock and allocate nothing; the error stays below 1e-7.
// Used by the window functions and by the simulated digitizer's generators.

#include <cstdint>

namespace signalAnalyzer {
namespace math {

class SineTable
{
public:
    class Table
    {
    public:
        // Samples of the quarter wave, not counting the guard entry.
        static constexpr int quarterWaveSamples = 2047;

        Table();

        // Sine of the fraction q of a full turn, 0 <= q <= 0.25.
        double getValue(double q) const
        {
            const double x = q * static_cast<double>((_size - 1) * 4);
            const int i = static_cast<int>(x);
            const double t = x - static_cast<double>(i);
            return _values[i] * (1.0 - t) + _values[i + 1] * t;
        }

        double operator[](int i) const { return _values[i]; }
        int size() const { return _size; }

    private:
        void generate();

        int _size = quarterWaveSamples;
        double _values[quarterWaveSamples + 1];
    };

    // Sine of x radians. x / 2 pi must fit a signed 64-bit integer.
    static double sin(double x)
    {
        const double p = x / 6.283185307179586;
        double f = p - static_cast<double>(static_cast<std::int64_t>(p));
        if (f < 0.0)
            f += 1.0;
        double sign = 1.0;
        if (f > 0.5) {
            f -= 0.5;
            sign = -1.0;
        }
        if (f > 0.25)
            f = 0.5 - f;
        return sign * _table.getValue(f);
    }

    static double cos(double x) { return sin(x + 1.5707963267948966); }

    static const Table &table() { return _table; }

private:
    static const Table _table;
};

} // namespace math
} // namespace signalAnalyzer
