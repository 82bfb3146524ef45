#pragma once

// Creation by name of the measured-parameter calculators. Each calculator class registers a
// creator under each of its parameter names while the engine library loads; the
// frequency-domain processor asks with a subscription's parameter name and gets null for a name
// that no calculator serves.

#include <functional>
#include <string>

#include "dataProcessor/sparams/processorRegistry.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"

namespace signalAnalyzer {

struct SpectrumParams;
class ParameterCalcBase;

namespace details {

// Creator of a calculator: the processor's parameter block and a copy of the subscription.
using ParameterCalcCreator = std::function<ParameterCalcBase *(SpectrumParams *, SubscriptionOrder::impl)>;
using ParameterCalcFactory = Factory<ParameterCalcBase *, std::string, ParameterCalcCreator>;
using ParameterCalcRegistrator = TypeRegistrator<ParameterCalcFactory>;

// Keeps the calculator registrations in any program that links the spectrum path statically.
void linkScalarCalculators();
void linkArrayCalculators();

} // namespace details
} // namespace signalAnalyzer
