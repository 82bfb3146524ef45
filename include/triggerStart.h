#pragma once

// Trigger description of a configuration. The engine only stores it and hands
// it to the digitizer plug-in, to which the fields' meaning belongs. It
// crosses the plug-in boundary by value, so its layout is fixed.

#include <cstddef>

namespace signalAnalyzer {

struct TriggerStart
{
    int intParam1 = 0;
    int intParam2 = 0;
    int intParam3 = 1;
    double doubleParam = 0.0;
    int intParam4 = 0;
};

static_assert(sizeof(TriggerStart) == 32, "TriggerStart layout is shared with plug-ins");
static_assert(offsetof(TriggerStart, doubleParam) == 16, "TriggerStart layout is shared with plug-ins");
static_assert(offsetof(TriggerStart, intParam4) == 24, "TriggerStart layout is shared with plug-ins");

} // namespace signalAnalyzer
