#include <fftw3.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/fft/fftProcessor.h"
#include "dataProcessor/processing/fft/planRequest.h"
#include "dataProcessor/processing/fft/realForms.h"
#include "engineNames.h"
#include "exceptions.h"
#include "workPause.h"

using namespace signalAnalyzer;
using cfloat = std::complex<float>;

namespace {

// Aligned arrays for the transforms, as the block types provide them.
template <typename T> struct Aligned
{
    explicit Aligned(unsigned n, T fill = T())
    {
        buf.alloc(n);
        std::fill(buf.get(), buf.get() + n, fill);
    }
    T *data() { return buf.get(); }
    T &operator[](unsigned i) { return buf.get()[i]; }
    FFTWbuffer<T> buf;
};

const cfloat sentinel(-12345.0f, 54321.0f);

// CPU seconds spent so far by the process's transform helpers ("fft helper" threads).
double transformHelperSeconds()
{
    double ticks = 0.0;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1.0;
    while (const dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const std::string dir = std::string("/proc/self/task/") + task->d_name;
        std::ifstream comm(dir + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name != names::threads::transformHelper)
            continue;
        std::ifstream statFile(dir + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        // The fields after the name, which may hold spaces, are counted from its ')'.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 11; ++i)
            fields >> field;
        long user = 0;
        long system = 0;
        fields >> user >> system;
        ticks += static_cast<double>(user + system);
    }
    closedir(tasks);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A cosine of amplitude a at bin k, plus a phase.
void realTone(float *x, unsigned n, double a, unsigned k, double phase = 0.3)
{
    for (unsigned i = 0; i < n; ++i)
        x[i] = static_cast<float>(a * std::cos(2.0 * M_PI * k * i / n + phase));
}

} // namespace

// The largest size runs on several threads of the library: the same bins within float rounding.
TEST(FFTprocessor, RealToneGivesHalfNTimesTheAmplitudeAtItsBin)
{
    const double a = 0.75;
    for (unsigned n : {4u, 16u, 1024u, 65536u, 1u << 22}) {
        for (unsigned k : {1u, n / 4, n / 2 - 1}) {
            if (k == 0 || (n > 65536u && k != n / 4))
                continue;
            Aligned<float> in(n);
            Aligned<cfloat> out(n / 2 + 1, sentinel);
            realTone(in.data(), n, a, k);
            FFTprocessor fft;
            fft.setSize(n, in.data(), out.data());
            ASSERT_TRUE(fft.ok());
            fft.process(in.data(), out.data());
            const double expected = a * n / 2.0;
            EXPECT_NEAR(std::abs(out[k]), expected, expected * 1e-5) << "n=" << n << " k=" << k;
            // Leakage elsewhere is at rounding level.
            double rest = 0.0;
            for (unsigned j = 0; j <= n / 2; ++j)
                if (j != k)
                    rest = std::max(rest, static_cast<double>(std::abs(out[j])));
            EXPECT_LT(rest, expected * 1e-4) << "n=" << n << " k=" << k;
        }
    }
}

TEST(FFTprocessor, ComplexToneGivesNTimesTheAmplitudeInNaturalOrder)
{
    const unsigned n = 256;
    const double a = 2.0;
    for (int k : {3, -5}) {
        Aligned<cfloat> in(n);
        Aligned<cfloat> out(n, sentinel);
        for (unsigned i = 0; i < n; ++i)
            in[i] = std::polar(static_cast<float>(a), static_cast<float>(2.0 * M_PI * k * i / n));
        FFTprocessor fft;
        fft.setSizeComplex(n, in.data(), out.data());
        fft.process(in.data(), out.data());
        // Negative frequencies sit in the upper half.
        const unsigned bin = k >= 0 ? k : n + k;
        EXPECT_NEAR(std::abs(out[bin]), a * n, a * n * 1e-5);
        EXPECT_LT(std::abs(out[(bin + 1) % n]), a * n * 1e-4);
    }
}

TEST(FFTprocessor, MatchesADirectTransformOfRandomData)
{
    const unsigned n = 64;
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    Aligned<float> in(n);
    for (unsigned i = 0; i < n; ++i)
        in[i] = dist(gen);
    Aligned<cfloat> out(n / 2 + 1);
    FFTprocessor fft;
    fft.setSize(n);
    fft.process(in.data(), out.data());
    for (unsigned k = 0; k <= n / 2; ++k) {
        std::complex<double> sum;
        for (unsigned i = 0; i < n; ++i)
            sum += static_cast<double>(in[i]) * std::polar(1.0, -2.0 * M_PI * k * i / n);
        EXPECT_NEAR(out[k].real(), sum.real(), 1e-4) << k;
        EXPECT_NEAR(out[k].imag(), sum.imag(), 1e-4) << k;
    }
}

TEST(FFTprocessor, SizesThatMakeNoPlanWriteNothing)
{
    struct Case
    {
        unsigned n;
        bool complex;
    };
    for (const Case c : {Case{1000, false}, Case{3, false}, Case{2, false}, Case{0, false}, Case{1000, true},
                         Case{1, true}, Case{0, true}}) {
        const unsigned room = std::max(c.n, 4u) + 1;
        Aligned<float> rin(room, 1.0f);
        Aligned<cfloat> cin(room, cfloat(1.0f, 0.0f));
        Aligned<cfloat> out(room, sentinel);
        const unsigned long builtBefore = FFTprocessor::Plan::buildCount();
        FFTprocessor fft;
        if (c.complex) {
            fft.setSizeComplex(c.n);
            fft.process(cin.data(), out.data());
        } else {
            fft.setSize(c.n);
            fft.process(rin.data(), out.data());
        }
        EXPECT_FALSE(fft.ok()) << c.n;
        EXPECT_EQ(fft.size(), c.n);
        EXPECT_EQ(FFTprocessor::Plan::buildCount(), builtBefore);
        for (unsigned i = 0; i < room; ++i)
            ASSERT_EQ(out[i], sentinel) << "n=" << c.n << " i=" << i;
    }
    // The smallest sizes that do make plans.
    FFTprocessor fft;
    fft.setSize(4);
    EXPECT_TRUE(fft.ok());
    fft.reset();
    fft.setSizeComplex(2);
    EXPECT_TRUE(fft.ok());
}

TEST(FFTprocessor, OnePlanPerSize)
{
    FFTprocessor fft;
    const unsigned long before = FFTprocessor::Plan::buildCount();
    fft.setSize(512);
    fft.setSize(512);
    EXPECT_EQ(FFTprocessor::Plan::buildCount(), before + 1);
    // The kind is not compared: an unchanged size keeps the plan.
    fft.setSizeComplex(512);
    EXPECT_EQ(FFTprocessor::Plan::buildCount(), before + 1);
    fft.setSize(1024);
    EXPECT_EQ(FFTprocessor::Plan::buildCount(), before + 2);
    fft.reset();
    EXPECT_FALSE(fft.ok());
    EXPECT_EQ(fft.size(), 0u);
    fft.setSize(1024);
    EXPECT_EQ(FFTprocessor::Plan::buildCount(), before + 3);
    EXPECT_TRUE(fft.ok());
}

// A long transform's plan is made for the cores the asking thread may use when it is made, as its
// affinity says: a thread for every core, at most eight; a short transform keeps to one thread on
// any number of cores. Each plan transforms a tone to its bin. Run under affinities of 1, 2, 3,
// 4, 6 and 8 of the process's cores, as many as it has.
TEST(FFTprocessor, PlanThreadsAreSizedToTheUsableCores)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed))
            cores.push_back(c);
    const struct
    {
        unsigned n;
        unsigned cores;
        int threads;
    } cases[] = {{1u << 22, 1, 1}, {1u << 22, 2, 2}, {1u << 22, 3, 3}, {1u << 22, 4, 4},
                 {1u << 22, 6, 6}, {1u << 22, 8, 8}, {1u << 20, 8, 1}};
    Aligned<float> in(1u << 22);
    Aligned<cfloat> out((1u << 21) + 1, sentinel); // the n / 2 + 1 bins of the longest
    for (const auto &c : cases) {
        if (c.cores > cores.size())
            continue;
        SCOPED_TRACE(std::to_string(c.n) + " points on " + std::to_string(c.cores) + " cores");
        realTone(in.data(), c.n, 1.0, c.n / 8);
        int threads = -1;
        std::thread onSome([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (unsigned k = 0; k < c.cores; ++k)
                CPU_SET(cores[k], &some);
            ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
            FFTprocessor fft;
            fft.setSize(c.n);
            fft.process(in.data(), out.data());
            threads = fft.planThreads();
        });
        onSome.join();
        EXPECT_EQ(threads, c.threads);
        EXPECT_NEAR(std::abs(out[c.n / 8]), c.n / 2.0, c.n * 1e-5);
    }
}

