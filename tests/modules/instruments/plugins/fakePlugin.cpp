// One source, four fake driver libraries (chosen by a FAKE_PLUGIN_* define):
// good: "createInstrument" and "OscilloscopeInfo";
// nosymbol: no "createInstrument";
// nullfactory: "createInstrument" returns null;
// once: "createInstrument" returns an object at the first call only.
#include "fakePlugin.h"

namespace {

class Object : public fakeplugin::FakeObject
{
public:
    int answer() const override { return 42; }
};

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FAKE_PLUGIN_GOOD)
FAKE_EXPORT fakeplugin::FakeObject *createInstrument(signalAnalyzer::Logger &)
{
    return new Object;
}
#elif defined(FAKE_PLUGIN_NULLFACTORY)
FAKE_EXPORT fakeplugin::FakeObject *createInstrument(signalAnalyzer::Logger &)
{
    return nullptr;
}
#elif defined(FAKE_PLUGIN_ONCE)
FAKE_EXPORT fakeplugin::FakeObject *createInstrument(signalAnalyzer::Logger &)
{
    static int calls = 0;
    return calls++ == 0 ? new Object : nullptr;
}
#endif

FAKE_EXPORT fakeplugin::FakeInfo OscilloscopeInfo()
{
    fakeplugin::FakeInfo info;
    info.type = 7;
    info.channelCount = 4;
    return info;
}
