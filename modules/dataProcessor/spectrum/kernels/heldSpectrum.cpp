/*
 * Picks the hold rule once per call, so that each rule gets a loop of its own with no choice made
 * per bin.
 */
#include "dataProcessor/spectrum/kernels/heldSpectrum.h"

#include <algorithm>

namespace signalAnalyzer {

namespace {

template <class Rule> void combineByRule(float *out, float *held, std::size_t k)
{
    const Rule rule;
    for (std::size_t i = 0; i < k; ++i)
        held[i] = out[i] = rule(out[i], held[i]);
}

} // namespace

void combineWithHeld(Span<float> out, Span<float> held, HoldType hold) noexcept
{
    const std::size_t k = std::min(out.size(), held.size());
    switch (hold) {
    case HoldType::MinHold:
        combineByRule<holdRule::Min>(out.data(), held.data(), k);
        break;
    case HoldType::MaxHold:
        combineByRule<holdRule::Max>(out.data(), held.data(), k);
        break;
    case HoldType::AvgHold:
        combineByRule<holdRule::Average>(out.data(), held.data(), k);
        break;
    // Sample and other values without a rule leave both spans as they were: held does not take the
    // new values.
    default:
        break;
    }
}

} // namespace signalAnalyzer