// On one core a long transform runs on the asking thread alone: the transform helpers, which
// would only take turns with it there, spend no CPU time on it.
TEST(FFTprocessor, ALongTransformOnOneCoreKeepsToTheAskingThread)
{
    constexpr unsigned n = 1u << 24;
    Aligned<float> in(n);
    Aligned<cfloat> out(n / 2 + 1, sentinel);
    realTone(in.data(), n, 1.0, n / 8);
    double helperSeconds = -1.0;
    std::thread oneCore([&] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        int first = 0;
        while (!CPU_ISSET(first, &allowed))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        FFTprocessor fft;
        fft.setSize(n);
        // The plan first, so that only the transform is counted.
        fft.process(in.data(), out.data());
        const double before = transformHelperSeconds();
        fft.process(in.data(), out.data());
        helperSeconds = transformHelperSeconds() - before;
    });
    oneCore.join();
    EXPECT_EQ(helperSeconds, 0.0);
    EXPECT_NEAR(std::abs(out[n / 8]), n / 2.0, n * 1e-5);
}

TEST(FFTprocessor, AMismatchedKindWritesNothing)
{
    const unsigned n = 16;
    Aligned<cfloat> in(n, cfloat(1, 0));
    Aligned<cfloat> out(n, sentinel);
    FFTprocessor fft;
    fft.setSize(n); // real plan
    fft.process(in.data(), out.data());
    for (unsigned i = 0; i < n; ++i)
        ASSERT_EQ(out[i], sentinel);
}

