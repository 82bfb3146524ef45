#pragma once

// The one place where the passes over a record look whether the thread's work has been called
// off (workPause.h). A pass is a kernel, a pure function over spans that cannot throw and knows
// nothing of call-offs, pauses or threads, run over the record a stretch at a time: the runner
// looks before every stretch, the first one of each pass included, and leaves with WorkCalledOff
// once the work is called off. So no pass can forget the look, no step after a pass takes a
// partly written one for a whole one, and no exception ever has to pass a kernel's vector clones
// (vectorClones.h).

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "dataProcessor/processing/fft/transformHelpers.h"
#include "workPause.h"

namespace signalAnalyzer {

// Runs kernel(from, to) over the consecutive stretches of [begin, end), each of passStretch
// elements but the last, looking before each.
template <class Kernel> void runPass(std::size_t begin, std::size_t end, Kernel &&kernel)
{
    forEachStretch(begin, end, std::forward<Kernel>(kernel));
}

// The same over [0, n).
template <class Kernel> void runPass(std::size_t n, Kernel &&kernel)
{
    forEachStretch(0, n, std::forward<Kernel>(kernel));
}

// The same for a kernel whose stretches share nothing (each writes only its own elements and
// reads nothing another writes): an unpaced thread (a first result, waited for) shares the
// stretches with the transform helpers, so that a pass after a record's last block takes every
// usable core; a paced thread runs them itself, in order, with its pause before each
// (runParallelLoop).
template <class Kernel> void runSharedPass(std::size_t begin, std::size_t end, Kernel &&kernel)
{
    using KernelType = std::remove_reference_t<Kernel>;
    struct Stretch
    {
        KernelType *kernel;
        std::size_t from;
        std::size_t to;
    };
    std::vector<Stretch> stretches;
    for (std::size_t from = begin; from < end; from += passStretch)
        stretches.push_back({&kernel, from, std::min(end, from + passStretch)});
    const auto run = [](char *job) -> void * {
        const Stretch &s = *reinterpret_cast<const Stretch *>(job);
        (*s.kernel)(s.from, s.to);
        return nullptr;
    };
    leaveIfCalledOff();
    runParallelLoop(run, reinterpret_cast<char *>(stretches.data()), sizeof(Stretch),
                    static_cast<int>(stretches.size()));
    // Stretches taken once the work was called off were left undone.
    leaveIfCalledOff();
}

template <class Kernel> void runSharedPass(std::size_t n, Kernel &&kernel)
{
    runSharedPass(0, n, std::forward<Kernel>(kernel));
}

// runSharedPass for a pass of more than one stretch, so that a long record's pass after its last
// block takes every usable core, as the transform after it does; a shorter pass runs on the
// calling thread (runPass), without the hand-over.
template <class Kernel> void runLongPassShared(std::size_t begin, std::size_t end, Kernel &&kernel)
{
    if (end > begin && end - begin > passStretch)
        runSharedPass(begin, end, std::forward<Kernel>(kernel));
    else
        runPass(begin, end, std::forward<Kernel>(kernel));
}

template <class Kernel> void runLongPassShared(std::size_t n, Kernel &&kernel)
{
    runLongPassShared(0, n, std::forward<Kernel>(kernel));
}

// A pass whose arithmetic cannot be cut into stretches (a sum whose order its result keeps): the
// look before it, then kernel() whole; its result returned.
template <class Kernel> auto runWhole(Kernel &&kernel)
{
    leaveIfCalledOff();
    return kernel();
}

// A pass that a paced processing may wait between: the thread's pause (pauseBeforeWork) before
// every stretch of `stretch` elements, with its look at the call-off.
template <class Kernel> void runPacedPass(std::size_t n, std::size_t stretch, Kernel &&kernel)
{
    for (std::size_t from = 0; from < n; from += stretch) {
        pauseBeforeWork();
        kernel(from, std::min(n, from + stretch));
    }
}

} // namespace signalAnalyzer
