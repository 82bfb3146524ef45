#pragma once

// Butterworth low-pass of any order on several channels, designed and run in double precision.
//
// The design goes from the analog prototype (poles on the unit circle of the s-plane) through the
// bilinear transform with the cut-off pre-warped, so the digital response is exactly
//     |H(f)|^2 = 1 / (1 + (tan(pi f / fs) / tan(pi fc / fs))^(2 Order)).
// Pole pairs become second-order sections and an odd order adds one first-order section. Each
// section's numerator is scaled so that its gain at DC is exactly 1. Single precision is not enough
// here: at cut-off ratios near 1e-4 the poles sit within 1e-4 of z = 1 and a float design loses the
// passband, so coefficients and state are double while the samples stay float.

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <type_traits>

namespace signalAnalyzer {

constexpr int TwoChannels = 2;

template <int Channels, int Order> class ButterworthLPF
{
    static_assert(Channels >= 1, "at least one channel");
    static_assert(Order >= 1, "order of at least 1");

public:
    static constexpr int sectionCount = (Order + 1) / 2;

    // One section: y = b0 x + b1 x[-1] + b2 x[-2] - a1 y[-1] - a2 y[-2] (a first-order section has
    // b2 = a2 = 0). Run in transposed direct form II, whose two state words stay small near DC.
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0;
        double a1 = 0.0, a2 = 0.0;
    };

    ButterworthLPF() { setup(); }

    // Sample rate = 1 / dt; ignored unless dt > 0.
    void setDt(double dt)
    {
        if (dt > 0.0)
            _sampleRate = 1.0 / dt;
    }
    // Ignored unless f > 0.
    void setCutoff(double f)
    {
        if (f > 0.0)
            _cutoff = f;
    }
    double sampleRate() const { return _sampleRate; }
    double cutoff() const { return _cutoff; }

    // Designs the sections from the stored sample rate and cut-off. The filter state is kept, so a
    // redesign while running does not restart the output from zero.
    void setup()
    {
        const double pi = 3.14159265358979323846;
        // Pre-warped cut-off of the normalised analog prototype, s' = (1/K) (1 - z^-1) / (1 + z^-1).
        const double k = std::tan(pi * _cutoff / _sampleRate);
        const double k2 = k * k;
        for (int i = 0; i < Order / 2; ++i) {
            // Prototype pole pair -sin(phi) +- j cos(phi), phi = pi (2 i + 1) / (2 Order):
            // denominator s'^2 + 2 sin(phi) s' + 1.
            const double c = 2.0 * std::sin(pi * (2.0 * i + 1.0) / (2.0 * Order));
            const double a0 = 1.0 + c * k + k2;
            Section &s = _sections[i];
            s.a1 = (2.0 * k2 - 2.0) / a0;
            s.a2 = (1.0 - c * k + k2) / a0;
            // Numerator (1, 2, 1) scaled to the denominator's value at z = 1: DC gain exactly 1.
            const double g = (1.0 + s.a1 + s.a2) / 4.0;
            s.b0 = g;
            s.b1 = 2.0 * g;
            s.b2 = g;
        }
        if (Order % 2 == 1) {
            // Real pole s' = -1: (1 + K) + (K - 1) z^-1 over K (1 + z^-1).
            Section &s = _sections[sectionCount - 1];
            s.a1 = (k - 1.0) / (k + 1.0);
            s.a2 = 0.0;
            const double g = (1.0 + s.a1) / 2.0;
            s.b0 = g;
            s.b1 = g;
            s.b2 = 0.0;
        }
    }

    // Filters n samples of every channel in place; the state carries over to the next call.
    template <typename Sample> void process(unsigned n, Sample *const *channels)
    {
        if constexpr (Channels == 2) {
            processPair(n, channels[0], channels[1], 1);
        } else {
            // All channels advance together sample by sample: their recursions are independent, so
            // the processor overlaps them instead of waiting on one channel's feedback chain.
            std::array<ChannelState, Channels> st = _state;
            for (unsigned i = 0; i < n; ++i) {
#pragma GCC unroll 4
                for (int c = 0; c < Channels; ++c) {
                    double v = static_cast<double>(channels[c][i]);
#pragma GCC unroll 8
                    for (int k = 0; k < sectionCount; ++k) {
                        const Section &s = _sections[k];
                        // Terms that do not wait for y are summed first, keeping the feedback
                        // chain from y to the next sample's y short.
                        const double y = s.b0 * v + st[c][k].s1;
                        st[c][k].s1 = (s.b1 * v + st[c][k].s2) - s.a1 * y;
                        st[c][k].s2 = s.b2 * v - s.a2 * y;
                        v = y;
                    }
                    channels[c][i] = static_cast<Sample>(v);
                }
            }
            flushTinyState(st);
            _state = st;
        }
    }

