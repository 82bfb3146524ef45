#pragma once

// The forms a real transform of n points can take with the FFT library, and the choice among them
// by measuring on the machine. The library's real transform out of place (from the samples'
// storage into the bins') or in place (on the bins' storage), or its complex transform of half the
// length with a last pass (halfLengthReal.h), out of place or in place, or that complex transform
// made from two of a quarter of the length (halvesCombined.h): which is fastest depends on the
// size, the machine's caches and the library's build (on one machine the in-place real transform
// took 0.4 times the time of the out-of-place one at 2^22 points and 1.2 times at 2^24; the
// half-length form 0.5 to 0.8 times at 4,096 to 8,192 points and twice at 2^20; the quarters 0.6
// times at 16,384 points, where the half-length form took 0.95 times). The quarters in place take
// their samples laid out as their two transforms read them (layOutQuarters): on one machine
// they took 0.55 times the out-of-place real transform's time at 2^20 points, where the library's
// complex transform of half the length took twice as long as two of a quarter. The eighths in
// place split each of those two again, four transforms of an eighth of the length combined in two
// passes (layOutEighths): on one machine, on four threads, the library's four transforms of 2^23
// points took 0.11 s where its two of 2^24 took 0.19 s, whose last step it runs on one thread.

#include <complex>
#include <cstddef>
#include <memory>

#include "dataProcessor/processing/fft/halfLengthReal.h"
#include "dataProcessor/processing/fft/halvesCombined.h"

struct fftwf_plan_s;

namespace signalAnalyzer {

enum class RealForm {
    OutOfPlace,
    InPlace,
    HalfOutOfPlace,
    HalfInPlace,
    QuartersOutOfPlace,
    QuartersInPlace,
    EighthsInPlace
};

// Forms that transform on the bins' storage: the samples are best put there.
inline bool transformsInPlace(RealForm form)
{
    return form == RealForm::InPlace || form == RealForm::HalfInPlace || form == RealForm::QuartersInPlace ||
           form == RealForm::EighthsInPlace;
}

// The form that reads its samples from the bins' storage laid out by layOutQuarters, not in
// their own order.
inline bool takesQuarters(RealForm form)
{
    return form == RealForm::QuartersInPlace;
}

// The form that reads its samples from the bins' storage laid out by layOutEighths.
inline bool takesEighths(RealForm form)
{
    return form == RealForm::EighthsInPlace;
}

// The forms that read their samples laid out, not in their own order.
inline bool takesLaidOut(RealForm form)
{
    return takesQuarters(form) || takesEighths(form);
}

// The samples x[4g .. 4g + 4) of the groups g in [from, to), to <= n/4, into y as the quarters in
// place read them: the complex samples (x[2k], x[2k + 1]) of even k in y[0 .. n/2), those of odd k
// in y[n/2 .. n), each half in the samples' order. y shares no storage with x.
void layOutQuarters(const float *x, std::size_t n, std::size_t from, std::size_t to, float *y) noexcept;

// The samples x[8g .. 8g + 8) of the groups g in [from, to), to <= n/8, into y as the eighths in
// place read them: of the complex samples (x[2k], x[2k + 1]), those with k % 4 == 0 in
// y[0 .. n/4), k % 4 == 2 in y[n/4 .. n/2), k % 4 == 1 in y[n/2 .. 3n/4) and k % 4 == 3 in
// y[3n/4 .. n), each part in the samples' order: the first half holds the even k and the second
// the odd ones, each split again as the quarters' halves are. y shares no storage with x.
void layOutEighths(const float *x, std::size_t n, std::size_t from, std::size_t to, float *y) noexcept;

// The form of a real transform made, and what its last pass needs beside the library's plan.
struct RealChoice
{
    RealForm form = RealForm::OutOfPlace;
    std::shared_ptr<const HalfLengthTwiddles> twiddles;
    std::shared_ptr<const HalvesTwiddles> halves; // the quarters' and the eighths'
};

// The n/2 + 1 bins of the n samples in into out by the plan of the form chosen, on arrays with
// the plan's alignment; the forms in place read the samples from out's storage (in is then not
// read), the quarters in place laid out by layOutQuarters, the eighths by layOutEighths.
void runRealTransform(fftwf_plan_s *plan, const RealChoice &choice, unsigned n, const float *in,
                      std::complex<float> *out);

// Made on the planner thread (planRequest.h) for the threads the library's plans are made for: the
// plan of the form given, or of the fastest form measured on the arrays in (n floats) and out
// (n/2 + 1 bins), both with the blocks' alignment and written over by the measuring. The form
// measured for n points and as many threads is kept for the process: every later transform of
// that size takes it, so that the calculations of one size agree bit for bit. A short
// single-threaded transform's plan is then the fastest of the estimated plans of the two forms
// measured fastest and the plans the library measures of them (kept as its wisdom, which every
// later measured plan of that form and size takes too). Null when the library makes no plan.
fftwf_plan_s *makeRealPlan(unsigned n, const RealForm *given, float *in, std::complex<float> *out,
                           int threads, RealChoice &choice);

// The library's own plan of the form for n points on in (n floats) and out (n/2 + 1 bins), made
// with its planner flags given, on the planner thread; null when it makes none.
fftwf_plan_s *planOfForm(RealForm form, unsigned n, float *in, std::complex<float> *out, unsigned flags);

// The library's planner flags of the measured plans of short transforms, and the seconds it may
// spend on one: past them the estimated plan stays.
unsigned measuredPlanRigor();
double measuredPlanTimeLimit();

} // namespace signalAnalyzer
