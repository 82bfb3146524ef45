/*
 * Carries samples from a formula to results a test can compare. A Rig owns the processor and its
 * subscriptions: subscribe registers a result by name, start hands over the options and settings
 * and then configures and resets, and feed wraps samples in a block at the rig's dT and has it
 * processed. The results are then read through the Subscription that subscribe returned. The free
 * functions supply the inputs, such as sums of sines and a settings map, and the values to expect.
 */
#pragma once

// Test rig for the spectrum path: a frequency-domain processor fed with synthetic blocks and
// subscriptions whose results the tests read back.

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "actor/mchain.h"
#include "dataProcessor/processing/blocks/parameterAligned.h"
#include "dataProcessor/spectrum/frequencyDomainProcessor.h"
#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "engineLogger.h"
#include "subscriptionOrder.h"

namespace spectrumTest {

using namespace signalAnalyzer;

constexpr double pi = 3.14159265358979323846;

// The head and flags of an acquired block, as ParameterAligned::assign reads them.
struct BlockSource : ParameterBasePeriodic
{
    double rf = 0.0;
    bool first = false;
    bool direct = true;
    double RF() const { return rf; }
    bool isFirst() const { return first; }
    bool isDirect() const { return direct; }
};

// The head goes in first, then the storage is sized, and only then are the samples copied, since
// the copy writes through block.get(). The last flag is set on the block itself because
// BlockSource has none.
template <typename T>
ParameterAligned<T> makeBlock(const std::vector<T> &samples, double dT, double rf = 0.0, bool first = false,
                              bool direct = true, bool last = true)
{
    BlockSource src;
    src.setDx(dT);
    src.setX0(0.0);
    src.rf = rf;
    src.first = first;
    src.direct = direct;
    ParameterAligned<T> block;
    block.assign(src);
    block.setLast(last);
    block.alloc(static_cast<unsigned>(samples.size()));
    std::copy(samples.begin(), samples.end(), block.get());
    return block;
}

// Sum of sines: (amplitude, frequency in Hz, phase) each.
struct Tone
{
    double amplitude;
    double frequency;
    double phase = 0.0;
};

// Phases are in radians. Each sample is summed in double and rounded once to float; a tone of
// amplitude 1 at 1 / (4 dT) gives 0, 1, 0, -1 and so on.
inline std::vector<float> tones(unsigned n, double dT, const std::vector<Tone> &list)
{
    std::vector<float> x(n, 0.0f);
    for (unsigned i = 0; i < n; ++i) {
        double v = 0.0;
        for (const Tone &t : list)
            v += t.amplitude * std::sin(2.0 * pi * t.frequency * i * dT + t.phase);
        x[i] = static_cast<float>(v);
    }
    return x;
}

// A client handle and the engine copy of one subscription.
struct Subscription
{
    Subscription(const std::string &name, const std::string &hold = "Sample", unsigned capacity = 4096)
    {
        auto *p = new SubscriptionOrder::impl(name, 0);
        p->setMchain(std::make_shared<actor::Mchain>(capacity));
        // The default hold is never set explicitly, so such a subscription keeps what its impl
        // starts with.
        if (hold != "Sample")
            p->setHold(hold);
        handle = SubscriptionOrder(p);
    }
    const SubscriptionOrder::impl &engine() const { return *handle.get(); }

    std::vector<ParameterY> arrays()
    {
        std::vector<ParameterY> all;
        // The explicit std::function type names the kind of result wanted; points and values
        // differ from this method in that type.
        handle.receiveAll(std::function<void(ParameterY &)>([&](ParameterY &y) { all.push_back(y); }));
        return all;
    }
    std::vector<ParameterXY> points()
    {
        std::vector<ParameterXY> all;
        handle.receiveAll(std::function<void(ParameterXY &)>([&](ParameterXY &y) { all.push_back(y); }));
        return all;
    }
    std::vector<float> values()
    {
        std::vector<float> all;
        handle.receiveAll(std::function<void(ParameterValFloat &)>(
            [&](ParameterValFloat &v) { all.push_back(v.value()); }));
        return all;
    }

