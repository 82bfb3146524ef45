#include "dataProcessor/processing/fft/fftProcessor.h"

#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/fft/cpu.h"
#include "dataProcessor/processing/fft/planRequest.h"
#include "dataProcessor/processing/fft/transformHelpers.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "dataProcessor/processing/passRunner.h"
#include "exceptions.h"
#include "usableCores.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// Transforms of this many points and more run on several threads of the library where the
// process may use four cores or more: a record of a narrow resolution bandwidth (tens of
// millions of points) takes a large part of a second on one thread, and the work splits well.
// Smaller ones stay on the caller's thread: there the threads' hand-overs cost more CPU time
// than they save time (2^21 points on two threads took up to 1.4 times the CPU time of one).
constexpr unsigned threadedFrom = 1u << 22;
// Run one after the other on a paced thread, the jobs of a plan for eight threads cost about 4 %
// more CPU time than those of the one-thread plan at 2^24 and 2^26 points.
constexpr unsigned maxTransformThreads = 8;
// A paced processing waits before and after a transform of this many points and more.
constexpr unsigned longTransformFrom = 1u << 21;

// The library's threads are set up once, on the first plan, on the planner thread (see
// PlanRequest). Its parallel loops run on the transform helpers, which book their CPU time to
// the caller.
bool libraryThreadsReady()
{
    static const bool ready = [] {
        if (fftwf_init_threads() == 0)
            return false;
        useTransformHelpers();
        return true;
    }();
    return ready;
}

std::atomic<unsigned long> plansBuilt{0};

// The largest power of two that the library's int sizes hold.
constexpr unsigned maxPlanSize = 1u << 30;

bool isPowerOfTwo(unsigned n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

bool validSize(unsigned n, bool complex)
{
    return isPowerOfTwo(n) && n >= (complex ? 2u : 4u) && n <= maxPlanSize;
}

// Aligned temporary storage released at scope end.
struct AlignedArray
{
    explicit AlignedArray(std::size_t bytes) : p(fft_alloc(bytes))
    {
        if (!p)
            throw AllocException();
    }
    ~AlignedArray() { fft_free(p); }
    AlignedArray(const AlignedArray &) = delete;
    AlignedArray &operator=(const AlignedArray &) = delete;

    void *p;
};

bool overlaps(const void *a, std::size_t aBytes, const void *b, std::size_t bBytes)
{
    const auto a0 = reinterpret_cast<std::uintptr_t>(a);
    const auto b0 = reinterpret_cast<std::uintptr_t>(b);
    return a0 < b0 + bBytes && b0 < a0 + aBytes;
}

} // namespace

// Aligned arrays for caller buffers that the plan cannot take as they are.
// An in-place plan needs only the output array.
struct FFTprocessor::Plan::Scratch
{
    Scratch(std::size_t inBytes, std::size_t outBytes)
        : input(inBytes > 0 ? std::make_unique<AlignedArray>(inBytes) : nullptr), output(outBytes)
    {
    }
    std::unique_ptr<AlignedArray> input;
    AlignedArray output;
};

// ---- Plan ----

FFTprocessor::Plan::~Plan()
{
    destroy();
}

unsigned long FFTprocessor::Plan::buildCount()
{
    return plansBuilt.load();
}

void FFTprocessor::Plan::setSize(unsigned n, const float *, std::complex<float> *)
{
    destroy();
    build(n, false);
}

void FFTprocessor::Plan::setSize(unsigned n, RealForm form)
{
    destroy();
    build(n, false, &form);
}

void FFTprocessor::Plan::setSizeComplex(unsigned n, const std::complex<float> *, std::complex<float> *)
{
    destroy();
    build(n, true);
}

void FFTprocessor::Plan::build(unsigned n, bool complex, const RealForm *given)
{
    _size = n;
    _complex = complex;
    _threads = 0;
    _choice.reset();
    if (!validSize(n, complex))
        return;

    // The plan is made on arrays of its own with the alignment that the caller blocks have
    // (a real one's form measured on them). They are taken here, so that a size the memory
    // cannot hold fails at once.
    const std::size_t inBytes = complex ? n * sizeof(fftwf_complex) : n * sizeof(float);
    const std::size_t outBytes = complex ? n * sizeof(fftwf_complex) : (n / 2 + 1) * sizeof(fftwf_complex);
    const UntouchedBlocks plannedOnOnly;
    auto in = std::make_shared<AlignedArray>(inBytes);
    auto out = std::make_shared<AlignedArray>(outBytes);
    // The cores of the asking thread: the planner thread may have been started under another
    // affinity.
    const int threads = transformThreads(n, usableCores());
    auto choice = complex ? nullptr : std::make_shared<RealChoice>();
    std::shared_ptr<const RealForm> form = given ? std::make_shared<const RealForm>(*given) : nullptr;
    _request = PlanRequest::post([n, complex, threads, in, out, choice, form]() -> fftwf_plan {
        const bool threaded = threads > 1 && libraryThreadsReady();
        if (threaded)
            fftwf_plan_with_nthreads(threads);
        fftwf_plan plan = nullptr;
        if (complex)
            plan = fftwf_plan_dft_1d(static_cast<int>(n), static_cast<fftwf_complex *>(in->p),
                                     static_cast<fftwf_complex *>(out->p), FFTW_FORWARD, FFTW_ESTIMATE);
        else
            plan = makeRealPlan(n, form.get(), static_cast<float *>(in->p),
                                static_cast<std::complex<float> *>(out->p), threads, *choice);
        // Plans made elsewhere in the process keep the library's default of one thread.
        if (threaded)
            fftwf_plan_with_nthreads(1);
        return plan;
    });
    _choice = std::move(choice);
    _threads = threads;
    ++plansBuilt;
}