    // Filters n samples of two channels stored interleaved (channel 0 at data[2 i], channel 1 at
    // data[2 i + 1], as the parts of complex samples), in place; the same results as process.
    template <typename Sample, int C = Channels, typename = std::enable_if_t<C == 2>>
    void processInterleaved(unsigned n, Sample *data)
    {
        processPair(n, data, data + 1, 2);
    }

    // Filters n samples of two channels that input(i, a, b) makes one at a time, writing them
    // interleaved to out as processInterleaved would: the input's own work (a mixer, say) runs
    // in the shadow of the filter's dependency chain instead of in a pass of its own.
    template <class Input, int C = Channels, typename = std::enable_if_t<C == 2>>
    void processInterleavedFrom(unsigned n, Input &&input, float *out)
    {
        processPairFrom(n, input, out, out + 1, 2);
    }

#if defined(__GNUC__)
    // processInterleavedFrom for callers compiled for 256-bit vectors (AVX2), where it runs
    // faster: the same results bit for bit. Inlined into the caller, so that it is compiled for
    // the caller's target.
    template <class Input, int C = Channels, typename = std::enable_if_t<C == 2>>
    inline __attribute__((always_inline)) void processInterleavedWideFrom(unsigned n, Input &&input,
                                                                          float *out)
    {
        processPairWideFrom(n, input, out, out + 1, 2);
    }
#endif

    // Clears the state; the design stays.
    void reset()
    {
        for (auto &channel : _state)
            for (auto &s : channel)
                s = {0.0, 0.0};
    }

    const std::array<Section, sectionCount> &sections() const
    {
        return _sections;
    }

    // Complex response of the designed sections at frequency f (Hz), for checks.
    std::complex<double> response(double f) const
    {
        const double pi = 3.14159265358979323846;
        const std::complex<double> z1 = std::polar(1.0, -2.0 * pi * f / _sampleRate);
        const std::complex<double> z2 = z1 * z1;
        std::complex<double> h = 1.0;
        for (const Section &s : _sections)
            h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
        return h;
    }

private:
    struct State
    {
        double s1, s2;
    };
    using ChannelState = std::array<State, sectionCount>;

    template <typename States> static void flushTinyState(States &st)
    {
        // A state decaying on silent input would end in subnormal numbers, which slow the
        // arithmetic down by orders of magnitude; such values are flushed to 0 after every call.
        for (auto &channel : st)
            for (auto &section : channel) {
                if (std::abs(section.s1) < tinyState)
                    section.s1 = 0.0;
                if (std::abs(section.s2) < tinyState)
                    section.s2 = 0.0;
            }
    }

    template <typename Sample> void processPair(unsigned n, Sample *x0, Sample *x1, unsigned stride)
    {
        processPairFrom(
            n,
            [x0, x1, stride](unsigned i, Sample &a, Sample &b) {
                a = x0[i * stride];
                b = x1[i * stride];
            },
            x0, x1, stride);
    }

#if defined(__GNUC__)
    // Two channels as the two lanes of one vector: the same operations in the same order as the
    // scalar loop (so the same results), with the state in registers.
    typedef double Pair __attribute__((vector_size(16)));

    template <typename Sample, class Input>
    void processPairFrom(unsigned n, Input &&input, Sample *x0, Sample *x1, unsigned stride)
    {
        Pair s1[sectionCount];
        Pair s2[sectionCount];
        for (int k = 0; k < sectionCount; ++k) {
            s1[k] = Pair{_state[0][k].s1, _state[1][k].s1};
            s2[k] = Pair{_state[0][k].s2, _state[1][k].s2};
        }
        for (unsigned i = 0, j = 0; i < n; ++i, j += stride) {
            Sample a;
            Sample b;
            input(i, a, b);
            Pair v = {static_cast<double>(a), static_cast<double>(b)};
#pragma GCC unroll 8
            for (int k = 0; k < sectionCount; ++k) {
                const Section &s = _sections[k];
                const Pair y = s.b0 * v + s1[k];
                s1[k] = (s.b1 * v + s2[k]) - s.a1 * y;
                s2[k] = s.b2 * v - s.a2 * y;
                v = y;
            }
            x0[j] = static_cast<Sample>(v[0]);
            x1[j] = static_cast<Sample>(v[1]);
        }
        std::array<ChannelState, Channels> st;
        for (int k = 0; k < sectionCount; ++k)
            for (int c = 0; c < 2; ++c)
                st[c][k] = {s1[k][c], s2[k][c]};
        flushTinyState(st);
        _state = st;
    }

