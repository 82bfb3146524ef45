#include "instruments/sim/signalGenerators.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "dataProcessor/processing/math/sineTable.h"

namespace signalAnalyzer {
namespace sim {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

// Largest magnitude of a noise draw; the draws are scaled down by it.
constexpr int noiseDrawLimit = 2147483647;

// Shared by every simulator in the process (the instrument agents run on two
// worker threads); their values only vary the seeds.
std::atomic<int> noiseCounter{1};
std::atomic<int> addedNoiseCounter{1};

std::uint32_t noiseSeed(std::atomic<int> &counter)
{
    const int count = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const std::uint64_t seed =
        static_cast<std::uint64_t>(now) + static_cast<std::uint64_t>(static_cast<std::int64_t>(count));
    return static_cast<std::uint32_t>(seed);
}

// Sample position of the AM, FM and PM generators: rounded, kept to 32 bits.
std::uint32_t roundedPosition(double position)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(position + 0.5));
}

// 1.5 * 2^52: adding and subtracting it rounds a double below 2^51 in magnitude
// to the nearest integer, branch-free, so that the sample loops vectorise.
constexpr double roundingMagic = 6755399441055744.0;

inline double roundToInteger(double x)
{
    return (x + roundingMagic) - roundingMagic;
}

// floor of a non-negative x below 2^51.
inline double floorNonNegative(double x)
{
    const double r = roundToInteger(x);
    return r > x ? r - 1.0 : r;
}

// cos(x) for |x| below 2^36 turns, within 1e-9 of std::cos and branch-free.
// The argument is reduced to [-pi, pi] in two steps (2 pi split into a 17-bit
// head, whose products with the turn count are exact, and the rest), then the
// Taylor series runs through x^20.
inline double vectorCos(double x)
{
    constexpr double invTwoPi = 0.15915494309189535;
    constexpr double twoPiHead = 6.28314208984375;
    constexpr double twoPiTail = 4.3217335836476924e-05;
    const double turns = roundToInteger(x * invTwoPi);
    const double r = (x - turns * twoPiHead) - turns * twoPiTail;
    const double z = r * r;
    double c = 4.110317623312165e-19;
    c = c * z - 1.5619206968586225e-16;
    c = c * z + 4.779477332387385e-14;
    c = c * z - 1.1470745597729725e-11;
    c = c * z + 2.08767569878681e-09;
    c = c * z - 2.755731922398589e-07;
    c = c * z + 2.48015873015873e-05;
    c = c * z - 0.001388888888888889;
    c = c * z + 0.041666666666666664;
    c = c * z - 0.5;
    return c * z + 1.0;
}

} // namespace

double phaseStep(double frequency, double dt)
{
    return pi / (0.5 / frequency / dt);
}

void generateSquare(double frequency, double amplitude, double dt, double &phase, float *out, unsigned n)
{
    const double d = phaseStep(frequency, dt);
    const float high = static_cast<float>(amplitude);
    double p = phase;
    for (unsigned k = 0; k < n; ++k) {
        p += d;
        // The half-turn count p/pi rounded is odd while p (mod 2*pi) lies in
        // [pi/2, 3*pi/2). A 64-bit count keeps long blocks from overflowing.
        const auto halfTurns = static_cast<std::int64_t>(p / pi + 0.5);
        out[k] = (halfTurns & 1) ? high : -high;
    }
    phase = std::fmod(p, twoPi);
}

void generateSine(double frequency, double amplitude, double dt, double &phase, float *out, unsigned n)
{
    const double d = phaseStep(frequency, dt);
    double p = phase;
    for (unsigned k = 0; k < n; ++k) {
        p += d;
        out[k] = static_cast<float>(math::SineTable::sin(p) * amplitude);
    }
    phase = std::fmod(p, twoPi);
}

void addSine(double frequency, double amplitude, double dt, double &phase, float *out, unsigned n)
{
    const double d = phaseStep(frequency, dt);
    double p = phase;
    for (unsigned k = 0; k < n; ++k) {
        p += d;
        out[k] = out[k] + static_cast<float>(math::SineTable::sin(p) * amplitude);
    }
    phase = std::fmod(p, twoPi);
}

void generateNoise(double level, float *out, unsigned n)
{
    details::fillNoise(noiseSeed(noiseCounter), level, out, n, false);
}

void addNoise(double level, float *out, unsigned n)
{
    // Noise of level zero adds nothing: its draws (a good part of a block's generation) are spared.
    if (level == 0.0)
        return;
    details::fillNoise(noiseSeed(addedNoiseCounter), level, out, n, true);
}

