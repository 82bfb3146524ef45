#pragma once

// Peak-preserving display decimation: every group of input points becomes its
// minimum and its maximum in the order they occur, so no peak is lost when a
// waveform or spectrum is reduced to about the points a plot can show.

#include <cstdint>

#include "mathHelpers.h"
#include "parameters.h"

namespace signalAnalyzer {

// ceil(in / out), at least 1. An output size of 0 asks for no decimation and
// gives 1.
unsigned decimationFactor(unsigned in, unsigned out);

class Decimator
{
public:
    // Default number of output points.
    static constexpr unsigned defaultBlockSizeOut = 2048;

    void setBlockSizeOut(unsigned n);
    unsigned blockSizeOut() const { return _blockSizeOut; }
    void setBlockSizeIn(unsigned n);
    unsigned blockSizeIn() const { return _blockSizeIn; }
    void setDecimationFactor(unsigned f) { _factor = f; }
    unsigned decimationFactor() const { return _factor; }

    // Kernel: n input points to m output points. Groups of 2 * factor points
    // give (min, max) in their order of occurrence; a remainder gives its
    // maximum (one place left) or its min and max; places still left repeat the
    // last value written. factor <= 1 copies. Never writes more than m points.
    void decimate(const float *input, unsigned n, unsigned factor, float *output, unsigned m) const;

    // A whole block with the current factor; the result takes the source head,
    // its step multiplied by the factor.
    template <typename Block> ParameterY decimate(const Block &block) const
    {
        ParameterY result(static_cast<const ParameterBasePeriodic &>(block));
        const unsigned n = block.size();
        if (_factor > 1) {
            const unsigned m = ceilDiv(n, _factor);
            result.alloc(m);
            decimate(block.buffer(), n, _factor, result.buffer(), m);
            result.setDx(block.dx() * _factor);
        } else {
            result.alloc(n);
            decimate(block.buffer(), n, 1, result.buffer(), n);
        }
        if (block.isLastScanBlock())
            result.setLastScanBlock();
        return result;
    }

    // The window [t0, t1] of a block (in the unit of its x axis), decimated with
    // the current factor. The window is clamped to the block; x0 of the result
    // is the clamped start.
    template <typename Block> ParameterY decimate(const Block &block, double t0, double t1) const
    {
        const double x0 = block.x0();
        const double dx = block.dx();
        const unsigned size = block.size();
        const double x1 = x0 + dx * static_cast<double>(size);
        const double lo = coerce(t0, x0, x1);
        const double hi = coerce(t1, lo, x1);

        std::int64_t n = 0;
        std::int64_t offset = 0;
        if (dx > 0.0) {
            n = static_cast<std::int64_t>((hi - lo) / dx);
            offset = static_cast<std::int64_t>((lo - x0) / dx);
        }
        // Rounding must not carry the window past the samples.
        if (offset < 0 || offset > static_cast<std::int64_t>(size))
            offset = offset < 0 ? 0 : size;
        if (n > static_cast<std::int64_t>(size) - offset)
            n = static_cast<std::int64_t>(size) - offset;

        ParameterY result(static_cast<const ParameterBasePeriodic &>(block));
        const float *from = block.buffer() + offset;
        const unsigned count = static_cast<unsigned>(n < 0 ? 0 : n);
        if (count > 1 && _factor > 1) {
            const unsigned m = ceilDiv(count, _factor);
            result.alloc(m);
            decimate(from, count, _factor, result.buffer(), m);
            result.setDx(dx * _factor);
        } else if (count >= 1) {
            result.alloc(count);
            decimate(from, count, 1, result.buffer(), count);
        } else {
            result.reset();
        }
        if (block.isLastScanBlock())
            result.setLastScanBlock();
        result.setX0(lo);
        return result;
    }

private:
    static unsigned ceilDiv(unsigned n, unsigned f)
    {
        return static_cast<unsigned>((static_cast<std::uint64_t>(n) + f - 1) / f);
    }

    unsigned _factor = 1;
    unsigned _blockSizeOut = defaultBlockSizeOut;
    unsigned _blockSizeIn = 0;
};

} // namespace signalAnalyzer
