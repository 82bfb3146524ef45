#pragma once

// A thread's pause between the pieces of long work. A paced data processor sets one for the
// time of its handlers; the long steps that it calls (the jobs of a transform, the first touch
// of a large block, the stages of a record) run it between their pieces, so that the
// processing can wait there while its budget of CPU time is spent. With the pause comes a test
// of whether the work has been called off (a stop): from then on the steps leave the record
// between their pieces instead of going on to its end, and its results are never published.
// Threads without a pause run the steps as they are.

#include <functional>

namespace signalAnalyzer {

// Thrown between the pieces of work once the thread's work has been called off. Not an error:
// it is no std::exception, so that no error report takes it, and the handler that set the
// pause drops the record it ends. Never thrown through C code (see pauseUnlessCalledOff).
struct WorkCalledOff
{
};

// Sets the calling thread's pause and the test of its work being called off (empty ones:
// none). A call-off once seen holds until the next call of this.
void setWorkPause(std::function<void()> pause, std::function<bool()> calledOff = {});
// The calling thread has a pause set.
bool workIsPaced();
// Runs the calling thread's pause, if one is set; throws WorkCalledOff when its work has
// been called off.
void pauseBeforeWork();
// The same for a caller where no exception may pass (a callback of C code, a noexcept
// function): false, without a pause, when the work has been called off, and the caller
// leaves what is left of its work undone. A caller above that can throw then calls
// leaveIfCalledOff(), so that a piece cut short is never taken for a whole one.
bool pauseUnlessCalledOff();
// Throws WorkCalledOff when the calling thread's work has been called off.
void leaveIfCalledOff();

} // namespace signalAnalyzer