namespace details {

NoiseEngine::NoiseEngine(std::uint32_t seed)
{
    m_state[0] = seed;
    for (unsigned i = 1; i < stateSize; ++i) {
        const std::uint32_t x = m_state[i - 1];
        m_state[i] = 1812433253u * (x ^ (x >> 30)) + i;
    }
}

const std::uint32_t *NoiseEngine::nextBlock()
{
    constexpr unsigned shift = 397;
    constexpr std::uint32_t upper = 0x80000000u, lower = 0x7fffffffu, matrix = 0x9908b0dfu;
    auto twist = [](std::uint32_t a, std::uint32_t b, std::uint32_t far) {
        const std::uint32_t y = (a & upper) | (b & lower);
        return far ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
    };
    unsigned i = 0;
    for (; i < stateSize - shift; ++i)
        m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + shift]);
    for (; i < stateSize - 1; ++i)
        m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + shift - stateSize]);
    m_state[stateSize - 1] = twist(m_state[stateSize - 1], m_state[0], m_state[shift - 1]);

    for (unsigned k = 0; k < stateSize; ++k) {
        std::uint32_t y = m_state[k];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        m_output[k] = y;
    }
    return m_output;
}

void fillNoise(std::uint32_t seed, double level, float *out, unsigned n, bool add)
{
    // The same draws as std::uniform_int_distribution<int>(-2147483647,
    // 2147483647) over std::mt19937 (libstdc++ maps a raw value u to u - 2^31
    // and rejects u = 0), computed a whole engine state at a time so that the
    // loops vectorise.
    NoiseEngine engine(seed);
    const float scale = static_cast<float>(level / static_cast<double>(noiseDrawLimit));
    unsigned k = 0;
    while (k < n) {
        const std::uint32_t *raw = engine.nextBlock();
        const unsigned take = std::min(NoiseEngine::stateSize, n - k);
        unsigned rejected = 0;
        for (unsigned i = 0; i < take; ++i)
            rejected += raw[i] == 0u;
        if (rejected == 0) {
            float *dst = out + k;
            if (add) {
                for (unsigned i = 0; i < take; ++i)
                    dst[i] = static_cast<float>(
                        static_cast<float>(static_cast<std::int32_t>(raw[i] ^ 0x80000000u)) * scale + dst[i]);
            } else {
                for (unsigned i = 0; i < take; ++i)
                    dst[i] = static_cast<float>(
                        static_cast<float>(static_cast<std::int32_t>(raw[i] ^ 0x80000000u)) * scale);
            }
            k += take;
            continue;
        }
        for (unsigned i = 0; i < NoiseEngine::stateSize && k < n; ++i) {
            if (raw[i] == 0u)
                continue;
            const float draw = static_cast<float>(static_cast<std::int32_t>(raw[i] ^ 0x80000000u));
            out[k] = add ? static_cast<float>(draw * scale + out[k]) : static_cast<float>(draw * scale);
            ++k;
        }
    }
}

} // namespace details

// The modulated carriers evaluate their formula at every sample time with
// vectorCos, so that long runs keep the formula's phase exactly.

void generateAM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n)
{
    const std::uint32_t s0 = roundedPosition(position);
    const double wc = signal.frequency * twoPi;
    const double wm = signal.modulationFrequency * twoPi;
    const double depth = signal.modulationDepth;
    const double start = static_cast<double>(s0);
    for (unsigned k = 0; k < n; ++k) {
        const double t = (start + static_cast<double>(k)) * dt;
        const double envelope = (vectorCos(wm * t) * depth / 100.0 + 1.0) * 0.5;
        out[k] = static_cast<float>(vectorCos(wc * t) * envelope);
    }
    position = static_cast<std::uint32_t>(s0 + n);
}

void generateFM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n)
{
    const std::uint32_t s0 = roundedPosition(position);
    const double wc = signal.frequency * twoPi;
    const double wm = signal.modulationFrequency * twoPi;
    const double index = signal.frequencyDeviation / signal.modulationFrequency;
    const double start = static_cast<double>(s0);
    for (unsigned k = 0; k < n; ++k) {
        const double t = (start + static_cast<double>(k)) * dt;
        out[k] = static_cast<float>(0.5 * vectorCos(wc * t + index * vectorCos(wm * t)));
    }
    position = static_cast<std::uint32_t>(s0 + n);
}

