#include "dataProcessor/spectrum/windowWeights.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "dataProcessor/processing/fft/transformHelpers.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/passRunner.h"
#include "dataProcessor/spectrum/kernels/squareSum.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// Values filled between two pauses of a paced thread: the first fill of a long record's weights
// may fault in its pages, which costs a large part of a second.
constexpr std::size_t fillStretch = std::size_t(1) << 21;

// Told from the values themselves, not from the window: any window applied to the whole block
// may mirror, one with a leading blank never does.
bool mirrorsAboutTheMiddle(const float *w, unsigned n)
{
    if (n < 2 || n % 2 != 0)
        return false;
    bool mirrored = true;
    runPass(1, n / 2, [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && mirrored; ++k)
            mirrored = w[n - k] == w[k];
    });
    return mirrored;
}

std::shared_ptr<const WindowWeights> makeWeights(const WeightsRequest::Apply &apply, unsigned n,
                                                 unsigned blank)
{
    auto weights = std::make_shared<WindowWeights>();
    weights->values.alloc(n);
    float *w = weights->values.get();
    if (!w)
        return weights;
    runPacedPass(blank, fillStretch,
                 [w](std::size_t from, std::size_t to) { std::fill(w + from, w + to, 0.0f); });
    float *window = w + blank;
    runPacedPass(n - blank, fillStretch,
                 [window](std::size_t from, std::size_t to) { std::fill(window + from, window + to, 1.0f); });
    apply(n - blank, window);
    pauseBeforeWork();
    double square = 0.0;
    runPass(n, [w, &square](std::size_t from, std::size_t to) {
        addSquares(Span<const float>(w + from, to - from), square);
    });
    weights->squareSum = square;
    if (blank > 0) {
        math::stats(n, w, weights->mean, weights->variance);
        weights->statsMade = true;
    }
    weights->mirrored = mirrorsAboutTheMiddle(w, n);
    return weights;
}

} // namespace

WeightsRequest::WeightsRequest(const Apply &apply, unsigned n, unsigned blank, bool aside)
{
    if (!aside) {
        _made = makeWeights(apply, n, blank);
        return;
    }
    _aside = std::make_unique<MadeAside<std::shared_ptr<const WindowWeights>>>(
        [apply, n, blank] { return makeWeights(apply, n, blank); });
}

std::shared_ptr<const WindowWeights> WeightsRequest::take()
{
    if (!_aside)
        return _made;
    const std::shared_ptr<const WindowWeights> *made = _aside->get();
    if (!_booked.exchange(true))
        bookHelperSeconds(_aside->seconds());
    return made ? *made : nullptr;
}

std::shared_ptr<WeightsRequest> windowWeights(const WeightsRequest::Apply &apply, unsigned n, unsigned blank,
                                              bool aside)
{
    using Function = void (*)(unsigned int, float *);
    if (blank >= n)
        blank = 0;
    const auto request = [&apply, n, blank, aside] {
        return std::make_shared<WeightsRequest>(apply, n, blank, aside);
    };
    const Function *function = apply.target<Function>();
    if (!function)
        return request();
    struct Shared
    {
        std::mutex mutex;
        std::weak_ptr<WeightsRequest> last;
        Function function = nullptr;
        unsigned size = 0;
        unsigned blank = 0;
    };
    // Never destroyed: processor threads of an engine kept in a static object of the
    // program may still come here while the static objects are destroyed at exit.
    static Shared &shared = *new Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    std::shared_ptr<WeightsRequest> weights = shared.last.lock();
    if (weights && shared.function == *function && shared.size == n && shared.blank == blank &&
        weights->usable())
        return weights;
    weights = request();
    shared.last = weights;
    shared.function = *function;
    shared.size = n;
    shared.blank = blank;
    return weights;
}

} // namespace signalAnalyzer