void FFTprocessor::Plan::destroy()
{
    _scratch.reset();
    _threads = 0;
    _handle = nullptr;
    if (_request) {
        _request->drop();
        _request.reset();
    }
}

fftwf_plan FFTprocessor::Plan::handle() const
{
    if (!_handle && _request) {
        _handle = _request->take();
        // A valid size that gets no plan means the library ran out of memory.
        if (!_handle)
            throw AllocException();
    }
    return _handle;
}

bool FFTprocessor::Plan::inPlace() const
{
    return _request && !_complex && handle() && transformsInPlace(_choice->form);
}

RealForm FFTprocessor::Plan::form() const
{
    return _request && !_complex && handle() ? _choice->form : RealForm::OutOfPlace;
}

bool FFTprocessor::Plan::takesQuarters() const
{
    return signalAnalyzer::takesQuarters(form());
}

bool FFTprocessor::Plan::takesEighths() const
{
    return signalAnalyzer::takesEighths(form());
}

void FFTprocessor::Plan::execute(const float *input, std::complex<float> *output) const
{
    if (!_request || _complex || !input || !output)
        return;
    const fftwf_plan plan = handle();
    const std::size_t inBytes = _size * sizeof(float);
    const std::size_t outBytes = (_size / 2 + 1) * sizeof(fftwf_complex);
    if (transformsInPlace(_choice->form)) {
        float *data = reinterpret_cast<float *>(output);
        if (fftwf_alignment_of(data) != 0) {
            executeThroughScratch(plan, input, output);
            return;
        }
        if (takesLaidOut(_choice->form)) {
            // Samples in their order in the output's own storage are laid out through a copy.
            if (overlaps(input, inBytes, data, inBytes)) {
                executeThroughScratch(plan, input, output);
                return;
            }
            layOut(input, data);
        } else if (input != data) {
            std::memmove(data, input, inBytes);
        }
        runRealTransform(plan, *_choice, _size, data, output);
        return;
    }
    // Out of place, the library reads the input without changing it.
    if (fftwf_alignment_of(const_cast<float *>(input)) == 0 &&
        fftwf_alignment_of(reinterpret_cast<float *>(output)) == 0 &&
        !overlaps(input, inBytes, output, outBytes)) {
        runRealTransform(plan, *_choice, _size, input, output);
        return;
    }
    executeThroughScratch(plan, input, output);
}

void FFTprocessor::Plan::execute(const std::complex<float> *input, std::complex<float> *output) const
{
    if (!_request || !_complex || !input || !output)
        return;
    const fftwf_plan plan = handle();
    const std::size_t bytes = _size * sizeof(fftwf_complex);
    auto *in = reinterpret_cast<fftwf_complex *>(const_cast<std::complex<float> *>(input));
    auto *out = reinterpret_cast<fftwf_complex *>(output);
    if (fftwf_alignment_of(reinterpret_cast<float *>(in)) == 0 &&
        fftwf_alignment_of(reinterpret_cast<float *>(out)) == 0 && !overlaps(input, bytes, output, bytes)) {
        fftwf_execute_dft(plan, in, out);
        return;
    }
    executeThroughScratch(plan, input, output);
}

void FFTprocessor::Plan::executeLaidOut(std::complex<float> *output) const
{
    if (!_request || _complex || !output || !transformsInPlace(form()))
        return;
    const fftwf_plan plan = handle();
    float *data = reinterpret_cast<float *>(output);
    if (fftwf_alignment_of(data) != 0) {
        executeThroughScratch(plan, data, output, true);
        return;
    }
    runRealTransform(plan, *_choice, _size, data, output);
}

