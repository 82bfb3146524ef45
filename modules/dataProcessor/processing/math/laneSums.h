#pragma once

// Sums in double over float data with sixteen partial sums: the additions' chains stay short and
// overlap. LaneSums keeps them between calls; a kernel adds in LaneRegisters, its own variables,
// which stay in registers only as vectors no wider than the clone's: eight doubles a vector for a
// kernel built for AVX-512, four for AVX2 and the baseline. (A vector of eight doubles lives in
// memory on AVX2, and every addition then goes through it.) The lanes are the same either way, so
// are the sums, bit for bit.

#include <cstddef>
#include <cstring>
#include <utility>

#include "dataProcessor/processing/math/floatVectors.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

// The sixteen partial sums: value j of a group of sixteen goes to sum j; total() gives their sum
// with the remainder, always in the same order: the sums of j, j + 4, j + 8 and j + 12 are added
// first, then those four.
struct LaneSums
{
    static constexpr unsigned width = 16;
    double sums[width] = {};

    RFC_CLONE_INLINE double total(double rest) const
    {
        double s[4];
        for (unsigned l = 0; l < 4; ++l)
            s[l] = (sums[l] + sums[4 + l]) + (sums[8 + l] + sums[12 + l]);
        return ((s[0] + s[1]) + (s[2] + s[3])) + rest;
    }
};

// The floats x[I...] as a vector of doubles, into d (taken by reference: a vector returned by
// value would change the calling convention between the targets). Element by element, which the
// compiler makes one conversion from memory; GCC 12 builds a conversion of a float vector to one
// of four doubles in pieces.
template <class Doubles, std::size_t... I>
RFC_CLONE_INLINE void widen(const float *x, Doubles &d, std::index_sequence<I...>)
{
    d = Doubles{static_cast<double>(x[I])...};
}

// The sixteen sums of a LaneSums in vectors of `width` doubles while a kernel adds to them: sum j
// is lane j % width of vector j / width.
template <unsigned width> struct LaneRegisters
{
    using Doubles = typename DoublesOf<width>::type;
    static constexpr unsigned perEight = 8 / width; // vectors for eight values

    Doubles sums[LaneSums::width / width];

    // The `width` floats from x as doubles, into d.
    static RFC_CLONE_INLINE void widen(const float *x, Doubles &d)
    {
        signalAnalyzer::widen(x, d, std::make_index_sequence<width>());
    }

    RFC_CLONE_INLINE explicit LaneRegisters(const LaneSums &kept)
    {
        std::memcpy(sums, kept.sums, sizeof sums);
    }
    RFC_CLONE_INLINE void keepIn(LaneSums &kept) const { std::memcpy(kept.sums, sums, sizeof sums); }

    // The next sixteen values.
    RFC_CLONE_INLINE void add(const float *x)
    {
        // Unrolled: vectors indexed by a loop's variable would have to live in memory.
#pragma GCC unroll 4
        for (unsigned q = 0; q < LaneSums::width / width; ++q) {
            Doubles d;
            widen(x + width * q, d);
            sums[q] += d;
        }
    }
};

static_assert(sizeof(LaneRegisters<4>::sums) == sizeof(LaneSums::sums) &&
                  sizeof(LaneRegisters<8>::sums) == sizeof(LaneSums::sums),
              "the registers hold the kept sums as they lie");

} // namespace signalAnalyzer
