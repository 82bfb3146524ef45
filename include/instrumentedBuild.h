#pragma once

// A build instrumented by a sanitizer runs the engine and the GUI several times slower and makes
// each piece of work cost several times the CPU. Bounds in real time (waits, time-outs, the
// tests' bounds on how long the window may stand still) and the processing's budget of CPU time
// grow alike there, so that what they bound is the program, not the instrumentation.

namespace signalAnalyzer {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int instrumentedSlowdown = 10;
#else
constexpr int instrumentedSlowdown = 1;
#endif

} // namespace signalAnalyzer
