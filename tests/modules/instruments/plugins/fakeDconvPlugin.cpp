// A down-converter driver library for the adapter test.
#include "engineLogger.h"
#include "fakeDconv.h"

extern "C" __attribute__((visibility("default"))) signalAnalyzer::DconvInterface *
createInstrument(signalAnalyzer::Logger &)
{
    return new fakeplugin::FakeDconv;
}
