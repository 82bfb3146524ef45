#pragma once

// Waveform kernels of the simulated digitizer. Each fills one block of n float
// samples of one channel and carries the channel's running value (a phase in
// radians or a sample position, depending on the shape) from block to block,
// so consecutive blocks join without a jump. They keep no state of their own
// apart from two process-wide counters that vary the noise seeds.

#include <cstdint>

namespace signalAnalyzer {
namespace sim {

// Shape indexes of the "sim_shape" setting, in label order.
enum Shape : int {
    ShapeSquare = 0,
    ShapeSine = 1,
    ShapeNoise = 2,
    ShapeAM = 3,
    ShapeFM = 4,
    ShapePM = 5,
    ShapeLFM = 6,
    ShapeFSK = 7,
    ShapeTwoTone = 8,
};

constexpr int shapeCount = 9;

// Every sample of a block whose shape index has no generator.
constexpr float unknownShapeValue = 123.0f;

// What one channel produces. Noise is a fraction of the amplitude, the
// modulation depth a percentage, the phase deviation in radians.
struct ChannelSignal
{
    int shape = ShapeSine;
    double amplitude = 0.1;
    double frequency = 1e6;
    double noiseLevel = 0.0;
    double modulationFrequency = 1e4;
    double frequencyDeviation = 5e4;
    double phaseDeviation = 1.0;
    double modulationDepth = 20.0;
};

// Phase advance per sample, 2*pi*F*dt, computed as pi / (0.5 / F / dt).
double phaseStep(double frequency, double dt);

// Square, sine and added sine run a phase p in radians, reduced to [0, 2*pi)
// after each block.
void generateSquare(double frequency, double amplitude, double dt, double &phase, float *out, unsigned n);
void generateSine(double frequency, double amplitude, double dt, double &phase, float *out, unsigned n);
void addSine(double frequency, double amplitude, double dt, double &phase, float *out, unsigned n);

// Uniform noise over [-level, level]; each call seeds a fresh engine from the
// clock and a process-wide counter. Added noise of level zero leaves the block as it is.
void generateNoise(double level, float *out, unsigned n);
void addNoise(double level, float *out, unsigned n);

// The modulated carriers run a sample position p; AM, FM and PM have carrier
// amplitude 0.5, FSK and LFM amplitude 1, whatever the channel's amplitude.
void generateAM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n);
void generateFM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n);
void generatePM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n);
void generateFSK(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n);
void generateLFM(ChannelSignal const &signal, double dt, double &position, float *out, unsigned n);

// The running value with which a period starts, the signal met at fraction (in [0, 1)) of its
// whole cycle, as a real signal is met at a time of its own: the carrier's turn for square,
// sine and two tones (a phase), the modulation's period for the modulated carriers (a sample
// position, whose carrier phase follows from it).
double periodStart(ChannelSignal const &signal, double dt, double fraction);

// One block by the channel's shape, noise added where the shape takes it.
// p is the running phase or position, q the second tone's phase.
void generateBlock(ChannelSignal const &signal, double dt, double &p, double &q, float *out, unsigned n);

namespace details {

// The standard 32-bit Mersenne twister (std::mt19937), producing a whole
// state's worth of output at a time.
class NoiseEngine
{
public:
    static constexpr unsigned stateSize = 624;

    explicit NoiseEngine(std::uint32_t seed);
    // The next stateSize outputs, valid until the next call.
    const std::uint32_t *nextBlock();

private:
    std::uint32_t m_state[stateSize];
    std::uint32_t m_output[stateSize];
};

// n noise samples uniform over [-level, level] from an engine seeded with
// seed, written to out or added to it.
void fillNoise(std::uint32_t seed, double level, float *out, unsigned n, bool add);

} // namespace details

} // namespace sim
} // namespace signalAnalyzer
