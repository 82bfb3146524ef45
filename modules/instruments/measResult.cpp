#include "instruments/measResult.h"

// MeasResult is header-level; this unit keeps its type information in the
// engine library.
namespace signalAnalyzer {
static_assert(sizeof(MeasResult) > sizeof(ParameterY), "MeasResult adds its own fields");
} // namespace signalAnalyzer
