/*
 * Makes the spectrum of complex samples from two real transforms. The split functions window the
 * samples and put their real parts into a and their imaginary parts into b; the combine functions
 * take A and B, the half spectra of these, and form A + iB with zero frequency in the middle of
 * the output. The transforms themselves are run by the caller in between. Most functions take a
 * range from .. to, so the work can be done in parts.
 */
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
    // The standard lets an array of std::complex be read as alternating real and imaginary floats.
    const float *xf = reinterpret_cast<const float *>(x);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = xf[2 * i] * w[i];
        b[i] = xf[2 * i + 1] * w[i];
    }
}

// Samples 4g and 4g + 1 go to the first half of a and b, 4g + 2 and 4g + 3 to the second.
RFC_WIDE_VECTOR_CLONES void splitQuartersIn(const float *__restrict xf, const float *__restrict w,
                                            std::size_t from, std::size_t to, float *__restrict aFirst,
                                            float *__restrict aSecond, float *__restrict bFirst,
                                            float *__restrict bSecond)
{
    // With 16 samples, group 1 puts samples 4 and 5 at a[2] and a[3], and samples 6 and 7 at a[10]
    // and a[11].
    for (std::size_t g = from; g < to; ++g) {
        const float *s = xf + 8 * g;
        const float *v = w + 4 * g;
        aFirst[2 * g] = s[0] * v[0];
        aFirst[2 * g + 1] = s[2] * v[1];
        aSecond[2 * g] = s[4] * v[2];
        aSecond[2 * g + 1] = s[6] * v[3];
        bFirst[2 * g] = s[1] * v[0];
        bFirst[2 * g + 1] = s[3] * v[1];
        bSecond[2 * g] = s[5] * v[2];
        bSecond[2 * g + 1] = s[7] * v[3];
    }
}

// Of each group of eight samples, the pairs in turn go to the parts 0, 2, 1 and 3 of a and b.
RFC_WIDE_VECTOR_CLONES void splitEighthsIn(const float *__restrict xf, const float *__restrict w,
                                           std::size_t from, std::size_t to, float *__restrict a0,
                                           float *__restrict a1, float *__restrict a2, float *__restrict a3,
                                           float *__restrict b0, float *__restrict b1, float *__restrict b2,
                                           float *__restrict b3)
{
    // The part is the pair's number with its two bits reversed: pair 1 (01) goes to part 2 (10),
    // pair 2 to part 1. With 32 samples, samples 10 and 11 land at a[18] and a[19].
    for (std::size_t g = from; g < to; ++g) {
        const float *s = xf + 16 * g;
        const float *v = w + 8 * g;
        a0[2 * g] = s[0] * v[0];
        a0[2 * g + 1] = s[2] * v[1];
        a2[2 * g] = s[4] * v[2];
        a2[2 * g + 1] = s[6] * v[3];
        a1[2 * g] = s[8] * v[4];
        a1[2 * g + 1] = s[10] * v[5];
        a3[2 * g] = s[12] * v[6];
        a3[2 * g + 1] = s[14] * v[7];
        b0[2 * g] = s[1] * v[0];
        b0[2 * g + 1] = s[3] * v[1];
        b2[2 * g] = s[5] * v[2];
        b2[2 * g + 1] = s[7] * v[3];
        b1[2 * g] = s[9] * v[4];
        b1[2 * g + 1] = s[11] * v[5];
        b3[2 * g] = s[13] * v[6];
        b3[2 * g + 1] = s[15] * v[7];
    }
}

// A + iB written out in floats: the real part is Re A - Im B, the imaginary part Im A + Re B.
RFC_VECTOR_CLONES void combineUpperIn(const float *af, const float *bf, unsigned from, unsigned to,
                                      float *upper)
{
    for (unsigned k = from; k < to; ++k) {
        upper[2 * k] = af[2 * k] - bf[2 * k + 1];
        upper[2 * k + 1] = af[2 * k + 1] + bf[2 * k];
    }
}

// Real input gives conjugate symmetry, so the bin at -j is conj(A[j]) + i conj(B[j]), with j = h -
// k. For h = 4, out[1] comes from index 3 and out[3] from index 1.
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

// The length is that of x; w, a and b must hold at least as many values.
void splitWindowed(Span<const std::complex<float>> x, Span<const float> w, Span<float> a,
                   Span<float> b) noexcept
{
    splitWindowedIn(x.data(), w.data(), static_cast<unsigned>(x.size()), a.data(), b.data());
}

// The range counts groups of four samples, so all n samples are the groups 0 to n / 4. Disjoint
// ranges write disjoint places.
void splitWindowedQuarters(const std::complex<float> *x, const float *w, std::size_t n, std::size_t from,
                           std::size_t to, float *a, float *b) noexcept
{
    splitQuartersIn(reinterpret_cast<const float *>(x), w, from, to, a, a + n / 2, b, b + n / 2);
}

// Here the range counts groups of eight samples, and each part of a and b holds n / 4 values.
void splitWindowedEighths(const std::complex<float> *x, const float *w, std::size_t n, std::size_t from,
                          std::size_t to, float *a, float *b) noexcept
{
    const std::size_t q = n / 4;
    splitEighthsIn(reinterpret_cast<const float *>(x), w, from, to, a, a + q, a + 2 * q, a + 3 * q, b, b + q,
                   b + 2 * q, b + 3 * q);
}

// Saves a buffer by writing a over the samples: a[i] takes the place of half of sample i / 2.
// Successive ranges must therefore run upwards from 0, since a range destroys samples that lower
// ranges still have to read.
void splitWindowedOverSamples(Span<std::complex<float>> x, Span<const float> w, Span<float> b,
                              std::size_t from, std::size_t to) noexcept
{
    float *a = reinterpret_cast<float *>(x.data());
    std::size_t i = from;
    if (i == 0) {
        std::complex<float> first[splitHeadSamples];
        const std::size_t head = std::min(to, splitHeadSamples);
        // At the start the outputs would fall on the very samples being read, so these are copied
        // aside first.
        std::copy(x.data(), x.data() + head, first);
        splitWindowedIn(first, w.data(), static_cast<unsigned>(head), a, b.data());
        i = head;
    }
    while (i < to) {
        // From i the samples start at float 2i, while the output ends at float i + len. With len
        // at most i the two do not meet, as the kernel's __restrict demands, and the stretches
        // double: 64 to 128, then 128 to 256.
        const std::size_t len = std::min(i, to - i);
        splitWindowedIn(x.data() + i, w.data() + i, static_cast<unsigned>(len), a + i, b.data() + i);
        i += len;
    }
}

// Fills out[h + k] for k in from .. to, h being half of out; k = 0 is zero frequency.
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
    // The lowest bin comes straight from index h, so A and B need h + 1 values. The mirrored loop
    // then starts at 1.
    if (from == 0)
        out[0] = std::complex<float>(A[h].real() - B[h].imag(), A[h].imag() + B[h].real());
    combineMirroredIn(A.data(), B.data(), h, std::max(static_cast<unsigned>(from), 1u),
                      static_cast<unsigned>(to), out.data());
}

} // namespace signalAnalyzer
