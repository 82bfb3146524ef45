#include "dataProcessor/processing/fft/realForms.h"

#include <fftw3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "dataProcessor/processing/fft/transformHelpers.h"
#include "dataProcessor/processing/math/floatVectors.h"
#include "dataProcessor/processing/math/pairsOfGroups.h"
#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/passRunner.h"
#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

namespace {

// An out-of-place plan that took this long to make decides: the other forms are not measured
// (each would cost a run and more, at the first transform of every size, which the first result
// of a change waits for). A first run of it this long leaves only the half-length form in place,
// whose plan costs next to nothing and which is the faster half-length form of long transforms,
// to one run; a first run longer than halvesRunSeconds (CPU time, the library's threads'
// included) decides.
constexpr double longPlanSeconds = 0.6;
constexpr double longRunSeconds = 0.1;
constexpr double halvesRunSeconds = 0.5;
// From this many points the half-length form in place is run first, and a run of it longer than
// halvesRunSeconds decides for it, or, on the library's threads, for the quarters or the eighths
// in place when one run of them is clearly faster (fasterOfHalfAndSplits): the out-of-place plan is not
// made. On one machine that plan took 0.8 to 1.0 CPU-s to make at 2^26 points on four threads,
// past longPlanSeconds, so that the out-of-place form was kept unmeasured; yet the library's part
// of the half-length form in place (measured the fastest at 2^25) took 0.6 to 0.65 of the
// out-of-place transform's CPU time there, and 0.66 on one thread.
constexpr unsigned halfFirstPoints = 1u << 22;
// From this many points the eighths in place are measured beside the half-length form in place on
// the library's threads, where a first run over longRunSeconds leaves out the other forms (and
// with the quarters where the half-length form's run decides). On one machine, on
// four threads, the library's four transforms of an eighth took 0.45 to 0.6 times the time of its
// one of half the length from 2^22 to 2^26 points, but as much CPU time below 2^25 points (the
// measuring counts CPU time, which a paced repeat takes) and 0.7 at 2^25. There their plan and
// tables, made while the record comes, sometimes held up the first result of a busy machine by
// 0.4 s, for 0.1 s gained.
constexpr unsigned eighthsFromPoints = 1u << 26;
// Where every form is measured (runs of at most longRunSeconds), the eighths in place are among
// them from the least size they take: their plan costs next to nothing and their table is the
// quarters'. On one machine, on one thread, the spectrum path took 0.65 to 0.9 times as long with
// them as with the forms measured fastest without them at 2^15, 2^16 and 2^21 points; at 2^21 the
// library's complex transform of 2^19 points took nearly six times as long as its one of 2^18.
constexpr unsigned eighthsLeastPoints = 16;
// Runs this short are timed in batches of this much, and repeated in rounds, the fastest kept:
// a preempted or disturbed run does not decide.
constexpr double batchSeconds = 1e-4;
constexpr double roundsSeconds = 0.01;
constexpr int mostRounds = 25;
// Another form replaces the library's own out-of-place transform when it is this much faster:
// closer than that, the measuring of a busy machine decides as often as the form.
constexpr double clearlyFaster = 0.95;
// An out-of-place plan that took this long to make (the library computes its twiddle factors one
// by one): the in-place one, which costs as much, is not tried.
constexpr double costlyPlanSeconds = 0.05;
// For a single-threaded transform of at most this many points the library measures plans of the
// two forms measured fastest, which it keeps as its wisdom for the process: every later plan of
// that form and size asked for with the same rigor is that plan, bit for bit. The search leaves
// out the library's slow, buffered and indirect algorithms, which cost two thirds of a full
// measuring. On one machine the measured plan of 2,048 complex points out of place ran 1.25
// against 1.44 us, of 4,096 2.9 against 4.0 us, and took 0.03 and 0.04 s to make, once a size,
// which the first result of a change of size waits for; from 16,384 points on it would cost
// 0.1 s and more.
constexpr unsigned measuredPlanMostPoints = 8192;
constexpr unsigned measuredRigor = FFTW_MEASURE | FFTW_NO_SLOW | FFTW_NO_BUFFERING | FFTW_NO_INDIRECT_OP;
// The most the library may spend on such a plan on a slow or busy machine: past it, the
// estimated plan stays.
constexpr double measuredPlanMostSeconds = 0.15;

fftwf_plan planOf(RealForm form, unsigned n, float *in, std::complex<float> *out,
                  unsigned rigor = FFTW_ESTIMATE)
{
    auto *bins = reinterpret_cast<fftwf_complex *>(out);
    const int size = static_cast<int>(n);
    switch (form) {
    case RealForm::OutOfPlace:
        return fftwf_plan_dft_r2c_1d(size, in, bins, rigor);
    case RealForm::InPlace:
        return fftwf_plan_dft_r2c_1d(size, reinterpret_cast<float *>(out), bins, rigor);
    case RealForm::HalfOutOfPlace:
        return fftwf_plan_dft_1d(size / 2, reinterpret_cast<fftwf_complex *>(in), bins, FFTW_FORWARD, rigor);
    case RealForm::HalfInPlace:
        return fftwf_plan_dft_1d(size / 2, bins, bins, FFTW_FORWARD, rigor);
    case RealForm::QuartersOutOfPlace: {
        // The even and the odd ones of the n/2 complex samples, each transformed into a half of
        // the bins' storage.
        const int quarter = size / 4;
        return fftwf_plan_many_dft(1, &quarter, 2, reinterpret_cast<fftwf_complex *>(in), nullptr, 2, 1, bins,
                                   nullptr, 1, quarter, FFTW_FORWARD, rigor);
    }
    case RealForm::QuartersInPlace: {
        // The same two transforms on the halves of the bins' storage, where the samples were laid
        // out: each reads its samples in a row, as the library's fastest plans do.
        const int quarter = size / 4;
        return fftwf_plan_many_dft(1, &quarter, 2, bins, nullptr, 1, quarter, bins, nullptr, 1, quarter,
                                   FFTW_FORWARD, rigor);
    }
    case RealForm::EighthsInPlace: {
        // Four transforms on the four parts of the bins' storage, where layOutEighths put them.
        const int eighth = size / 8;
        return fftwf_plan_many_dft(1, &eighth, 4, bins, nullptr, 1, eighth, bins, nullptr, 1, eighth,
                                   FFTW_FORWARD, rigor);
    }
    }
    return nullptr;
}

// The library's measured plan of the form, made within measuredPlanMostSeconds (at once when its
// wisdom holds it); null when it makes none or ran out of time, which leaves it a plan it only
// estimated. The arrays are written over.
fftwf_plan measuredPlanOf(RealForm form, unsigned n, float *in, std::complex<float> *out)
{
    fftwf_set_timelimit(measuredPlanMostSeconds);
    fftwf_plan plan = planOf(form, n, in, out, measuredRigor);
    fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
    if (!plan)
        return nullptr;
    fftwf_plan known = planOf(form, n, in, out, measuredRigor | FFTW_WISDOM_ONLY);
    if (!known) {
        fftwf_destroy_plan(plan);
        return nullptr;
    }
    fftwf_destroy_plan(known);
    return plan;
}

// The factors of the quarters' combining pass for transforms of h points, one table for every
// plan that holds them: at 2^26 points the table takes 128 MiB and half a second to make, and the
// modulation page's three spectra of one size each hold a plan. The eighths' first pass takes
// every other factor of it.
std::shared_ptr<const HalvesTwiddles> halvesTwiddlesOf(unsigned h)
{
    struct Tables
    {
        std::mutex mutex;
        std::map<unsigned, std::weak_ptr<const HalvesTwiddles>> bySize;
    };
    // Never destroyed: plans may still be made while the process ends.
    static Tables *tables = new Tables;
    std::lock_guard<std::mutex> lock(tables->mutex);
    std::weak_ptr<const HalvesTwiddles> &kept = tables->bySize[h];
    std::shared_ptr<const HalvesTwiddles> table = kept.lock();
    if (!table) {
        table = std::make_shared<const HalvesTwiddles>(h);
        kept = table;
    }
    return table;
}

bool halfLength(RealForm form)
{
    return form != RealForm::OutOfPlace && form != RealForm::InPlace;
}

// Forms whose halves are combined by the quarters' pass.
bool combinesHalves(RealForm form)
{
    return form == RealForm::QuartersOutOfPlace || form == RealForm::QuartersInPlace ||
           form == RealForm::EighthsInPlace;
}

// The table of factors a form's passes take.
void takeTables(RealChoice &choice, unsigned n)
{
    if (combinesHalves(choice.form))
        choice.halves = halvesTwiddlesOf(n / 2);
}

// The form measured fastest for a size and its threads, and whether its plan is the library's
// measured one.
struct Decision
{
    RealForm form;
    bool measured;
};

struct Decisions
{
    std::mutex mutex;
    std::map<std::pair<unsigned, int>, Decision> forms;
};

Decisions &decisions()
{
    // Never destroyed: plans may still be made while the process ends.
    static Decisions *kept = new Decisions;
    return *kept;
}

struct Candidate
{
    RealChoice choice;
    fftwf_plan plan = nullptr;
    double best = 0.0;
    bool measured = false; // the library's measured plan
};

class Measuring
{
public:
    Measuring(unsigned n, float *in, std::complex<float> *out, int threads)
        : _n(n), _in(in), _out(out), _threads(threads)
    {
    }

