#pragma once

// The CPU time of the engine's measuring work, read from the clocks of the threads that do it:
// those that acquire the records, process them, make the plans of their transforms and run the
// transforms' parallel parts, and the actor timer that paces the acquisition. Each of them
// enrols itself; the account reads every enrolled thread's clock when it is asked, so that work
// is counted while it is done, whichever thread does it (a plan being made, a record being
// read), not when it is handed over to another thread.

namespace signalAnalyzer {

// Counts the calling thread's CPU time from now on; nothing more once it is enrolled. The thread
// leaves the account when it ends, its time kept.
void enrolMeasuringThread();
// The calling thread has enrolled.
bool isMeasuringThread();
// CPU seconds that the enrolled threads have spent since they enrolled, those that ended
// included.
double measuringCpuSeconds();

} // namespace signalAnalyzer
