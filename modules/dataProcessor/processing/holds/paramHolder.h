#pragma once

// Trace hold of an array result (a spectrum, one value per bin): each new value
// is combined with the one held so far by the subscription's hold rule; the
// result is both kept and delivered.

#include <functional>
#include <vector>

#include "parameterInfo.h"
#include "parameters.h"

namespace signalAnalyzer {

// The hold rules, new value first: MinHold keeps the smaller, MaxHold the
// larger (a NaN new value is delivered and kept, a NaN held value replaced),
// AvgHold averages exponentially: w * held + (1 - w) * new, in double.
namespace holdRules {
inline float minHold(float value, float held)
{
    return held < value ? held : value;
}
inline float maxHold(float value, float held)
{
    return value < held ? held : value;
}
inline float avgHold(float value, float held, float weight)
{
    const double w = weight;
    return static_cast<float>(w * static_cast<double>(held) + (1.0 - w) * static_cast<double>(value));
}
} // namespace holdRules

class ParamHolder
{
public:
    using Operation = std::function<float(float, float)>;

    // Weight of the held value in the average.
    static constexpr float averageWeight = 0.9f;

    ParamHolder() = default;
    ParamHolder(const ParamHolder &other);
    ParamHolder &operator=(const ParamHolder &other);

    // Stores the rule of h and resets, also when h is the current type.
    void setHoldType(HoldType h);
    HoldType holdType() const { return _holdType; }
    // Forgets the held values.
    void reset();

    // Element form: combines v with held value j and returns the result; v
    // itself when j is not held or the type is Sample.
    float hold(unsigned j, float v);
    // Seeds the held values with n values unless values of that count are held
    // already (then false). A different count drops the held values first.
    bool setInitial(unsigned n, const float *data);
    bool createBuffer(const ParameterY &p);
    // Array form: the first array after a reset or a size change is only taken
    // in; later ones are combined element by element. Sample passes p unchanged.
    ParameterY &&hold(ParameterY &&p);
    // For every held index j: held[j] = op(data[j], held[j]); data[j] = held[j].
    void map(float *data, const Operation &op);

    const std::vector<float> &held() const { return _held; }
    unsigned heldCount() const { return _heldCount; }

private:
    Operation makeOperation(HoldType h);

    HoldType _holdType = HoldType::Sample;
    std::vector<float> _held;
    unsigned _heldCount = 0;
    float _weight = averageWeight;
    Operation _op;
};

} // namespace signalAnalyzer