    // processPairFrom with the sections as a pipeline, for 256-bit vectors: at step t section k
    // filters sample t - k of both channels, so that within a step no section waits for another
    // and all of them run as the lanes of a few vectors (lane 2 k + c: section k, channel c). Each section's
    // state sees its samples in order and every lane does the same operations in the same order as the plain
    // recursion, so the results are bit for bit those of filtering sample by sample. The first and last
    // sectionCount - 1 steps, where some sections have no sample, run lane by lane. Without
    // 256-bit vectors the compiler splits the lanes through memory: slower than processPairFrom.
    typedef double Quad __attribute__((vector_size(32)));
    static constexpr int laneCount = 2 * sectionCount;
    static constexpr int quadCount = (laneCount + 3) / 4;

    struct Lanes
    {
        double b0[4 * quadCount] = {}, b1[4 * quadCount] = {}, b2[4 * quadCount] = {};
        double a1[4 * quadCount] = {}, a2[4 * quadCount] = {};
        double s1[4 * quadCount] = {}, s2[4 * quadCount] = {};
        double y[4 * quadCount] = {}; // each lane's output of the last step
    };

    // One section's step on lane l with input v.
    static inline __attribute__((always_inline)) void laneStep(Lanes &L, int l, double v)
    {
        const double y = L.b0[l] * v + L.s1[l];
        L.s1[l] = (L.b1[l] * v + L.s2[l]) - L.a1[l] * y;
        L.s2[l] = L.b2[l] * v - L.a2[l] * y;
        L.y[l] = y;
    }

    // Step t lane by lane, for the sections that have a sample at it.
    template <typename Sample, class Input>
    static inline __attribute__((always_inline)) void edgeStep(Lanes &L, unsigned t, unsigned n, Input &input,
                                                               Sample *x0, Sample *x1, unsigned stride)
    {
        const int first = t >= n ? static_cast<int>(t - n + 1) : 0;
        const int last = std::min(static_cast<int>(t), sectionCount - 1);
        // Last section first: each reads its predecessor's output of the previous step.
        for (int k = last; k >= first; --k) {
            if (k == 0) {
                Sample a;
                Sample b;
                input(t, a, b);
                laneStep(L, 0, static_cast<double>(a));
                laneStep(L, 1, static_cast<double>(b));
            } else {
                const double va = L.y[2 * k - 2];
                const double vb = L.y[2 * k - 1];
                laneStep(L, 2 * k, va);
                laneStep(L, 2 * k + 1, vb);
            }
        }
        if (last == sectionCount - 1) {
            const unsigned j = (t - (sectionCount - 1)) * stride;
            x0[j] = static_cast<Sample>(L.y[2 * sectionCount - 2]);
            x1[j] = static_cast<Sample>(L.y[2 * sectionCount - 1]);
        }
    }

