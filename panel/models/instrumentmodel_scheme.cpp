// Reading a hardware scheme into an engine configuration.
#include "models/instrumentmodel.h"

using namespace signalAnalyzer;

// Schemes are not read yet: only the simulator (a null scheme) can be configured.
bool InstrumentModel::loadScheme(const SchemeConfiguration*)
{
    return false;
}

ProducerConfig InstrumentModel::getConfigFromScheme(const SchemeConfiguration*) const
{
    return {};
}
