/*
 * Holds one value by way of a member function pointer that serves as the state. After reset() the
 * pointer leads to holdFirst(), which keeps the value as it is and switches the pointer to the
 * rule of the hold type. With MaxHold the inputs 3, 5, 4 therefore give 3, 5, 5. Sample needs no
 * first step and passes values through from the start.
 */
#include "dataProcessor/processing/holds/scalarHolder.h"

#include "dataProcessor/processing/holds/paramHolder.h"

namespace signalAnalyzer {

template <> float ScalarHolder::holdIt<HoldType::Sample>(float v)
{
    return v;
}

template <> float ScalarHolder::holdIt<HoldType::MinHold>(float v)
{
    return holdRules::minHold(v, _value);
}

template <> float ScalarHolder::holdIt<HoldType::MaxHold>(float v)
{
    return holdRules::maxHold(v, _value);
}

template <> float ScalarHolder::holdIt<HoldType::AvgHold>(float v)
{
    return holdRules::avgHold(v, _value, _weight);
}

ScalarHolder::ScalarHolder(HoldType t) : _holdType(t)
{
    reset();
}

// The held value itself is not cleared: value() returns the old one until the next hold().
void ScalarHolder::reset()
{
    _heldCount = 0;
    _holdFunction =
        _holdType == HoldType::Sample ? &ScalarHolder::holdIt<HoldType::Sample> : &ScalarHolder::holdFirst;
}

float ScalarHolder::hold(float v)
{
    _value = (this->*_holdFunction)(v);
    return _value;
}

float ScalarHolder::holdFirst(float v)
{
    // From the next value on, hold() calls the rule directly, without testing for a first value.
    switchHoldType(_holdType);
    ++_heldCount;
    _value = v;
    return v;
}

void ScalarHolder::switchHoldType(HoldType t)
{
    switch (t) {
    case HoldType::Sample:
        _holdFunction = &ScalarHolder::holdIt<HoldType::Sample>;
        break;
    case HoldType::MinHold:
        _holdFunction = &ScalarHolder::holdIt<HoldType::MinHold>;
        break;
    case HoldType::MaxHold:
        _holdFunction = &ScalarHolder::holdIt<HoldType::MaxHold>;
        break;
    case HoldType::AvgHold:
        _holdFunction = &ScalarHolder::holdIt<HoldType::AvgHold>;
        break;
    }
}

} // namespace signalAnalyzer
