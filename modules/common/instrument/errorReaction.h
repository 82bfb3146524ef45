#pragma once

namespace signalAnalyzer {

// What an agent does after it has reported a caught exception.
enum class ErrorReaction : int {
    Ignore = 0,  // nothing more
    Restart = 1, // restart the acquisition
    Stop = 2,    // stop every instrument (MsgStop on "instruments request")
    Fail = 3,    // the agent enters its failed state
};

} // namespace signalAnalyzer
