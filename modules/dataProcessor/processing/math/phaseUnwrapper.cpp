#include "dataProcessor/processing/math/phaseUnwrapper.h"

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

void PhaseUnwrapper<float>::unwrap(unsigned n, float const *in, float *out)
{
    unsigned i = 0;
    for (; i < n && _counter <= _skipCount; ++i)
        out[i] = unwrap(in[i]);
    float last = _last;
    float offset = _offset;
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
