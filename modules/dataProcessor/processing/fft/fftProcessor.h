#pragma once

// The engine's one front end to the FFT library: one forward plan of the
// current size (real-to-complex or complex-to-complex), executed on caller
// buffers, unscaled, bins in natural order. A real transform takes the form
// measured fastest on the machine for its size (realForms.h); some run in place,
// on the output's own storage (see inPlace()).

#include <complex>
#include <cstddef>
#include <memory>

#include "dataProcessor/processing/fft/realForms.h"

struct fftwf_plan_s;

namespace signalAnalyzer {

class PlanRequest;

class FFTprocessor
{
public:
    // One plan of the FFT library. Only powers of two make a plan: from 4 points
    // for real input and from 2 for complex input; any other size leaves the
    // plan empty (ok() false) and execution writes nothing.
    class Plan
    {
    public:
        Plan() = default;
        ~Plan();
        Plan(const Plan &) = delete;
        Plan &operator=(const Plan &) = delete;

        // Real-to-complex plan of n points (n/2 + 1 bins). The buffers are not
        // used: the plan is built on its own aligned arrays, on the planner thread
        // (PlanRequest); the first execution waits for it. Throws AllocException when
        // there is no memory for those arrays; a plan the library cannot make throws it
        // at that execution.
        void setSize(unsigned n, const float *input = nullptr, std::complex<float> *output = nullptr);
        // The same in the form given, unmeasured.
        void setSize(unsigned n, RealForm form);
        // Complex forward plan of n points (n bins, 0 Hz first, negative
        // frequencies in the upper half).
        void setSizeComplex(unsigned n, const std::complex<float> *input = nullptr,
                            std::complex<float> *output = nullptr);
        // Never waits for the planner thread.
        void destroy();
        bool ok() const { return _request != nullptr; }
        bool isComplex() const { return _complex; }
        // A real plan that transforms on its output's storage. Waits for the plan, as
        // execute() does.
        bool inPlace() const;
        // The real plan's form; waits for the plan.
        RealForm form() const;
        // The real plan reads its samples from the output's storage laid out in quarters
        // (layOutQuarters), or in eighths (layOutEighths); waits for the plan.
        bool takesQuarters() const;
        bool takesEighths() const;
        unsigned size() const { return _size; }
        // Threads the plan was made for (transformThreads); 0 without a plan.
        int threads() const { return _threads; }

        // Run the plan; nothing is written without a plan of the matching kind. A thread
        // whose work is called off (workPause.h) may leave the wait for the plan with
        // WorkCalledOff.
        void execute(const float *input, std::complex<float> *output) const;
        void execute(const std::complex<float> *input, std::complex<float> *output) const;
        // The real plan run on samples its caller laid out in the output's storage as the plan
        // reads them (takesQuarters(), takesEighths()); nothing is written without a real plan in
        // place.
        void executeLaidOut(std::complex<float> *output) const;

        // Number of plans asked for by this process so far (plan reuse is checked by it).
        static unsigned long buildCount();

    private:
        void build(unsigned n, bool complex, const RealForm *given = nullptr);
        // The plan made, waited for on its first use.
        fftwf_plan_s *handle() const;
        // The n samples input, in their order, laid out in data as the quarters or the eighths in
        // place read them.
        void layOut(const float *input, float *data) const;
        // Unaligned or overlapping caller buffers go through aligned scratch arrays; laidOut: the
        // input is laid out as the plan reads it already.
        void executeThroughScratch(fftwf_plan_s *plan, const void *input, std::complex<float> *output,
                                   bool laidOut = false) const;

        std::shared_ptr<PlanRequest> _request;
        mutable fftwf_plan_s *_handle = nullptr;
        // A real plan's form, made with the plan and read once it is taken.
        std::shared_ptr<RealChoice> _choice;
        unsigned _size = 0;
        bool _complex = false;
        int _threads = 0;
        struct Scratch;
        mutable std::unique_ptr<Scratch> _scratch;
    };

    FFTprocessor();
    ~FFTprocessor();
    FFTprocessor(FFTprocessor &&) noexcept;
    FFTprocessor &operator=(FFTprocessor &&) noexcept;

    // Real-to-complex plan of n points; an unchanged n keeps the current plan
    // (whatever its kind). The buffer pointers are not used.
    void setSize(unsigned n, const float *input = nullptr, std::complex<float> *output = nullptr);
    // A real plan of n points in the form given rather than the one measured (a new plan).
    void setSize(unsigned n, RealForm form);
    // Complex forward plan of n points; an unchanged n keeps the current plan.
    void setSizeComplex(unsigned n, const std::complex<float> *input = nullptr,
                        std::complex<float> *output = nullptr);
    // Releases the plan; size 0.
    void reset();
    unsigned size() const { return _size; }
    bool ok() const { return _plan && _plan->ok(); }
    // The real plan transforms in place. process() then takes its samples best from the
    // output's own storage (input the first n floats of output), which spares it a copy. Waits
    // for the plan (a thread whose work is called off leaves with WorkCalledOff).
    bool inPlace() const { return _plan && _plan->inPlace(); }
    // The real plan's form; waits for the plan.
    RealForm form() const { return _plan ? _plan->form() : RealForm::OutOfPlace; }
    // The real plan takes its samples in the output's storage laid out in quarters: a caller that
    // writes them there itself (a window pass) lays them out by layOutQuarters and hands them to
    // processLaidOut, which spares the pass process() makes to lay them out. Waits for the plan.
    bool takesQuarters() const { return _plan && _plan->takesQuarters(); }
    // The same laid out in eighths (layOutEighths).
    bool takesEighths() const { return _plan && _plan->takesEighths(); }

    // n/2 + 1 bins from n real samples; nothing is written without a usable plan. The input
    // is left unchanged unless it shares storage with the output.
    void process(const float *input, std::complex<float> *output) const;
    // n bins from n complex samples; nothing is written without a usable plan.
    void process(const std::complex<float> *input, std::complex<float> *output) const;
    // The n/2 + 1 bins of the samples laid out in output's storage as the real plan in place reads
    // them (takesQuarters(), takesEighths(), else in their order); nothing is written without such
    // a plan.
    void processLaidOut(std::complex<float> *output) const;
    // All three throw WorkCalledOff on a paced thread whose work is called off (workPause.h), the
    // output then undefined.

    // 64-byte aligned storage; null on failure. Release with freeAligned.
    static void *allocAligned(std::size_t bytes);
    static void freeAligned(void *p);

    // Threads the plan of n points is made for, on a process that may run on that many cores:
    // the jobs the library cuts the transform's parallel loops into. One below 2^22 points, where
    // the hand-overs cost more than they save, and on one core, where jobs meant for other cores
    // would only queue behind each other. Else one for every usable core, at most eight: the
    // first result of a change waits for the record's last transforms, which then take every
    // core; a paced repeat runs the jobs one after the other (transformHelpers.h) at a few
    // per cent more CPU time than the one-thread plan's.
    static int transformThreads(unsigned n, unsigned cores);
    // Threads the current plan was made for, on the cores the asking thread could use then; 0
    // without a plan.
    int planThreads() const { return _plan ? _plan->threads() : 0; }

    // n itself when n is a power of two, else the largest power of two below n;
    // 1 for 0.
    static unsigned adjustInputSize(unsigned n);

    // The processor-feature answer, probed at the first call and kept.
    static bool cpuSIMDsupport();

private:
    // The calling thread's pause (workPause.h), for transforms long enough to be worth one.
    void pauseAroundLongTransform() const;

    std::unique_ptr<Plan> _plan;
    unsigned _size = 0;
};

} // namespace signalAnalyzer
