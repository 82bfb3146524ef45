#pragma once

// The interface the fake driver libraries of the loader tests implement.

namespace signalAnalyzer {
class Logger;
}

namespace fakeplugin {

class FakeObject
{
public:
    virtual ~FakeObject() = default;
    // Runs code of the library that made the object.
    virtual int answer() const = 0;
};

struct FakeInfo
{
    int type = 0;
    int channelCount = 0;
};

} // namespace fakeplugin