void FFTprocessor::Plan::layOut(const float *input, float *data) const
{
    if (signalAnalyzer::takesEighths(_choice->form)) {
        runPass(_size / 8, [&](std::size_t from, std::size_t to) {
            signalAnalyzer::layOutEighths(input, _size, from, to, data);
        });
        return;
    }
    runPass(_size / 4, [&](std::size_t from, std::size_t to) {
        signalAnalyzer::layOutQuarters(input, _size, from, to, data);
    });
}

void FFTprocessor::Plan::executeThroughScratch(fftwf_plan plan, const void *input,
                                               std::complex<float> *output, bool laidOut) const
{
    const std::size_t inBytes = _complex ? _size * sizeof(fftwf_complex) : _size * sizeof(float);
    const std::size_t outBytes =
        _complex ? _size * sizeof(fftwf_complex) : (_size / 2 + 1) * sizeof(fftwf_complex);
    const bool inPlace = !_complex && transformsInPlace(_choice->form);
    if (!_scratch)
        _scratch = std::make_unique<Scratch>(inPlace ? 0 : inBytes, outBytes);
    auto *out = static_cast<fftwf_complex *>(_scratch->output.p);
    void *in = inPlace ? _scratch->output.p : _scratch->input->p;
    if (inPlace && !laidOut && takesLaidOut(_choice->form))
        layOut(static_cast<const float *>(input), static_cast<float *>(in));
    else
        std::memcpy(in, input, inBytes);
    if (_complex)
        fftwf_execute_dft(plan, static_cast<fftwf_complex *>(in), out);
    else
        runRealTransform(plan, *_choice, _size, static_cast<const float *>(in),
                         reinterpret_cast<std::complex<float> *>(out));
    std::memcpy(static_cast<void *>(output), out, outBytes);
}

// ---- FFTprocessor ----

FFTprocessor::FFTprocessor() : _plan(std::make_unique<Plan>()) {}
FFTprocessor::~FFTprocessor() = default;
FFTprocessor::FFTprocessor(FFTprocessor &&) noexcept = default;
FFTprocessor &FFTprocessor::operator=(FFTprocessor &&) noexcept = default;

void FFTprocessor::setSize(unsigned n, const float *input, std::complex<float> *output)
{
    if (!_plan)
        _plan = std::make_unique<Plan>();
    if (n != _size) {
        // The size is recorded only once the plan stands, so a failed build can be retried.
        _size = 0;
        _plan->setSize(n, input, output);
        _size = n;
    }
}

void FFTprocessor::setSize(unsigned n, RealForm form)
{
    if (!_plan)
        _plan = std::make_unique<Plan>();
    _size = 0;
    _plan->setSize(n, form);
    _size = n;
}

void FFTprocessor::setSizeComplex(unsigned n, const std::complex<float> *input, std::complex<float> *output)
{
    if (!_plan)
        _plan = std::make_unique<Plan>();
    if (n != _size) {
        _size = 0;
        _plan->setSizeComplex(n, input, output);
        _size = n;
    }
}

void FFTprocessor::reset()
{
    _plan.reset();
    _size = 0;
}

void FFTprocessor::process(const float *input, std::complex<float> *output) const
{
    if (!_plan)
        return;
    pauseAroundLongTransform();
    _plan->execute(input, output);
    // A call-off during the transform left some of its jobs undone: its output is no spectrum.
    leaveIfCalledOff();
    pauseAroundLongTransform();
}

void FFTprocessor::process(const std::complex<float> *input, std::complex<float> *output) const
{
    if (!_plan)
        return;
    pauseAroundLongTransform();
    _plan->execute(input, output);
    // A call-off during the transform left some of its jobs undone: its output is no spectrum.
    leaveIfCalledOff();
    pauseAroundLongTransform();
}

void FFTprocessor::processLaidOut(std::complex<float> *output) const
{
    if (!_plan)
        return;
    pauseAroundLongTransform();
    _plan->executeLaidOut(output);
    leaveIfCalledOff();
    pauseAroundLongTransform();
}

void FFTprocessor::pauseAroundLongTransform() const
{
    // A paced processing waits between a long transform and the passes over the record
    // before and after it (windowing, the spectrum's levels), each of which takes a while.
    if (_size >= longTransformFrom)
        pauseBeforeWork();
}

void *FFTprocessor::allocAligned(std::size_t bytes)
{
    return fft_alloc(bytes);
}

void FFTprocessor::freeAligned(void *p)
{
    fft_free(p);
}

int FFTprocessor::transformThreads(unsigned n, unsigned cores)
{
    if (n < threadedFrom)
        return 1;
    return static_cast<int>(std::clamp(cores, 1u, maxTransformThreads));
}

unsigned FFTprocessor::adjustInputSize(unsigned n)
{
    return 1u << math::logBase2(n);
}

bool FFTprocessor::cpuSIMDsupport()
{
    static const bool supported = details::cpuSIMDsupport();
    return supported;
}

} // namespace signalAnalyzer
