#pragma once

// A thread's pause between the pieces of long work. A paced data processor sets one for the
// time of its handlers; the long steps that it calls (the jobs of a transform, the first touch
// of a large block, the stages of a record) run it between their pieces, so that the
// processing can wait there while its budget of CPU time is spent. With the pause comes a test
// of whether the work has been called off (a stop): from then on the steps leave the record
// between their pieces instead of going on to its end, and its results are never published.
// Threads without a pause run the steps as they are.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

namespace signalAnalyzer {

// Thrown between the pieces of work once the thread's work has been called off. Not an error:
// it is no std::exception, so that no error report takes it, and the handler that set the
// pause drops the record it ends. Never thrown through C code (see pauseUnlessCalledOff).
struct WorkCalledOff
{
};

// Sets the calling thread's pause and the test of its work being called off (empty ones:
// none). A call-off once seen holds until the next call of this. The test is also run by the
// threads that take over pieces of the work (the helpers of a transform that runs unpaced), at
// the same time as the calling thread: it must be safe to run on several threads at once.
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
// The calling thread's test of its work being called off (empty: none), for the threads that
// take over pieces of that work (transformHelpers.h).
std::function<bool()> workCallOffTest();
// The same look without the throw, for a function through which no exception may pass: true
// when the work has been called off, and the function leaves what is left of it undone. Its
// caller then calls leaveIfCallOffSeen().
bool workCalledOff();
// Throws WorkCalledOff when a look on this thread has already seen its work called off; looks no
// further, so that a pass is looked at once per stretch however it is split between functions.
void leaveIfCallOffSeen();

// Elements of a long pass over a record (the weights of a window, the levels of a spectrum, the
// demodulation of a block) between two looks at the call-off: a few milliseconds of work at
// most, however long the record.
constexpr std::size_t passStretch = std::size_t(1) << 18;

// Runs pass(from, to) over the consecutive stretches of [begin, end) in order, each of
// passStretch elements but the last, and leaves the rest undone (WorkCalledOff) once the calling
// thread's work is called off: for a pass whose stretches together do what one pass over
// [begin, end) does.
template <class Pass> void forEachStretch(std::size_t begin, std::size_t end, Pass &&pass)
{
    for (std::size_t from = begin; from < end; from += passStretch) {
        leaveIfCalledOff();
        pass(from, std::min(end, from + passStretch));
    }
}

// The same over [0, n).
template <class Pass> void forEachStretch(std::size_t n, Pass &&pass)
{
    forEachStretch(0, n, std::forward<Pass>(pass));
}

} // namespace signalAnalyzer
