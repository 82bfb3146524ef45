#pragma once

// Trace hold of a single value, with the rules of ParamHolder. The first value
// after a reset is kept without combining; the following ones are combined.

#include "parameterInfo.h"

namespace signalAnalyzer {

class ScalarHolder
{
public:
    explicit ScalarHolder(HoldType t);

    // The next value is taken as the first one again.
    void reset();
    // Combines v with the held value by the current rule; returns and keeps it.
    float hold(float v);

    HoldType holdType() const { return _holdType; }
    float value() const { return _value; }
    unsigned heldCount() const { return _heldCount; }

private:
    using HoldFunction = float (ScalarHolder::*)(float);

    float holdFirst(float v);
    // Makes the rule of t current (0..3; another value changes nothing); the
    // stored hold type itself stays.
    void switchHoldType(HoldType t);
    template <HoldType H> float holdIt(float v);

    HoldType _holdType;
    float _value = 0.0f;
    unsigned _heldCount = 0;
    float _weight = 0.9f;
    HoldFunction _holdFunction = nullptr;
};

} // namespace signalAnalyzer
