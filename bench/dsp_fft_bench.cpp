// The FFT wrapper against a bare execution of a plan of the same size, in the
// same run: the wrapper should cost at most about 10 % more.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>

#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/fft/fftProcessor.h"
#include "plannerPlan.h"

using namespace signalAnalyzer;

namespace {

// Times real and complex transforms, each once through FFTprocessor and once through a plan
// executed directly with FFTW. Within a pair the sizes and the input signal match, so the
// difference between the two times is the wrapper's cost. Allocation, planning and filling stay
// outside the timed loops.
void fillTone(float *x, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        x[i] = static_cast<float>(std::cos(0.1 * i) + 0.01 * (i % 7));
}

void BM_WrapperRealFFT(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    FFTWbuffer<float> in;
    FFTWbuffer<std::complex<float>> out;
    in.alloc(n);
    // A real input's spectrum is conjugate-symmetric, so only n / 2 + 1 bins are stored: 513 for n
    // = 1024.
    out.alloc(n / 2 + 1);
    fillTone(in.get(), n);
    FFTprocessor fft;
    fft.setSize(n, in.get(), out.get());
    for (auto _ : state) {
        fft.process(in.get(), out.get());
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BareRealFFT(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    float *in = fftwf_alloc_real(n);
    fftwf_complex *out = fftwf_alloc_complex(n / 2 + 1);
    // The plan is bound to these two arrays, and fftwf_execute takes no others, so both must stay
    // allocated until the loop ends.
    const PlannerPlan plan([n, in, out]() -> fftwf_plan {
        return fftwf_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE);
    });
    // Filled after planning, an order that stays right even with a planner flag such as
    // FFTW_MEASURE, which overwrites the arrays.
    fillTone(in, n);
    for (auto _ : state) {
        fftwf_execute(plan.get());
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // The plan is still in scope here but must not be executed once its arrays are freed.
    fftwf_free(in);
    fftwf_free(out);
}

void BM_WrapperComplexFFT(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    FFTWbuffer<std::complex<float>> in;
    FFTWbuffer<std::complex<float>> out;
    in.alloc(n);
    // A complex input has no such symmetry, so all n bins are needed.
    out.alloc(n);
    for (unsigned i = 0; i < n; ++i)
        in.get()[i] = std::polar(1.0f, 0.1f * static_cast<float>(i));
    FFTprocessor fft;
    fft.setSizeComplex(n, in.get(), out.get());
    for (auto _ : state) {
        fft.process(in.get(), out.get());
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BareComplexFFT(benchmark::State &state)
{
    const unsigned n = static_cast<unsigned>(state.range(0));
    fftwf_complex *in = fftwf_alloc_complex(n);
    fftwf_complex *out = fftwf_alloc_complex(n);
    const PlannerPlan plan([n, in, out]() -> fftwf_plan {
        return fftwf_plan_dft_1d(static_cast<int>(n), in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    });
    for (unsigned i = 0; i < n; ++i) {
        // The same unit tone as std::polar builds in the wrapper case, written as real and
        // imaginary parts: sample 0 is (1, 0).
        in[i][0] = std::cos(0.1f * static_cast<float>(i));
        in[i][1] = std::sin(0.1f * static_cast<float>(i));
    }
    for (auto _ : state) {
        fftwf_execute(plan.get());
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_free(in);
    fftwf_free(out);
}

} // namespace

BENCHMARK(BM_BareRealFFT)->Arg(1024)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_WrapperRealFFT)->Arg(1024)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_BareComplexFFT)->Arg(1024)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_WrapperComplexFFT)->Arg(1024)->Arg(65536)->Arg(1 << 20);

BENCHMARK_MAIN();