    ~Measuring()
    {
        if (_halfFirst.plan)
            fftwf_destroy_plan(_halfFirst.plan);
    }

    // The fastest form's plan into kept, its form into choice.
    RealForm fastest(fftwf_plan &kept, RealChoice &choice)
    {
        if (_n >= halfFirstPoints)
            runHalfInPlaceFirst();
        if (_halfFirst.plan && _halfFirst.best > halvesRunSeconds)
            return take(fasterOfHalfAndSplits(), kept, choice);
        const double before = processingCpuSeconds();
        Candidate outOfPlace = planned(RealForm::OutOfPlace);
        if (!outOfPlace.plan)
            return RealForm::OutOfPlace;
        const double outOfPlacePlan = processingCpuSeconds() - before;
        if (outOfPlacePlan <= longPlanSeconds) {
            touchArrays();
            outOfPlace.best = timed(outOfPlace);
        }
        _tried.push_back(std::move(outOfPlace));
        const double firstRun = _tried.front().best;
        if (outOfPlacePlan <= longPlanSeconds && firstRun > longRunSeconds && firstRun <= halvesRunSeconds) {
            add(RealForm::HalfInPlace);
            addEighthsOnThreads();
        }
        if (outOfPlacePlan <= longPlanSeconds && firstRun <= longRunSeconds) {
            add(RealForm::HalfOutOfPlace);
            add(RealForm::HalfInPlace);
            if (_n >= eighthsLeastPoints)
                add(RealForm::EighthsInPlace);
            add(RealForm::QuartersOutOfPlace);
            // Not for the library's threads: there its plan added 50 to 90 ms to a first result at
            // 2^22 points on four cores and the form gained a few per cent of the transform.
            if (_threads <= 1)
                add(RealForm::QuartersInPlace);
            if (outOfPlacePlan < costlyPlanSeconds)
                add(RealForm::InPlace);
            const int rounds = std::clamp(static_cast<int>(roundsSeconds / (firstRun + 1e-9)), 0, mostRounds);
            for (int r = 0; r < rounds; ++r)
                for (Candidate &c : _tried)
                    c.best = std::min(c.best, timed(c));
        }
        auto winner = _tried.begin();
        for (auto c = _tried.begin() + 1; c != _tried.end(); ++c)
            if (c->best < winner->best && c->best < clearlyFaster * _tried.front().best)
                winner = c;
        const bool measuring = _threads <= 1 && _n <= measuredPlanMostPoints;
        auto second = _tried.end();
        if (measuring)
            for (auto c = _tried.begin(); c != _tried.end(); ++c)
                if (c != winner && (second == _tried.end() || c->best < second->best))
                    second = c;
        for (auto c = _tried.begin(); c != _tried.end(); ++c)
            if (c != winner && c != second)
                fftwf_destroy_plan(c->plan);
        if (!measuring)
            return take(*winner, kept, choice);
        std::vector<Candidate> finalists{std::move(*winner)};
        if (second != _tried.end())
            finalists.push_back(std::move(*second));
        Candidate fastest = fastestOfMeasured(std::move(finalists));
        _measured = fastest.measured;
        return take(fastest, kept, choice);
    }

