#pragma once

// Peak-preserving display decimation: every group of input points becomes its
// minimum and its maximum in the order they occur, so no peak is lost when a
// waveform or spectrum is reduced to about the points a plot can show.

#include <algorithm>
#include <cstdint>
#include <memory>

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

    // The points of a block that a window covers: count points from offset; start is the
    // window's start clamped to the block.
    struct Span
    {
        unsigned offset;
        unsigned count;
        double start;
    };
    // The span of the window [t0, t1] (in the unit of the x axis) over the points of a block.
    static Span span(const ParameterBasePeriodic &block, double t0, double t1)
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
        return Span{static_cast<unsigned>(offset), static_cast<unsigned>(n < 0 ? 0 : n), lo};
    }

    // The window [t0, t1] of a block (in the unit of its x axis), decimated with
    // the current factor. The window is clamped to the block; x0 of the result
    // is the clamped start.
    template <typename Block> ParameterY decimate(const Block &block, double t0, double t1) const
    {
        const Span s = span(block, t0, t1);
        const double dx = block.dx();
        const double lo = s.start;
        ParameterY result(static_cast<const ParameterBasePeriodic &>(block));
        const float *from = block.buffer() + s.offset;
        const unsigned count = s.count;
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

    // decimate(block, t0, t1) of a block whose points are not at hand as one array: read(first,
    // n, out) writes its points first .. first + n - 1 into out. They are read in pieces of whole
    // groups through a small buffer, with the same result.
    template <typename Read>
    ParameterY decimate(const ParameterBasePeriodic &head, double t0, double t1, Read read) const
    {
        const Span s = span(head, t0, t1);
        ParameterY result(head);
        if (s.count > 1 && _factor > 1) {
            const unsigned m = ceilDiv(s.count, _factor);
            result.alloc(m);
            decimatePieces(s, result.buffer(), m, read);
            result.setDx(head.dx() * _factor);
        } else if (s.count >= 1) {
            result.alloc(s.count);
            read(s.offset, s.count, result.buffer());
        } else {
            result.reset();
        }
        result.setX0(s.start);
        return result;
    }

private:
    // Points read per piece, at least one group.
    static constexpr unsigned piecePoints = 16384;

    template <typename Read> void decimatePieces(const Span &s, float *out, unsigned m, Read &read) const
    {
        // Each piece's whole groups give two points each; the points after the last whole group
        // (fewer than a group) give what is left of the output, as in the kernel.
        const std::uint64_t group = 2ull * _factor;
        const unsigned groups = static_cast<unsigned>(std::min<std::uint64_t>(s.count / group, m / 2));
        const unsigned groupPoints = groups > 0 ? static_cast<unsigned>(group) : 0u;
        const unsigned rest = s.count - groups * groupPoints;
        const unsigned pieceGroups = groups > 0 ? std::max(1u, piecePoints / groupPoints) : 0u;
        const std::unique_ptr<float[]> buffer(new float[std::max(pieceGroups * groupPoints, rest)]);
        for (unsigned done = 0; done < groups;) {
            const unsigned k = std::min(groups - done, pieceGroups);
            read(s.offset + done * groupPoints, k * groupPoints, buffer.get());
            decimate(buffer.get(), k * groupPoints, _factor, out + 2 * done, 2 * k);
            done += k;
        }
        if (rest > 0 && 2 * groups < m) {
            read(s.offset + groups * groupPoints, rest, buffer.get());
            decimate(buffer.get(), rest, _factor, out + 2 * groups, m - 2 * groups);
        }
    }

    static unsigned ceilDiv(unsigned n, unsigned f)
    {
        return static_cast<unsigned>((static_cast<std::uint64_t>(n) + f - 1) / f);
    }

    unsigned _factor = 1;
    unsigned _blockSizeOut = defaultBlockSizeOut;
    unsigned _blockSizeIn = 0;
};

} // namespace signalAnalyzer