void generatePM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n)
{
    const std::uint32_t s0 = roundedPosition(position);
    const double wc = signal.frequency * twoPi;
    const double wm = signal.modulationFrequency * twoPi;
    const double deviation = signal.phaseDeviation;
    const double start = static_cast<double>(s0);
    for (unsigned k = 0; k < n; ++k) {
        const double t = (start + static_cast<double>(k)) * dt;
        out[k] = static_cast<float>(0.5 * vectorCos(wc * t + deviation * vectorCos(wm * t)));
    }
    position = static_cast<std::uint32_t>(s0 + n);
}

void generateFSK(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n)
{
    const auto s0 = static_cast<std::int64_t>(position);
    const double Fd = signal.frequencyDeviation;
    const double symbolLength = 0.5 / signal.modulationFrequency;
    const double rate = (Fd / symbolLength) / 2.0;
    const double f1 = signal.frequency - Fd * 0.5;
    const double f2 = signal.frequency + Fd * 0.5;
    const double start = static_cast<double>(s0);
    for (unsigned k = 0; k < n; ++k) {
        const double t = (start + static_cast<double>(k)) * dt;
        const double b = floorNonNegative(t / symbolLength);
        const bool odd = b - 2.0 * floorNonNegative(b * 0.5) > 0.5;
        // Even symbols sweep from f1 up to f2, odd ones back down.
        const double f = odd ? f2 - (rate * t - b * Fd) : (rate * t + f1) - b * Fd;
        out[k] = static_cast<float>(vectorCos(twoPi * t * f));
    }
    position = static_cast<double>(s0 + n);
}

void generateLFM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n)
{
    const auto s0 = static_cast<std::int64_t>(position);
    const double Fd = signal.frequencyDeviation;
    const double sweepPeriod = 1.0 / signal.modulationFrequency;
    const double rate = Fd * signal.modulationFrequency / 2.0;
    const double f0 = signal.frequency - Fd * 0.5;
    const double start = static_cast<double>(s0);
    for (unsigned k = 0; k < n; ++k) {
        const double t = (start + static_cast<double>(k)) * dt;
        const double b = floorNonNegative(t / sweepPeriod);
        out[k] = static_cast<float>(vectorCos(twoPi * t * ((rate * t + f0) - b * Fd)));
    }
    position = static_cast<double>(s0 + n);
}

double periodStart(ChannelSignal const &signal, double dt, double fraction)
{
    switch (signal.shape) {
    case ShapeAM:
    case ShapeFM:
    case ShapePM:
    case ShapeFSK:
    case ShapeLFM: {
        // A whole number of samples: AM, FM and PM round their position, FSK and LFM truncate it.
        // The longest period (1 Hz at 1 ns) leaves a period's record room in 32 bits.
        constexpr double longestPeriod = 2147483648.0;
        const double samples = std::min(1.0 / (signal.modulationFrequency * dt), longestPeriod);
        return std::round(fraction * samples);
    }
    default:
        return fraction * twoPi;
    }
}

void generateBlock(ChannelSignal const &signal, double dt, double &p, double &q, float *out, unsigned n)
{
    const double A = signal.amplitude;
    const double addedNoise = A * signal.noiseLevel;
    switch (signal.shape) {
    case ShapeSquare:
        generateSquare(signal.frequency, A, dt, p, out, n);
        break;
    case ShapeSine:
        generateSine(signal.frequency, A, dt, p, out, n);
        break;
    case ShapeNoise:
        // Pure noise is not scaled by the amplitude.
        generateNoise(signal.noiseLevel, out, n);
        return;
    case ShapeAM:
        generateAM(signal, dt, p, out, n);
        break;
    case ShapeFM:
        generateFM(signal, dt, p, out, n);
        break;
    case ShapePM:
        generatePM(signal, dt, p, out, n);
        break;
    case ShapeLFM:
        generateLFM(signal, dt, p, out, n);
        break;
    case ShapeFSK:
        generateFSK(signal, dt, p, out, n);
        break;
    case ShapeTwoTone:
        generateSine(signal.frequency, A, dt, p, out, n);
        addSine(signal.modulationFrequency, signal.modulationDepth / 100.0 * A, dt, q, out, n);
        break;
    default:
        for (unsigned k = 0; k < n; ++k)
            out[k] = unknownShapeValue;
        return;
    }
    addNoise(addedNoise, out, n);
}

} // namespace sim
} // namespace signalAnalyzer