    // Whether the plan kept is the library's measured one.
    bool measured() const { return _measured; }

private:
    Candidate planned(RealForm form)
    {
        Candidate c;
        c.choice.form = form;
        if (halfLength(form)) {
            if (!_twiddles)
                _twiddles = std::make_shared<const HalfLengthTwiddles>(_n);
            c.choice.twiddles = _twiddles;
        }
        takeTables(c.choice, _n);
        c.plan = planOf(form, _n, _in, _out);
        return c;
    }

    RealForm take(Candidate &winner, fftwf_plan &kept, RealChoice &choice)
    {
        kept = std::exchange(winner.plan, nullptr);
        choice = std::move(winner.choice);
        return choice.form;
    }

    void runHalfInPlaceFirst()
    {
        _halfFirst = planned(RealForm::HalfInPlace);
        if (!_halfFirst.plan)
            return;
        touchArrays();
        _halfFirst.best = timed(_halfFirst);
    }

    // The half-length form in place run first, or the quarters or the eighths in place when the
    // library's threads share the transform and one run of them is clearly faster; the others'
    // plans destroyed. On one machine at 2^26 points on four threads the library's two transforms
    // of a quarter took 0.20 s against 0.25 to 0.30 s for its one of half the length, and the
    // first result of a record of 2^26 samples came up to 0.3 s sooner; its four of an eighth took
    // 0.11 s.
    Candidate &fasterOfHalfAndSplits()
    {
        if (_threads <= 1)
            return _halfFirst;
        // Each timed against the fastest so far, whose plan alone is kept: the library's plans of
        // these sizes hold tables of factors nearly as large as their transforms.
        Candidate *winner = &_halfFirst;
        for (const RealForm form : {RealForm::QuartersInPlace, RealForm::EighthsInPlace}) {
            Candidate split = planned(form);
            if (!split.plan)
                continue;
            split.best = timed(split);
            if (split.best < clearlyFaster * _halfFirst.best && split.best < winner->best) {
                fftwf_destroy_plan(std::exchange(winner->plan, nullptr));
                _tried.clear();
                _tried.push_back(std::move(split));
                winner = &_tried.back();
            } else {
                fftwf_destroy_plan(split.plan);
            }
        }
        return *winner;
    }