TEST(FFTprocessor, UnalignedAndOverlappingBuffersGiveTheSameBins)
{
    const unsigned n = 128;
    // Real input one float past an aligned address, output 8 bytes past one.
    Aligned<float> alignedIn(n + 16);
    Aligned<cfloat> alignedOut(n + 16);
    float *in = alignedIn.data() + 1;
    cfloat *out = reinterpret_cast<cfloat *>(reinterpret_cast<float *>(alignedOut.data()) + 2);
    realTone(in, n, 1.0, 9);
    Aligned<float> ref(n);
    std::copy(in, in + n, ref.data());
    Aligned<cfloat> refOut(n / 2 + 1);

    FFTprocessor fft;
    fft.setSize(n);
    fft.process(ref.data(), refOut.data());
    fft.process(in, out);
    for (unsigned k = 0; k <= n / 2; ++k)
        ASSERT_EQ(out[k], refOut[k]) << k;

    // Complex transform in place.
    Aligned<cfloat> c(n);
    for (unsigned i = 0; i < n; ++i)
        c[i] = cfloat(in[i], 0.5f * in[i]);
    Aligned<cfloat> cRef(n);
    fft.reset();
    fft.setSizeComplex(n);
    fft.process(c.data(), cRef.data());
    fft.process(c.data(), c.data());
    for (unsigned k = 0; k < n; ++k)
        ASSERT_EQ(c[k], cRef[k]) << k;
}

