#pragma once

// The FFT library runs the parallel parts of a long transform on threads of this pool
// ("fft helper"). Each parallel loop books the CPU time its helpers spent to the thread that
// asked for the transform, so that a data processor paces itself by all the work a record
// took, not only by its own thread's share of it.

#include <cstddef>
#include <functional>

namespace signalAnalyzer {

// Hands the library's parallel loops to the pool. Called once, before the first plan with
// more than one thread is made.
void useTransformHelpers();

// Runs work(jobs + size * i) for i in [0, count): the calling thread takes jobs itself and
// the pool's threads take the others (unless the thread is paced); returns when all are done. The CPU time
// the pool's threads spent on them is booked to the calling thread.
void runParallelLoop(void *(*work)(char *), char *jobs, std::size_t size, int count);

// Sets the calling thread's pause before parallel work (an empty one: none). While one is set,
// the thread runs the jobs of its parallel loops itself, one at a time, and the pause runs
// before each job: a paced processing waits between the pieces of a long transform.
void setParallelWorkPause(std::function<void()> pause);

// CPU seconds of the calling thread, plus those that helpers spent on its parallel loops.
double processingCpuSeconds();

} // namespace signalAnalyzer