    // The candidate planned and run once, the run timed; nothing when the library makes no plan.
    // The half-length form in place run first is taken as it was timed.
    void add(RealForm form)
    {
        if (form == RealForm::HalfInPlace && _halfFirst.plan) {
            _tried.push_back(std::exchange(_halfFirst, Candidate{}));
            return;
        }
        Candidate c = planned(form);
        if (!c.plan)
            return;
        c.best = timed(c);
        _tried.push_back(std::move(c));
    }

    // The eighths in place, for a long transform that the library's threads share.
    void addEighthsOnThreads()
    {
        if (_threads > 1 && _n >= eighthsFromPoints)
            add(RealForm::EighthsInPlace);
    }

    // Of the finalists' plans and the library's measured plans of their forms (those it makes in
    // time), the one that runs fastest, timed in turn over rounds; the others destroyed. The
    // measured plan is not always the faster: on one machine, at 4,096 and 8,192 points, those
    // of the forms in place but one ran 8 to 24 % slower than the estimated ones (the search leaves
    // out the library's indirect algorithms), and the estimated plan of the quarters in place won
    // among the estimated plans at 8,192 points where the measured one of the half-length form
    // out of place took 0.8 of its time.
    Candidate fastestOfMeasured(std::vector<Candidate> finalists)
    {
        const std::size_t estimated = finalists.size();
        for (std::size_t i = 0; i < estimated; ++i) {
            Candidate m;
            m.choice = finalists[i].choice;
            m.plan = measuredPlanOf(m.choice.form, _n, _in, _out);
            m.measured = true;
            if (m.plan)
                finalists.push_back(std::move(m));
        }
        // The library's measuring wrote over the arrays.
        _touched = false;
        touchArrays();
        for (Candidate &c : finalists)
            c.best = timed(c);
        const int rounds =
            std::clamp(static_cast<int>(roundsSeconds / (finalists.front().best + 1e-9)), 1, mostRounds);
        for (int r = 1; r < rounds; ++r)
            for (Candidate &c : finalists)
                c.best = std::min(c.best, timed(c));
        auto fastest = finalists.begin();
        for (auto c = finalists.begin() + 1; c != finalists.end(); ++c)
            if (c->best < fastest->best)
                fastest = c;
        for (auto c = finalists.begin(); c != finalists.end(); ++c)
            if (c != fastest)
                fftwf_destroy_plan(c->plan);
        return std::move(*fastest);
    }

