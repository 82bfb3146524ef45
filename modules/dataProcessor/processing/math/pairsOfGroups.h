#pragma once

// Four groups of eight floats laid out as the eighths in place read them (layOutEighths in
// realForms.h): of each group the pairs in turn into p0, p2, p1 and p3. Gathered by shuffles into
// one vector a part, so that each part takes one store of eight floats where a loop over the
// groups stores each pair apart.

#include <cstring>

#include "dataProcessor/processing/math/floatVectors.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

// groups[k]: the eight floats of the k-th group; each part gets the four groups' pairs in their
// order at its pointer (eight floats).
RFC_CLONE_INLINE void storePairsOfFourGroups(const Floats8 (&groups)[4], float *p0, float *p1, float *p2,
                                             float *p3)
{
    // First and third pairs of groups 0 and 1 (and of 2 and 3), then the second and fourth.
    const Floats8 outerLow = __builtin_shufflevector(groups[0], groups[1], 0, 1, 8, 9, 4, 5, 12, 13);
    const Floats8 innerLow = __builtin_shufflevector(groups[0], groups[1], 2, 3, 10, 11, 6, 7, 14, 15);
    const Floats8 outerHigh = __builtin_shufflevector(groups[2], groups[3], 0, 1, 8, 9, 4, 5, 12, 13);
    const Floats8 innerHigh = __builtin_shufflevector(groups[2], groups[3], 2, 3, 10, 11, 6, 7, 14, 15);
    const Floats8 firstPairs = __builtin_shufflevector(outerLow, outerHigh, 0, 1, 2, 3, 8, 9, 10, 11);
    const Floats8 thirdPairs = __builtin_shufflevector(outerLow, outerHigh, 4, 5, 6, 7, 12, 13, 14, 15);
    const Floats8 secondPairs = __builtin_shufflevector(innerLow, innerHigh, 0, 1, 2, 3, 8, 9, 10, 11);
    const Floats8 fourthPairs = __builtin_shufflevector(innerLow, innerHigh, 4, 5, 6, 7, 12, 13, 14, 15);
    std::memcpy(p0, &firstPairs, sizeof firstPairs);
    std::memcpy(p1, &thirdPairs, sizeof thirdPairs);
    std::memcpy(p2, &secondPairs, sizeof secondPairs);
    std::memcpy(p3, &fourthPairs, sizeof fourthPairs);
}

} // namespace signalAnalyzer