// Every form of a real transform (the library's real transform out of place or in place, its
// complex one of half the length with a last pass, out of place or in place, or made of two of a
// quarter of the length, the samples read as they are or laid out) gives the bins of
// the definition: samples in a separate array (left unchanged), in the output's own storage (in
// their order, or laid out as the plan reads them), or an
// output at an address the plan cannot take give the same bins, at sizes where the last pass works
// pair by pair and in groups.
TEST(FFTprocessor, EveryRealFormGivesTheBinsWhereverTheSamplesAre)
{
    const RealForm forms[] = {RealForm::OutOfPlace,         RealForm::InPlace,
                              RealForm::HalfOutOfPlace,     RealForm::HalfInPlace,
                              RealForm::QuartersOutOfPlace, RealForm::QuartersInPlace,
                              RealForm::EighthsInPlace};
    // 2^21 points: the quarters' pass that combines them and the half-length forms' last pass
    // take more than one stretch, which the transform helpers share; 2^22 points: so does the
    // eighths' pass before them.
    for (unsigned n : {4u, 8u, 16u, 64u, 16384u, 1u << 20, 1u << 21, 1u << 22}) {
        Aligned<float> in(n);
        realTone(in.data(), n, 1.0, n / 8);
        for (unsigned i = 0; i < n; ++i)
            in[i] += 1e-3f * static_cast<float>((i * 7919u) % 101);
        const std::vector<float> samples(in.data(), in.data() + n);
        // The bins of the definition where it is cheap; the library's own real transform beyond.
        std::vector<cfloat> reference(n / 2 + 1);
        if (n <= 64) {
            for (unsigned k = 0; k <= n / 2; ++k) {
                std::complex<double> sum = 0.0;
                for (unsigned i = 0; i < n; ++i)
                    sum += static_cast<double>(samples[i]) * std::polar(1.0, -2.0 * M_PI * (k * i % n) / n);
                reference[k] = cfloat(sum);
            }
        } else {
            FFTprocessor bare;
            bare.setSize(n, RealForm::OutOfPlace);
            bare.process(in.data(), reference.data());
        }
        for (const RealForm form : forms) {
            if (form == RealForm::EighthsInPlace && n < 16)
                continue; // the eighths' parts are pairs of complex samples at least
            if (form != RealForm::EighthsInPlace && n > (1u << 21))
                continue; // nothing of theirs changes past 2^21 points
            SCOPED_TRACE(std::to_string(n) + " points, form " + std::to_string(static_cast<int>(form)));
            FFTprocessor fft;
            fft.setSize(n, form);
            EXPECT_EQ(fft.form(), form);
            EXPECT_EQ(fft.inPlace(), form == RealForm::InPlace || form == RealForm::HalfInPlace ||
                                         form == RealForm::QuartersInPlace ||
                                         form == RealForm::EighthsInPlace);
            EXPECT_EQ(fft.takesQuarters(), form == RealForm::QuartersInPlace);
            EXPECT_EQ(fft.takesEighths(), form == RealForm::EighthsInPlace);

            Aligned<cfloat> bins(n / 2 + 1, sentinel);
            fft.process(in.data(), bins.data());
            for (unsigned k = 0; k <= n / 2; ++k)
                ASSERT_NEAR(std::abs(bins[k] - reference[k]), 0.0, 2e-6 * n) << k;
            for (unsigned i = 0; i < n; ++i)
                ASSERT_EQ(in[i], samples[i]) << i;

            Aligned<cfloat> own(n / 2 + 1, sentinel);
            std::copy(samples.begin(), samples.end(), reinterpret_cast<float *>(own.data()));
            fft.process(reinterpret_cast<float *>(own.data()), own.data());
            for (unsigned k = 0; k <= n / 2; ++k)
                ASSERT_EQ(own[k], bins[k]) << k;

            if (fft.inPlace()) {
                // Laid out by the caller as the plan reads them.
                Aligned<cfloat> laidOut(n / 2 + 1, sentinel);
                float *slots = reinterpret_cast<float *>(laidOut.data());
                if (fft.takesQuarters())
                    layOutQuarters(samples.data(), n, 0, n / 4, slots);
                else if (fft.takesEighths())
                    layOutEighths(samples.data(), n, 0, n / 8, slots);
                else
                    std::copy(samples.begin(), samples.end(), slots);
                fft.processLaidOut(laidOut.data());
                for (unsigned k = 0; k <= n / 2; ++k)
                    ASSERT_EQ(laidOut[k], bins[k]) << k;
            }

            Aligned<cfloat> shifted(n / 2 + 2, sentinel);
            cfloat *out = reinterpret_cast<cfloat *>(reinterpret_cast<float *>(shifted.data()) + 2);
            fft.process(in.data(), out);
            for (unsigned k = 0; k <= n / 2; ++k)
                ASSERT_EQ(out[k], bins[k]) << k;
        }
    }
}