    // The arrays' pages touched before any run is timed.
    void touchArrays()
    {
        if (_touched)
            return;
        _touched = true;
        for (unsigned i = 0; i < _n; ++i)
            _in[i] = 1e-3f * static_cast<float>(i % 7);
        std::memset(static_cast<void *>(_out), 0, (_n / 2 + 1) * sizeof(std::complex<float>));
    }

    // CPU seconds of one run (of a batch of short ones), helpers' included.
    double timed(const Candidate &c)
    {
        const int runs = _batch;
        if (transformsInPlace(c.choice.form))
            std::memcpy(static_cast<void *>(_out), _in, _n * sizeof(float));
        const double before = processingCpuSeconds();
        for (int i = 0; i < runs; ++i)
            runRealTransform(c.plan, c.choice, _n, _in, _out);
        const double seconds = (processingCpuSeconds() - before) / runs;
        if (_tried.empty() && seconds > 0.0)
            _batch = std::clamp(static_cast<int>(batchSeconds / seconds), 1, 1000);
        return seconds;
    }

    unsigned _n;
    float *_in;
    std::complex<float> *_out;
    int _threads;
    bool _measured = false;
    bool _touched = false;
    int _batch = 1;
    std::shared_ptr<const HalfLengthTwiddles> _twiddles;
    std::vector<Candidate> _tried;
    Candidate _halfFirst;
};

RFC_VECTOR_CLONES void layOutGroups(const float *__restrict x, std::size_t from, std::size_t to,
                                    float *__restrict evens, float *__restrict odds)
{
    for (std::size_t g = from; g < to; ++g) {
        evens[2 * g] = x[4 * g];
        evens[2 * g + 1] = x[4 * g + 1];
        odds[2 * g] = x[4 * g + 2];
        odds[2 * g + 1] = x[4 * g + 3];
    }
}

// Of each group's four complex samples the first into p0, the second into p2, the third into p1 and
// the fourth into p3.
RFC_VECTOR_CLONES void layOutGroupsOfEight(const float *__restrict x, std::size_t from, std::size_t to,
                                           float *__restrict p0, float *__restrict p1, float *__restrict p2,
                                           float *__restrict p3)
{
    for (std::size_t g = from; g < to; ++g) {
        const float *s = x + 8 * g;
        p0[2 * g] = s[0];
        p0[2 * g + 1] = s[1];
        p2[2 * g] = s[2];
        p2[2 * g + 1] = s[3];
        p1[2 * g] = s[4];
        p1[2 * g + 1] = s[5];
        p3[2 * g] = s[6];
        p3[2 * g + 1] = s[7];
    }
}

#if RFC_X86_TARGETS
// Four groups at a time with AVX2 (and AVX-512), whose clone of the loop above stores each pair
// apart (as windowing.cpp's eighths).
RFC_TARGET_AVX2 void layOutGroupsOfEightInFours(const float *__restrict x, std::size_t from, std::size_t to,
                                                float *__restrict p0, float *__restrict p1,
                                                float *__restrict p2, float *__restrict p3)
{
    std::size_t g = from;
    for (; g + 4 <= to; g += 4) {
        Floats8 groups[4];
        std::memcpy(groups, x + 8 * g, sizeof groups);
        storePairsOfFourGroups(groups, p0 + 2 * g, p1 + 2 * g, p2 + 2 * g, p3 + 2 * g);
    }
    layOutGroupsOfEight(x, g, to, p0, p1, p2, p3);
}
#endif

} // namespace

void layOutQuarters(const float *x, std::size_t n, std::size_t from, std::size_t to, float *y) noexcept
{
    layOutGroups(x, from, to, y, y + n / 2);
}

void layOutEighths(const float *x, std::size_t n, std::size_t from, std::size_t to, float *y) noexcept
{
#if RFC_X86_TARGETS
    if (rfcCpuHasAvx2())
        return layOutGroupsOfEightInFours(x, from, to, y, y + n / 4, y + n / 2, y + 3 * (n / 4));
#endif
    layOutGroupsOfEight(x, from, to, y, y + n / 4, y + n / 2, y + 3 * (n / 4));
}

