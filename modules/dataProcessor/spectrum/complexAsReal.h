#pragma once

// A complex block transformed as two real transforms of the same size (its windowed real and
// imaginary parts), combined into the complex spectrum (kernels/halfSpectra.h): the real
// transform of the FFT library is several times faster than its complex one at large sizes. The
// spectrum is left in the block's own storage; only the two half spectra are held between blocks.

#include <complex>
#include <cstddef>
#include <memory>

#include "dataProcessor/processing/blocks/blockAside.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"

namespace signalAnalyzer {

class FFTprocessor;

class ComplexAsRealTransform
{
public:
    // Storage of the half spectra of n points (n >= 4), made aside (blockAside.h: the first
    // result of a change, a long record's would otherwise be made, and its pages touched,
    // before its first block is processed) or at once; an allocation that fails at once throws
    // std::bad_alloc.
    void prepare(unsigned n, bool aside);
    // Nothing held; no transform.
    void reset();
    bool prepared() const { return _n != 0; }

    // The spectrum of the n samples x windowed by w, negative frequencies first (x[m] holds bin
    // (m + n/2) mod n), by the processor's real plan of n points. Waits for storage made aside.
    void transform(const FFTprocessor &processor, std::complex<float> *x, const float *w);

    // Bins held between blocks: the two half spectra.
    std::size_t heldBins() const { return std::size_t(_halfI.size()) + _halfQ.size(); }

private:
    void takeHalves();
    // The windowed real parts into the first n floats of x itself, the imaginary ones into b.
    void splitOverSamples(std::complex<float> *x, const float *w, float *b);
    void combine(std::complex<float> *out);

    unsigned _n = 0;
    FFTWbuffer<std::complex<float>> _halfI;
    FFTWbuffer<std::complex<float>> _halfQ;
    std::unique_ptr<BlockAside<std::complex<float>>> _halfIAside;
    std::unique_ptr<BlockAside<std::complex<float>>> _halfQAside;
};

} // namespace signalAnalyzer
