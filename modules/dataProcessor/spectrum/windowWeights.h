#pragma once

// A window's weights for the blocks of one size, made once and shared by the calculations of one
// size, window and leading blank (the spectra of a demodulation processor, channels measured
// alike), with what the spectra take of them.

#include <atomic>
#include <functional>
#include <memory>

#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/blocks/madeAside.h"

namespace signalAnalyzer {

// The n weights of a window: zeros over the first `blank` samples (when fewer than n), the window
// applied to ones over the rest; with the sum of their squares and, with a leading blank, their
// mean and variance (math::stats): the window's gain and noise bandwidth are then those of all n
// weights.
struct WindowWeights
{
    FFTWbuffer<float> values;
    double squareSum = 0.0;
    double mean = 0.0;
    double variance = 0.0;
    bool statsMade = false;
    // w[n - k] == w[k] for every k from 1 to n - 1 (a window without a leading blank): a pass
    // need read only the first half and the middle.
    bool mirrored = false;
};

// Window weights asked for: made at once on the asking thread, or aside while the record's blocks
// come (the weights of a long record take a second and more of one core: made on the processing
// thread before its first block, they held the acquisition up). The first use waits.
class WeightsRequest
{
public:
    using Apply = std::function<void(unsigned int, float *)>;

    // Made here, a failure (or a call-off of the thread's work) is thrown from here.
    WeightsRequest(const Apply &apply, unsigned n, unsigned blank, bool aside);
    WeightsRequest(const WeightsRequest &) = delete;
    WeightsRequest &operator=(const WeightsRequest &) = delete;

    // The weights once made; null when their making aside failed or was given up. A thread whose
    // work is called off leaves the wait (WorkCalledOff). The first taker is booked the CPU time
    // of their making aside. Any thread, any number of times.
    std::shared_ptr<const WindowWeights> take();
    // Made on a thread of their own.
    bool aside() const { return _aside && _aside->aside(); }
    // Made or being made, and not failed.
    bool usable() const { return !_aside || !_aside->failed(); }

private:
    std::shared_ptr<const WindowWeights> _made;
    std::unique_ptr<MadeAside<std::shared_ptr<const WindowWeights>>> _aside;
    std::atomic<bool> _booked{false};
};

// The weights of a window for n samples with a leading blank, asked for: made at once, or aside.
// The last weights asked for are kept while a calculation holds them, so that the calculations
// of one size, window and leading blank make and hold them once; windows that are not plain
// functions are not shared. A blank of n samples or more is none.
std::shared_ptr<WeightsRequest> windowWeights(const WeightsRequest::Apply &apply, unsigned n, unsigned blank,
                                              bool aside);

} // namespace signalAnalyzer
