#pragma once

// The number of cores this process may run on, for sizing the engine's pools of threads: those
// of its affinity mask where the system tells them (a process bound to a few cores gains nothing
// from more threads, each one only adds its hand-overs and its switches), else every core of the
// machine; at least 1.

namespace signalAnalyzer {

unsigned usableCores();

} // namespace signalAnalyzer