    template <typename Sample, class Input>
    inline __attribute__((always_inline)) void processPairWideFrom(unsigned n, Input &&input, Sample *x0,
                                                                   Sample *x1, unsigned stride)
    {
        static_assert(quadCount <= 4, "at most eight sections");
        Lanes L;
        for (int k = 0; k < sectionCount; ++k)
            for (int c = 0; c < 2; ++c) {
                const int l = 2 * k + c;
                const Section &s = _sections[k];
                L.b0[l] = s.b0;
                L.b1[l] = s.b1;
                L.b2[l] = s.b2;
                L.a1[l] = s.a1;
                L.a2[l] = s.a2;
                L.s1[l] = _state[c][k].s1;
                L.s2[l] = _state[c][k].s2;
            }
        const unsigned steps = n + sectionCount - 1;
        unsigned t = 0;
        for (; t < steps && t + 1 < static_cast<unsigned>(sectionCount); ++t)
            edgeStep(L, t, n, input, x0, x1, stride);
        if (t < n) {
            Quad b0[quadCount], b1[quadCount], b2[quadCount], a1[quadCount], a2[quadCount];
            Quad s1[quadCount], s2[quadCount], y[quadCount];
            for (int g = 0; g < quadCount; ++g) {
                __builtin_memcpy(&b0[g], L.b0 + 4 * g, sizeof(Quad));
                __builtin_memcpy(&b1[g], L.b1 + 4 * g, sizeof(Quad));
                __builtin_memcpy(&b2[g], L.b2 + 4 * g, sizeof(Quad));
                __builtin_memcpy(&a1[g], L.a1 + 4 * g, sizeof(Quad));
                __builtin_memcpy(&a2[g], L.a2 + 4 * g, sizeof(Quad));
                __builtin_memcpy(&s1[g], L.s1 + 4 * g, sizeof(Quad));
                __builtin_memcpy(&s2[g], L.s2 + 4 * g, sizeof(Quad));
                __builtin_memcpy(&y[g], L.y + 4 * g, sizeof(Quad));
            }
            constexpr int outQuad = (2 * sectionCount - 2) / 4;
            constexpr int outLane = (2 * sectionCount - 2) % 4;
            for (; t < n; ++t) {
                Sample a;
                Sample b;
                input(t, a, b);
                const Quad in = {static_cast<double>(a), static_cast<double>(b), 0.0, 0.0};
                Quad v[quadCount];
                v[0] = __builtin_shufflevector(in, y[0], 0, 1, 4, 5);
#pragma GCC unroll 4
                for (int g = 1; g < quadCount; ++g)
                    v[g] = __builtin_shufflevector(y[g - 1], y[g], 2, 3, 4, 5);
#pragma GCC unroll 4
                for (int g = 0; g < quadCount; ++g) {
                    const Quad out = b0[g] * v[g] + s1[g];
                    s1[g] = (b1[g] * v[g] + s2[g]) - a1[g] * out;
                    s2[g] = b2[g] * v[g] - a2[g] * out;
                    y[g] = out;
                }
                const unsigned j = (t - (sectionCount - 1)) * stride;
                x0[j] = static_cast<Sample>(y[outQuad][outLane]);
                x1[j] = static_cast<Sample>(y[outQuad][outLane + 1]);
            }
            for (int g = 0; g < quadCount; ++g) {
                __builtin_memcpy(L.s1 + 4 * g, &s1[g], sizeof(Quad));
                __builtin_memcpy(L.s2 + 4 * g, &s2[g], sizeof(Quad));
                __builtin_memcpy(L.y + 4 * g, &y[g], sizeof(Quad));
            }
        }
        for (; t < steps; ++t)
            edgeStep(L, t, n, input, x0, x1, stride);
        std::array<ChannelState, Channels> st;
        for (int k = 0; k < sectionCount; ++k)
            for (int c = 0; c < 2; ++c)
                st[c][k] = {L.s1[2 * k + c], L.s2[2 * k + c]};
        flushTinyState(st);
        _state = st;
    }
#else
    template <typename Sample, class Input>
    void processPairFrom(unsigned n, Input &&input, Sample *x0, Sample *x1, unsigned stride)
    {
        std::array<ChannelState, Channels> st = _state;
        for (unsigned i = 0, j = 0; i < n; ++i, j += stride) {
            Sample a;
            Sample b;
            input(i, a, b);
            double v[2] = {static_cast<double>(a), static_cast<double>(b)};
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < sectionCount; ++k) {
                    const Section &s = _sections[k];
                    const double y = s.b0 * v[c] + st[c][k].s1;
                    st[c][k].s1 = (s.b1 * v[c] + st[c][k].s2) - s.a1 * y;
                    st[c][k].s2 = s.b2 * v[c] - s.a2 * y;
                    v[c] = y;
                }
            x0[j] = static_cast<Sample>(v[0]);
            x1[j] = static_cast<Sample>(v[1]);
        }
        flushTinyState(st);
        _state = st;
    }
#endif

    static constexpr double tinyState = 1e-200;

    double _sampleRate = 1e9;
    double _cutoff = 1e6;
    std::array<Section, sectionCount> _sections{};
    std::array<ChannelState, Channels> _state{};
};

} // namespace signalAnalyzer
