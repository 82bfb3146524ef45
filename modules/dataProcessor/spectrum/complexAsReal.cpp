#include "dataProcessor/spectrum/complexAsReal.h"

#include <algorithm>
#include <new>

#include "dataProcessor/processing/fft/fftProcessor.h"
#include "dataProcessor/processing/math/span.h"
#include "dataProcessor/processing/passRunner.h"
#include "dataProcessor/spectrum/kernels/halfSpectra.h"

namespace signalAnalyzer {

void ComplexAsRealTransform::prepare(unsigned n, bool aside)
{
    reset();
    if (aside) {
        _halfIAside = std::make_unique<BlockAside<std::complex<float>>>(n / 2 + 1);
        _halfQAside = std::make_unique<BlockAside<std::complex<float>>>(n / 2 + 1);
    } else {
        _halfI.alloc(n / 2 + 1);
        _halfQ.alloc(n / 2 + 1);
        if (!_halfI.get() || !_halfQ.get())
            throw std::bad_alloc();
    }
    _n = n;
}

void ComplexAsRealTransform::reset()
{
    _n = 0;
    _halfI.reset();
    _halfQ.reset();
    _halfIAside.reset();
    _halfQAside.reset();
}

void ComplexAsRealTransform::takeHalves()
{
    if (_halfIAside) {
        _halfI = _halfIAside->take();
        _halfIAside.reset();
    }
    if (_halfQAside) {
        _halfQ = _halfQAside->take();
        _halfQAside.reset();
    }
    if (!_halfI.get() || !_halfQ.get())
        throw std::bad_alloc();
}

void ComplexAsRealTransform::transform(const FFTprocessor &processor, std::complex<float> *x, const float *w)
{
    takeHalves();
    const unsigned n = _n;
    // The samples are read once, so their storage takes the spectrum: a record is held no more
    // than twice (its samples and the half spectra) on its way through.
    if (processor.takesEighths() || processor.takesQuarters()) {
        float *a = reinterpret_cast<float *>(_halfI.get());
        float *b = reinterpret_cast<float *>(_halfQ.get());
        const bool eighths = processor.takesEighths();
        const auto split = eighths ? splitWindowedEighths : splitWindowedQuarters;
        runSharedPass(n / (eighths ? 8 : 4),
                      [&](std::size_t from, std::size_t to) { split(x, w, n, from, to, a, b); });
        processor.processLaidOut(_halfI.get());
        processor.processLaidOut(_halfQ.get());
    } else if (processor.inPlace()) {
        float *a = reinterpret_cast<float *>(_halfI.get());
        float *b = reinterpret_cast<float *>(_halfQ.get());
        runSharedPass(n, [&](std::size_t from, std::size_t to) {
            splitWindowed(Span<const std::complex<float>>(x + from, to - from),
                          Span<const float>(w + from, to - from), Span<float>(a + from, to - from),
                          Span<float>(b + from, to - from));
        });
        processor.process(a, _halfI.get());
        processor.process(b, _halfQ.get());
    } else {
        // a in the samples' own first n floats, b in the storage of A until B is made.
        float *a = reinterpret_cast<float *>(x);
        float *b = reinterpret_cast<float *>(_halfI.get());
        splitOverSamples(x, w, b);
        processor.process(b, _halfQ.get());
        processor.process(a, _halfI.get());
    }
    combine(x);
}

void ComplexAsRealTransform::splitOverSamples(std::complex<float> *x, const float *w, float *b)
{
    const Span<std::complex<float>> samples(x, _n);
    const Span<const float> weights(w, _n);
    const Span<float> imaginary(b, _n);
    // The first samples from a copy, then the rest in stretches (see the kernel).
    const std::size_t head = std::min<std::size_t>(_n, splitHeadSamples);
    splitWindowedOverSamples(samples, weights, imaginary, 0, head);
    runPass(head, _n, [&](std::size_t from, std::size_t to) {
        splitWindowedOverSamples(samples, weights, imaginary, from, to);
    });
}

void ComplexAsRealTransform::combine(std::complex<float> *out)
{
    const Span<const std::complex<float>> A(_halfI.get(), _n / 2 + 1);
    const Span<const std::complex<float>> B(_halfQ.get(), _n / 2 + 1);
    const Span<std::complex<float>> spectrum(out, _n);
    // Bins 0 .. n/2 - 1, then bin n/2 (the Nyquist bin) and bins n/2 + 1 .. n - 1 from the
    // mirrored halves.
    runSharedPass(_n / 2,
                  [&](std::size_t from, std::size_t to) { combineUpperHalf(A, B, spectrum, from, to); });
    runSharedPass(_n / 2,
                  [&](std::size_t from, std::size_t to) { combineLowerHalf(A, B, spectrum, from, to); });
}

} // namespace signalAnalyzer
