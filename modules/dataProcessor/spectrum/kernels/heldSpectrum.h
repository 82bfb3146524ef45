#pragma once

// A spectrum combined with the values its hold keeps (the largest, the smallest or the average
// of the blocks so far), bin by bin.

#include "dataProcessor/processing/holds/paramHolder.h"
#include "dataProcessor/processing/math/span.h"

namespace signalAnalyzer {

// The hold rules as the kernels apply them, one bin at a time; Fresh holds nothing.
namespace holdRule {
struct Fresh
{
    static constexpr bool holds = false;
    float operator()(float value, float) const { return value; }
};
struct Max
{
    static constexpr bool holds = true;
    float operator()(float value, float held) const { return holdRules::maxHold(value, held); }
};
struct Min
{
    static constexpr bool holds = true;
    float operator()(float value, float held) const { return holdRules::minHold(value, held); }
};
struct Average
{
    static constexpr bool holds = true;
    float operator()(float value, float held) const
    {
        return holdRules::avgHold(value, held, ParamHolder::averageWeight);
    }
};
} // namespace holdRule

// The first min(out, held) bins of out combined with the held values by the rule of hold; both
// take the result. Sample holds nothing.
void combineWithHeld(Span<float> out, Span<float> held, HoldType hold) noexcept;

} // namespace signalAnalyzer
