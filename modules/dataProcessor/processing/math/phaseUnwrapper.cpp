#include "dataProcessor/processing/math/phaseUnwrapper.h"

#include <cstring>

#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

namespace {

// -2 pi, 0 or +2 pi for a step d between two phases. Compared in double: the float nearest to
// pi already counts as a jump.
inline float jumpCorrection(float d)
{
    constexpr double halfTurn = 3.141592653589793;
    constexpr float fullTurn = 6.2831855f;
    const double wide = static_cast<double>(d);
    return wide > halfTurn ? -fullTurn : (wide < -halfTurn ? fullTurn : 0.0f);
}

} // namespace

float PhaseUnwrapper<float>::unwrap(float x)
{
    // The first _skipCount + 1 samples pass through.
    if (_counter <= _skipCount) {
        ++_counter;
        _last = x;
        return x;
    }
    const float d = x - _last;
    _last = x;
    _offset += jumpCorrection(d);
    return _offset + x;
}

namespace {

// Unwraps in[i, n) from the phase last and the offset, in groups of eight: a group without a
// jump (the common case) only adds the offset, in vector operations; a group with one takes
// the samples in turn. The same results as the sample-by-sample loop. Returns where it stopped
// (fewer than eight samples before n).
typedef float Floats8 __attribute__((vector_size(32)));
typedef int Ints8 __attribute__((vector_size(32)));

RFC_VECTOR_CLONES unsigned unwrapGroups(unsigned i, unsigned n, float const *in, float *out, float &last,
                                        float &offset)
{
    // |d| at or above the float nearest to pi (which lies above pi) is a jump, as in
    // jumpCorrection.
    constexpr float piAbove = 3.14159274f;
    float o = offset;
    Floats8 previous = {0, 0, 0, 0, 0, 0, 0, last};
    for (; i + 8 <= n; i += 8) {
        Floats8 x;
        std::memcpy(&x, in + i, sizeof x); // read before out (which may be in) is written
        const Floats8 before = __builtin_shufflevector(previous, x, 7, 8, 9, 10, 11, 12, 13, 14);
        const Floats8 d = x - before;
        const Ints8 jump = (d >= piAbove) | (d <= -piAbove);
        int any = 0;
        for (int j = 0; j < 8; ++j)
            any |= jump[j];
        if (any == 0) {
            const Floats8 y = x + o;
            std::memcpy(out + i, &y, sizeof y);
        } else {
            for (int j = 0; j < 8; ++j) {
                o += jumpCorrection(d[j]);
                out[i + j] = o + x[j];
            }
        }
        previous = x;
    }
    last = previous[7];
    offset = o;
    return i;
}

} // namespace

void PhaseUnwrapper<float>::unwrap(unsigned n, float const *in, float *out)
{
    unsigned i = 0;
    for (; i < n && _counter <= _skipCount; ++i)
        out[i] = unwrap(in[i]);
    float last = _last;
    float offset = _offset;
    i = unwrapGroups(i, n, in, out, last, offset);
    for (; i < n; ++i) {
        const float x = in[i];
        offset += jumpCorrection(x - last);
        last = x;
        out[i] = offset + x;
    }
    _last = last;
    _offset = offset;
}

} // namespace signalAnalyzer
