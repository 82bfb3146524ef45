#pragma once

// Sums in double over float data with sixteen partial sums held in vectors of the compiler's own
// (so that they stay in registers, whatever the clone's width): the additions' chains stay short
// and overlap. Eight lanes a vector, one register of the widest clone: its loads and conversions
// then go whole (groups of four made the compiler piece each vector together).

#include <cstring>

#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

typedef float Floats8 __attribute__((vector_size(32)));
typedef double Doubles8 __attribute__((vector_size(64)));

// The sixteen partial sums: add() takes the next sixteen values (or a caller adds to sums
// itself), total() gives their sum with the remainder, always in the same order: value j of a
// group of sixteen goes to sum j, the sums of j, j + 4, j + 8 and j + 12 are added first, then
// those four.
struct LaneSums
{
    static constexpr unsigned width = 16;
    Doubles8 sums[2] = {};

    RFC_CLONE_INLINE void add(const float *x)
    {
        for (unsigned g = 0; g < 2; ++g) {
            Floats8 v;
            std::memcpy(&v, x + 8 * g, sizeof v);
            sums[g] += __builtin_convertvector(v, Doubles8);
        }
    }

    RFC_CLONE_INLINE double total(double rest) const
    {
        double s[4];
        for (unsigned l = 0; l < 4; ++l)
            s[l] = (sums[0][l] + sums[0][4 + l]) + (sums[1][l] + sums[1][4 + l]);
        return ((s[0] + s[1]) + (s[2] + s[3])) + rest;
    }
};

} // namespace signalAnalyzer