    SubscriptionOrder handle;
};

// Setting a name and channel again replaces the earlier state, so a test can adjust the map from
// directSettings before start.
inline void set(SettingStateMap &m, const std::string &name, SettingState s, int channel = 0)
{
    m[ChannelSetting(name, channel)] = s;
}

// Settings of a single-step direct measurement with every bin shown.
inline SettingStateMap directSettings(double dT, long window)
{
    SettingStateMap m;
    set(m, "dT", SettingState(dT));
    set(m, "window", SettingState(window));
    set(m, "display_block_size", SettingState(1L << 22));
    set(m, "peak_threshold", SettingState(-80.0));
    set(m, "peak_excurse", SettingState(6.0));
    set(m, "use_calibration", SettingState(false));
    set(m, "phase_noise_F0", SettingState(1L));
    set(m, "phase_noise_F1", SettingState(1L));
    set(m, "scan_IF", SettingState(200e6)); // any IF: direct blocks ignore it
    set(m, "scan_step", SettingState(0.0));
    return m;
}

struct Rig
{
    Rig(unsigned n_, double dT_,
        FrequencyDomainProcessor::SpectrumInputType type = FrequencyDomainProcessor::Spectrum,
        std::string logFile = "")
        : logger("", std::move(logFile)), fdp({1}, logger), n(n_), dT(dT_), input(n_)
    {
        logger.init();
        if (type != FrequencyDomainProcessor::Spectrum)
            fdp.setSpectrumInputType(type);
    }

    // The answer of the processor is only recorded: accepted[i] belongs to subs[i], and a refused
    // subscription is returned like any other. Each one is held by pointer, so the returned
    // reference stays valid when later calls grow the vector.
    Subscription &subscribe(const std::string &name, const std::string &hold = "Sample")
    {
        subs.push_back(std::make_unique<Subscription>(name, hold));
        accepted.push_back(fdp.subscribe(subs.back()->engine()));
        return *subs.back();
    }

    // Options, settings, a one-step range 0 .. fs/2, the FFT size, configuration and reset.
    void start(const SettingStateMap &settings, PowerUnit unit = PowerUnit::dBm, int steps = 1,
               double fMin = 0.0, double fMax = -1.0)
    {
        Options options;
        options.powerUnit = unit;
        fdp.setOptions(options);
        fdp.setCalcParameters(settings);
        // A negative fMax stands for half the sampling rate: dT = 1e-6 ends the range at 500 kHz.
        fdp.setFrequencyRange(MsgFrequencyRange(fMin, fMax < 0.0 ? 0.5 / dT : fMax, steps, {}));
        fdp.setSize(n, input.data());
        fdp.config();
        fdp.reset();
    }

    // The block takes its length from x, not from n, and goes in as direct and last with its time
    // origin at 0.
    void feed(const std::vector<float> &x, bool first = false)
    {
        fdp.processBlock(makeBlock(x, dT, 0.0, first));
    }

    double dF() const { return 1.0 / (n * dT); }

    // Declared before fdp, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the logger outlives the processor.
    Logger logger;
    FrequencyDomainProcessor fdp;
    unsigned n;
    double dT;
    // Sized to n once in the constructor; start passes its address to the processor, so it must
    // not be resized afterwards.
    std::vector<float> input;
    std::vector<std::unique_ptr<Subscription>> subs;
    std::vector<bool> accepted;
};

// Takes the peak amplitude of a sine, whose mean square is half its square: 1.0 gives 0.5 / 0.05 =
// 10, thus 10 dBm.
inline double dbm(double amplitude)
{
    return 10.0 * std::log10(amplitude * amplitude / 2.0 / 0.05);
}

// Value of a spectrum result at frequency f (nearest point).
inline float at(const ParameterY &y, double f)
{
    // With x0 = 0 and dx = 100, f = 1240 rounds to point 12. The caller must keep f within the
    // result's range, as the index is used unchecked.
    const long i = std::lround((f - y.x0()) / y.dx());
    return y.buffer()[i];
}

} // namespace spectrumTest
