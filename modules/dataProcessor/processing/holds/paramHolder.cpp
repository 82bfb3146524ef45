/*
 * Combines successive arrays, or single elements, with the values held so far under one stored
 * rule. setHoldType() picks the rule and empties the buffer, so the next array only seeds it
 * through createBuffer() and setInitial(). Later arrays of the same size go through map(), which
 * writes each result to both the buffer and the array.
 */
#include "dataProcessor/processing/holds/paramHolder.h"

#include <algorithm>
#include <utility>

namespace signalAnalyzer {

ParamHolder::ParamHolder(const ParamHolder &other)
    : _holdType(other._holdType), _held(other._held), _heldCount(other._heldCount), _weight(other._weight)
{
    // The average reads the weight of its own holder: rebuild, never copy, the rule.
    if (other._op)
        _op = makeOperation(_holdType);
}

ParamHolder &ParamHolder::operator=(const ParamHolder &other)
{
    if (this != &other) {
        _holdType = other._holdType;
        _held = other._held;
        _heldCount = other._heldCount;
        _weight = other._weight;
        _op = other._op ? makeOperation(_holdType) : Operation();
    }
    return *this;
}

ParamHolder::Operation ParamHolder::makeOperation(HoldType h)
{
    switch (h) {
    case HoldType::MinHold:
        return &holdRules::minHold;
    case HoldType::MaxHold:
        return &holdRules::maxHold;
    case HoldType::AvgHold:
        // The lambda captures this, so the weight is read at each call and the rule is valid only
        // while this holder lives at its address.
        return [this](float value, float held) { return holdRules::avgHold(value, held, _weight); };
    case HoldType::Sample:
        break;
    }
    return _op;
}

void ParamHolder::setHoldType(HoldType h)
{
    _holdType = h;
    // Sample keeps the previous rule: it is never applied with that type.
    if (h == HoldType::MinHold || h == HoldType::MaxHold || h == HoldType::AvgHold)
        _op = makeOperation(h);
    reset();
}

void ParamHolder::reset()
{
    _held.clear();
    _heldCount = 0;
}

float ParamHolder::hold(unsigned j, float v)
{
    if (j >= _held.size() || _holdType == HoldType::Sample || !_op)
        return v;
    // With AvgHold, a held 10 and a new 20 give 0.9 * 10 + 0.1 * 20 = 11, which the next call then
    // starts from.
    _held[j] = _op(v, _held[j]);
    return _held[j];
}

bool ParamHolder::setInitial(unsigned n, const float *data)
{
    if (!_held.empty() && n != _held.size())
        reset();
    // Values of the same count are held already: false tells the array form to combine instead of
    // seed.
    if (!_held.empty())
        return false;
    if (n > 0 && !data)
        return false;
    _held.assign(data, data + n);
    ++_heldCount;
    return true;
}

bool ParamHolder::createBuffer(const ParameterY &p)
{
    return setInitial(p.size(), p.buffer());
}

ParameterY &&ParamHolder::hold(ParameterY &&p)
{
    // createBuffer() is tested last because it has a side effect: under Sample nothing may be
    // seeded. When it returns true, the array goes out unchanged.
    if (_holdType != HoldType::Sample && _op && !createBuffer(p)) {
        map(p.buffer(), _op);
        ++_heldCount;
    }
    return std::move(p);
}

void ParamHolder::map(float *data, const Operation &op)
{
    if (!data)
        return;
    for (std::size_t j = 0; j < _held.size(); ++j) {
        _held[j] = op(data[j], _held[j]);
        data[j] = _held[j];
    }
}

} // namespace signalAnalyzer