// A real transform's form is measured once a size in the process: every later plan of that size
// takes it (and so the bins of a plan given that form, bit for bit), so that calculations of one
// size agree whenever their plans were made. At 2^22 points the half-length form in place is run
// before the others and takes its place among them.
TEST(FFTprocessor, TheFormOfASizeIsMeasuredOnce)
{
    for (unsigned n : {4096u, 1u << 18, 1u << 22}) {
        SCOPED_TRACE(n);
        Aligned<float> in(n);
        realTone(in.data(), n, 1.0, n / 8);
        FFTprocessor first;
        first.setSize(n);
        Aligned<cfloat> measured(n / 2 + 1);
        first.process(in.data(), measured.data());
        for (int again = 0; again < 3; ++again) {
            FFTprocessor later;
            later.setSize(n);
            EXPECT_EQ(later.form(), first.form());
        }
        FFTprocessor given;
        given.setSize(n, first.form());
        Aligned<cfloat> bins(n / 2 + 1);
        given.process(in.data(), bins.data());
        for (unsigned k = 0; k <= n / 2; ++k)
            ASSERT_EQ(bins[k], measured[k]) << k;
    }
}

// The library measures a plan of a short transform's form on the machine, and keeps it as its
// wisdom (a plan of the same problem asked for from its wisdom alone exists), whether that plan or
// the estimated one ran faster and was kept. A longer one keeps the estimated plan, whose making
// holds up no first result.
TEST(FFTprocessor, AShortTransformTakesThePlanTheLibraryMeasured)
{
    const auto fromWisdomAlone = [](unsigned n, RealForm form) {
        auto request = PlanRequest::post([n, form]() -> PlanRequest::Handle {
            float *in = fftwf_alloc_real(n);
            fftwf_complex *out = fftwf_alloc_complex(n / 2 + 1);
            fftwf_plan plan = planOfForm(form, n, in, reinterpret_cast<std::complex<float> *>(out),
                                         measuredPlanRigor() | FFTW_WISDOM_ONLY);
            fftwf_free(in);
            fftwf_free(out);
            return plan;
        });
        const bool found = request->take() != nullptr;
        request->drop();
        return found;
    };
    // The seconds from asking for a plan of n points to its first transform, and its form.
    const auto planned = [](unsigned n, RealForm &form) {
        const auto start = std::chrono::steady_clock::now();
        FFTprocessor fft;
        fft.setSize(n);
        Aligned<float> in(n);
        realTone(in.data(), n, 1.0, n / 8);
        Aligned<cfloat> bins(n / 2 + 1);
        fft.process(in.data(), bins.data());
        form = fft.form();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    RealForm form = RealForm::OutOfPlace;
    planned(1u << 18, form);
    EXPECT_FALSE(fromWisdomAlone(1u << 18, form));

    const double seconds = planned(4096, form);
    if (!fromWisdomAlone(4096, form)) {
        // On a machine too busy the library runs out of time, and the estimated plan stays.
        if (seconds >= measuredPlanTimeLimit())
            GTEST_SKIP() << "planning took " << seconds << " s, past the library's limit";
        ADD_FAILURE() << "no measured plan of 4096 points, made in " << seconds << " s";
    }
}

// Several data processors plan on their own threads at once; the library's planner is
// shared, so its plans are made and destroyed on the planner thread, one at a time.
TEST(FFTprocessor, PlansMadeOnSeveralThreadsAtOnce)
{
    const unsigned threads = 4;
    std::vector<int> failures(threads, 0);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([t, &failures] {
            for (int round = 0; round < 20; ++round) {
                const unsigned n = 1u << (4 + (round + t) % 8);
                const unsigned k = n / 8;
                Aligned<float> in(n);
                Aligned<cfloat> out(n / 2 + 1);
                realTone(in.data(), n, 1.0, k);
                FFTprocessor fft;
                fft.setSize(n);
                fft.process(in.data(), out.data());
                if (std::abs(std::abs(out[k]) - n / 2.0) > 1e-3 * n)
                    ++failures[t];
            }
        });
    }
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(failures, std::vector<int>(threads, 0));
}

