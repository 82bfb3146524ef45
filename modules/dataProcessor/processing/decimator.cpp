#include "dataProcessor/processing/decimator.h"

#include <algorithm>

#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

namespace {

// Minimum and maximum of len >= 1 points, the one that occurs first written
// first. Positions are those of the first minimum and the last maximum; when
// they coincide the maximum goes first. Written without branches: with noisy
// data the comparisons are unpredictable.
inline float *writeMinMax(const float *p, unsigned len, float *out)
{
    float mn = p[0];
    float mx = p[0];
    unsigned imn = 0;
    unsigned imx = 0;
    for (unsigned i = 1; i < len; ++i) {
        const float v = p[i];
        const bool lower = v < mn;
        mn = lower ? v : mn;
        imn = lower ? i : imn;
        const bool notLower = !(v < mx);
        mx = notLower ? v : mx;
        imx = notLower ? i : imx;
    }
    // Order chosen by index, not by a branch.
    const float both[2] = {mn, mx};
    const unsigned maxFirst = imn < imx ? 0u : 1u;
    out[0] = both[maxFirst];
    out[1] = both[1u - maxFirst];
    return out + 2;
}

// writeMinMax for long groups of a multiple of 8 points, in eight vector lanes: each lane keeps
// its first minimum and its last maximum with their positions, as the sequential loop keeps them
// (strict comparison for the minimum, not-below for the maximum); the lanes then give the first
// minimum and the last maximum of the group. Null, with nothing written, when the group holds a
// NaN: writeMinMax's rules then apply. Folding the lanes costs as much as a few dozen points:
// for long groups only.
typedef float Floats8 __attribute__((vector_size(32)));
typedef int Ints8 __attribute__((vector_size(32)));
constexpr unsigned laneGroupsFrom = 256;

RFC_VECTOR_CLONES float *writeMinMaxLanes(const float *p, unsigned len, float *out)
{
    Floats8 lo;
    __builtin_memcpy(&lo, p, sizeof lo);
    Floats8 hi = lo;
    Ints8 nan = lo != lo;
    const Ints8 step = {8, 8, 8, 8, 8, 8, 8, 8};
    Ints8 at = {0, 1, 2, 3, 4, 5, 6, 7};
    Ints8 loAt = at;
    Ints8 hiAt = at;
    for (unsigned i = 8; i < len; i += 8) {
        Floats8 v;
        __builtin_memcpy(&v, p + i, sizeof v);
        at += step;
        const Ints8 lower = v < lo;
        const Ints8 notLower = v >= hi;
        lo = lower ? v : lo;
        loAt = lower ? at : loAt;
        hi = notLower ? v : hi;
        hiAt = notLower ? at : hiAt;
        nan |= v != v;
    }
    int anyNan = 0;
    for (int j = 0; j < 8; ++j)
        anyNan |= nan[j];
    if (anyNan != 0)
        return nullptr;
    float mn = lo[0];
    float mx = hi[0];
    for (int j = 1; j < 8; ++j) {
        mn = lo[j] < mn ? lo[j] : mn;
        mx = hi[j] > mx ? hi[j] : mx;
    }
    int imn = static_cast<int>(len);
    int imx = -1;
    for (int j = 0; j < 8; ++j) {
        if (lo[j] == mn)
            imn = std::min(imn, static_cast<int>(loAt[j]));
        if (hi[j] == mx)
            imx = std::max(imx, static_cast<int>(hiAt[j]));
    }
    const bool minFirst = imn < imx;
    out[0] = minFirst ? p[imn] : p[imx];
    out[1] = minFirst ? p[imx] : p[imn];
    return out + 2;
}

// The whole groups of one fixed length: small factors are common (mild
// reductions) and a fixed length lets the compiler unroll the group.
template <unsigned Len> float *writeGroups(const float *p, unsigned groups, float *out)
{
    for (unsigned g = 0; g < groups; ++g, p += Len)
        out = writeMinMax(p, Len, out);
    return out;
}

float *writeGroups(const float *p, unsigned groups, unsigned len, float *out)
{
    switch (len) {
    case 4:
        return writeGroups<4>(p, groups, out);
    case 6:
        return writeGroups<6>(p, groups, out);
    case 8:
        return writeGroups<8>(p, groups, out);
    default:
        for (unsigned g = 0; g < groups; ++g, p += len) {
            float *next = len >= laneGroupsFrom && len % 8 == 0 ? writeMinMaxLanes(p, len, out) : nullptr;
            out = next ? next : writeMinMax(p, len, out);
        }
        return out;
    }
}

inline float maxOf(const float *p, unsigned len)
{
    float mx = p[0];
    for (unsigned i = 1; i < len; ++i)
        if (mx < p[i])
            mx = p[i];
    return mx;
}

} // namespace

unsigned decimationFactor(unsigned in, unsigned out)
{
    if (out == 0)
        return 1;
    const unsigned f = static_cast<unsigned>((static_cast<std::uint64_t>(in) + out - 1) / out);
    return std::max(f, 1u);
}

void Decimator::setBlockSizeOut(unsigned n)
{
    _blockSizeOut = n;
    _factor = signalAnalyzer::decimationFactor(_blockSizeIn, _blockSizeOut);
}

void Decimator::setBlockSizeIn(unsigned n)
{
    _blockSizeIn = n;
    _factor = signalAnalyzer::decimationFactor(_blockSizeIn, _blockSizeOut);
}

void Decimator::decimate(const float *input, unsigned n, unsigned factor, float *output, unsigned m) const
{
    if (n == 0 || m == 0 || !input || !output)
        return;
    float *out = output;
    float *const end = output + m;
    unsigned pos = 0;

    if (factor <= 1) {
        const unsigned k = std::min(n, m);
        std::copy(input, input + k, out);
        out += k;
        pos = k;
    } else {
        // Whole groups while two places are left (64-bit: 2 * factor may not fit).
        const std::uint64_t group = 2ull * factor;
        const unsigned groups =
            group > n ? 0u
                      : std::min(static_cast<unsigned>(n / group), static_cast<unsigned>((end - out) / 2));
        if (groups > 0) {
            out = writeGroups(input, groups, static_cast<unsigned>(group), out);
            pos = static_cast<unsigned>(groups * group);
        }
        // The points after the whole groups (all unread points when the output
        // is shorter than the groups need).
        const unsigned rest = n - pos;
        if (rest > 0 && out < end) {
            if (end - out == 1)
                *out++ = maxOf(input + pos, rest);
            else
                out = writeMinMax(input + pos, rest, out);
        }
    }
    // Places still left repeat the last value written.
    if (out != output)
        std::fill(out, end, out[-1]);
}

} // namespace signalAnalyzer
