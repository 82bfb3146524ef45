#pragma once

// A thread's pause between the pieces of long work. A paced data processor sets one for the
// time of its handlers; the long steps that it calls (the jobs of a transform, the first touch
// of a large block) run it between their pieces, so that the processing can wait there while
// its budget of CPU time is spent. Threads without a pause run the steps as they are.

#include <functional>

namespace signalAnalyzer {

// Sets the calling thread's pause (an empty one: none).
void setWorkPause(std::function<void()> pause);
// The calling thread has a pause set.
bool workIsPaced();
// Runs the calling thread's pause, if one is set.
void pauseBeforeWork();

} // namespace signalAnalyzer