// Making the plan of a long transform takes a second of CPU time and more, in the library's C
// code (its real transform out of place, here). A thread whose work is called off meanwhile leaves its wait
// for the plan at once, long before the plan is made; dropped, the processor does not wait for it either.
// Once its work goes on, the same processor waits for the plan and gives the bins of one never called off.
TEST(FFTprocessor, AThreadCalledOffLeavesItsWaitForAPlanStillBeingMade)
{
    using Clock = std::chrono::steady_clock;
    constexpr unsigned n = 1u << 24;
    Aligned<float> in(n);
    realTone(in.data(), n, 1.0, n / 8);
    Aligned<cfloat> whole(n / 2 + 1);
    const auto start = Clock::now();
    {
        FFTprocessor alone;
        alone.setSize(n, RealForm::OutOfPlace);
        alone.process(in.data(), whole.data());
    }
    const auto planAndTransform = Clock::now() - start;

    // Called off from the third look on: the first two are those of the pause before the
    // transform, the third one in the wait for the plan.
    int looks = 0;
    setWorkPause(nullptr, [&looks] { return ++looks > 2; });
    Aligned<cfloat> out(n / 2 + 1, sentinel);
    FFTprocessor fft;
    const auto asked = Clock::now();
    fft.setSize(n, RealForm::OutOfPlace);
    EXPECT_THROW(fft.process(in.data(), out.data()), WorkCalledOff);
    EXPECT_EQ(looks, 3);
    {
        FFTprocessor dropped;
        dropped.setSize(n, RealForm::OutOfPlace);
    }
    EXPECT_LT(Clock::now() - asked, planAndTransform / 3);
    EXPECT_EQ(out[n / 8], sentinel);

    setWorkPause(nullptr);
    fft.process(in.data(), out.data());
    for (unsigned k = 0; k <= n / 2; ++k)
        ASSERT_EQ(out[k], whole[k]) << k;
}

TEST(FFTprocessor, AdjustInputSize)
{
    const struct
    {
        unsigned n;
        unsigned expected;
    } cases[] = {
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 2},
        {1024, 1024},
        {1025, 1024},
        {262143, 131072},
        {1u << 31, 1u << 31},
        {0xFFFFFFFFu, 1u << 31},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FFTprocessor::adjustInputSize(c.n), c.expected) << c.n;
}

TEST(FFTprocessor, AlignedAllocation)
{
    void *p = FFTprocessor::allocAligned(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    FFTprocessor::freeAligned(p);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RFC_UNDER_SANITIZER 1
#endif

// Allocation failure is provoked in a child process with a capped address space,
// so the test does not depend on the machine's memory or overcommit policy.
TEST(FFTprocessorDeathTest, FailedAllocationsAreReportedAsAllocException)
{
#ifdef RFC_UNDER_SANITIZER
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto body = [] {
        // Room for 1 GiB more than the process already maps.
        unsigned long long pages = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%llu", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + (1ull << 30);
        setrlimit(RLIMIT_AS, &limit);
        int reported = 0;
        try {
            FFTWbuffer<cfloat> block;
            block.alloc(1u << 29); // 4 GiB
        } catch (const AllocException &) {
            ++reported;
        }
        try {
            FFTprocessor fft;
            fft.setSizeComplex(1u << 29);
        } catch (const AllocException &) {
            ++reported;
        }
        std::exit(reported == 2 ? 0 : 1);
    };
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
#endif
}