void runRealTransform(fftwf_plan plan, const RealChoice &choice, unsigned n, const float *in,
                      std::complex<float> *out)
{
    auto *bins = reinterpret_cast<fftwf_complex *>(out);
    switch (choice.form) {
    case RealForm::OutOfPlace:
        // The library reads the input without changing it (out-of-place transform).
        fftwf_execute_dft_r2c(plan, const_cast<float *>(in), bins);
        return;
    case RealForm::InPlace:
        fftwf_execute_dft_r2c(plan, reinterpret_cast<float *>(out), bins);
        return;
    case RealForm::HalfOutOfPlace:
        fftwf_execute_dft(plan, reinterpret_cast<fftwf_complex *>(const_cast<float *>(in)), bins);
        break;
    case RealForm::HalfInPlace:
        fftwf_execute_dft(plan, bins, bins);
        break;
    case RealForm::QuartersOutOfPlace:
    case RealForm::QuartersInPlace:
    case RealForm::EighthsInPlace:
        if (choice.form == RealForm::QuartersOutOfPlace)
            fftwf_execute_dft(plan, reinterpret_cast<fftwf_complex *>(const_cast<float *>(in)), bins);
        else
            fftwf_execute_dft(plan, bins, bins);
        if (choice.form == RealForm::EighthsInPlace) {
            // Each half's two parts into that half's transform; each stretch takes the same pairs
            // of both halves.
            runLongPassShared(n / 8, [&](std::size_t from, std::size_t to) {
                combineHalvesOfHalf(Span<std::complex<float>>(out, n / 4), *choice.halves, from, to);
                combineHalvesOfHalf(Span<std::complex<float>>(out + n / 4, n / 4), *choice.halves, from, to);
            });
        }
        // The halves combined and turned into bins in one pass; each stretch of quads writes
        // only its own values.
        const Span<std::complex<float>> z(out, n / 2 + 1);
        runLongPassShared(n / 8 + 1, [&](std::size_t from, std::size_t to) {
            binsFromHalves(z, *choice.halves, *choice.twiddles, from, to);
        });
        binsFromHalfLengthRest(z);
        return;
    }
    // Each stretch of pairs writes only its own bins and their mirrors: after a long record's
    // last block the pass takes every usable core, as the quarters' passes do.
    const Span<std::complex<float>> z(out, n / 2 + 1);
    runLongPassShared(1, n / 4 + 1, [&](std::size_t from, std::size_t to) {
        binsFromHalfLength(z, *choice.twiddles, from, to);
    });
    binsFromHalfLengthRest(z);
}

fftwf_plan makeRealPlan(unsigned n, const RealForm *given, float *in, std::complex<float> *out, int threads,
                        RealChoice &choice)
{
    std::optional<Decision> known;
    {
        Decisions &d = decisions();
        std::lock_guard<std::mutex> lock(d.mutex);
        const auto found = d.forms.find({n, threads});
        if (found != d.forms.end())
            known = found->second;
    }
    if (!given && !known) {
        fftwf_plan plan = nullptr;
        Measuring measuring(n, in, out, threads);
        const RealForm form = measuring.fastest(plan, choice);
        if (plan) {
            Decisions &d = decisions();
            std::lock_guard<std::mutex> lock(d.mutex);
            d.forms.emplace(std::make_pair(n, threads), Decision{form, measuring.measured()});
        }
        return plan;
    }
    const RealForm form = given ? *given : known->form;
    choice.form = form;
    if (halfLength(form))
        choice.twiddles = std::make_shared<const HalfLengthTwiddles>(n);
    takeTables(choice, n);
    // The measured plan of the size's form comes from the library's wisdom, so that it agrees bit
    // for bit with the one measured.
    if (known && known->measured && known->form == form)
        if (fftwf_plan measured = measuredPlanOf(form, n, in, out))
            return measured;
    return planOf(form, n, in, out);
}

fftwf_plan planOfForm(RealForm form, unsigned n, float *in, std::complex<float> *out, unsigned flags)
{
    return planOf(form, n, in, out, flags);
}

unsigned measuredPlanRigor()
{
    return measuredRigor;
}

double measuredPlanTimeLimit()
{
    return measuredPlanMostSeconds;
}

} // namespace signalAnalyzer
