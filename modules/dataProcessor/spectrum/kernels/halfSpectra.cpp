#include "dataProcessor/spectrum/kernels/halfSpectra.h"

#include <algorithm>

#include "dataProcessor/processing/vectorClones.h"

namespace signalAnalyzer {

namespace {

// The outputs share no storage with the samples read (the caller may place them in the samples'
// own storage ahead of those read): said so, the loop vectorizes.
RFC_WIDE_VECTOR_CLONES void splitWindowedIn(const std::complex<float> *__restrict x,
                                            const float *__restrict w, unsigned n, float *__restrict a,
                                            float *__restrict b)
{
    const float *xf = reinterpret_cast<const float *>(x);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = xf[2 * i] * w[i];
        b[i] = xf[2 * i + 1] * w[i];
    }
}

RFC_VECTOR_CLONES void combineUpperIn(const float *af, const float *bf, unsigned from, unsigned to,
                                      float *upper)
{
    for (unsigned k = from; k < to; ++k) {
        upper[2 * k] = af[2 * k] - bf[2 * k + 1];
        upper[2 * k + 1] = af[2 * k + 1] + bf[2 * k];
    }
}

RFC_VECTOR_CLONES void combineMirroredIn(const std::complex<float> *A, const std::complex<float> *B,
                                         unsigned h, unsigned from, unsigned to, std::complex<float> *out)
{
    for (unsigned k = from; k < to; ++k) {
        const std::complex<float> p = A[h - k];
        const std::complex<float> q = B[h - k];
        out[k] = std::complex<float>(p.real() + q.imag(), q.real() - p.imag());
    }
}

} // namespace

void splitWindowed(Span<const std::complex<float>> x, Span<const float> w, Span<float> a,
                   Span<float> b) noexcept
{
    splitWindowedIn(x.data(), w.data(), static_cast<unsigned>(x.size()), a.data(), b.data());
}

void splitWindowedOverSamples(Span<std::complex<float>> x, Span<const float> w, Span<float> b,
                              std::size_t from, std::size_t to) noexcept
{
    float *a = reinterpret_cast<float *>(x.data());
    std::size_t i = from;
    if (i == 0) {
        std::complex<float> first[splitHeadSamples];
        const std::size_t head = std::min(to, splitHeadSamples);
        std::copy(x.data(), x.data() + head, first);
        splitWindowedIn(first, w.data(), static_cast<unsigned>(head), a, b.data());
        i = head;
    }
    while (i < to) {
        const std::size_t len = std::min(i, to - i);
        splitWindowedIn(x.data() + i, w.data() + i, static_cast<unsigned>(len), a + i, b.data() + i);
        i += len;
    }
}

void combineUpperHalf(Span<const std::complex<float>> A, Span<const std::complex<float>> B,
                      Span<std::complex<float>> out, std::size_t from, std::size_t to) noexcept
{
    const std::size_t h = out.size() / 2;
    combineUpperIn(reinterpret_cast<const float *>(A.data()), reinterpret_cast<const float *>(B.data()),
                   static_cast<unsigned>(from), static_cast<unsigned>(to),
                   reinterpret_cast<float *>(out.data() + h));
}

void combineLowerHalf(Span<const std::complex<float>> A, Span<const std::complex<float>> B,
                      Span<std::complex<float>> out, std::size_t from, std::size_t to) noexcept
{
    const unsigned h = static_cast<unsigned>(out.size() / 2);
    if (from == 0)
        out[0] = std::complex<float>(A[h].real() - B[h].imag(), A[h].imag() + B[h].real());
    combineMirroredIn(A.data(), B.data(), h, std::max(static_cast<unsigned>(from), 1u),
                      static_cast<unsigned>(to), out.data());
}

} // namespace signalAnalyzer
