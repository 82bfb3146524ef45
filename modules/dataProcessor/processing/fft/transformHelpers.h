#pragma once

// The FFT library runs the parallel parts of a long transform on threads of this pool
// ("fft helper"). Each parallel loop books the CPU time its helpers spent to the thread that
// asked for the transform, so that a data processor paces itself by all the work a record
// took, not only by its own thread's share of it.

#include <cstddef>

namespace signalAnalyzer {

// Hands the library's parallel loops to the pool. Called once, before the first plan with
// more than one thread is made.
void useTransformHelpers();

// Runs work(jobs + size * i) for i in [0, count): the calling thread takes jobs itself and
// the pool's threads take the others; returns when all are done. A paced thread (workIsPaced())
// runs them all itself, one at a time, with its pause before each. Once the calling thread's
// work is called off (workPause.h) the jobs not yet begun are left undone, by whichever thread
// takes them. The CPU time the pool's threads spent on them is booked to the calling thread.
void runParallelLoop(void *(*work)(char *), char *jobs, std::size_t size, int count);

// CPU seconds of the calling thread, plus those that helpers spent on its parallel loops and
// those booked to it.
double processingCpuSeconds();
// Books CPU seconds that another thread spent on the calling thread's work (its plans).
void bookHelperSeconds(double seconds);

} // namespace signalAnalyzer
