#include "dataProcessor/processing/math/phaseUnwrapper.h"

namespace signalAnalyzer {

float PhaseUnwrapper<float>::unwrap(float x)
{
    // The first _skipCount + 1 samples pass through.
    if (_counter <= _skipCount) {
        ++_counter;
        _last = x;
        return x;
    }
    constexpr double halfTurn = 3.141592653589793;
    constexpr float fullTurn = 6.2831855f;
    const float d = x - _last;
    _last = x;
    // Compared in double: the float nearest to pi already counts as a jump.
    if (static_cast<double>(d) > halfTurn)
        _offset -= fullTurn;
    else if (static_cast<double>(d) < -halfTurn)
        _offset += fullTurn;
    return _offset + x;
}

} // namespace signalAnalyzer
