#include "dataProcessor/demodulation/demodulationProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../common/calledOffAtLook.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/math/mathFunctions.h"
#include "exceptions.h"
#include "messanger.h"

using namespace signalAnalyzer;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double dT = 1e-6;
constexpr double fcenter = 1e7;
constexpr double scanIF = 1e5; // the carrier lies here in a block taken at RF = Fcenter
constexpr unsigned blockSize = 4096;

using Signal = std::function<double(double)>;

// A spectrum branch that records what the demodulation processor hands it.
struct FakeSpectrum : SpectrumBranch
{
    struct Log
    {
        std::map<int, double> dbRef;
        std::map<int, std::pair<double, double>> ranges;
        std::map<int, unsigned> sizes;
        std::map<int, std::vector<std::vector<float>>> realBlocks;
        std::vector<std::vector<std::complex<float>>> iqBlocks;
        std::vector<double> iqRF;
        std::map<int, int> resets;
        std::map<int, PowerUnit> powerUnits;
        // Storage of every block handed over, by input type.
        std::map<int, std::set<const void *>> storage;
        // Branches without a subscription.
        std::set<int> inactive;
        // Branches told to make their transform output ahead, in the order told.
        std::vector<int> madeAhead;
    };

    FakeSpectrum(InputType t, Log &l) : type(t), log(l) {}

    void setOptions(const Options &options) override { log.powerUnits[type] = options.powerUnit; }
    void setDBref(double amplitude) override { log.dbRef[type] = amplitude; }
    bool subscribe(const SubscriptionOrder::impl &order) override
    {
        static const char *names[] = {"spectrumAM", "spectrumFM", "spectrumPM", "spectrumIQ"};
        return order.name() == names[type];
    }
    void setCalcParameters(const SettingStateMap &) override {}
    void setFrequencyRange(const MsgFrequencyRange &range) override
    {
        log.ranges[type] = {range.fstart, range.fstop};
    }
    void setSize(unsigned n, float *buffer) override
    {
        ASSERT_NE(buffer, nullptr);
        log.sizes[type] = n;
    }
    void makeOutputAhead() override { log.madeAhead.push_back(type); }
    void config() override {}
    void reset() override { ++log.resets[type]; }
    void processBlock(ParameterAligned<float> &&block) override
    {
        log.realBlocks[type].emplace_back(block.get(), block.get() + block.size());
        log.storage[type].insert(block.get());
    }
    void processBlock(ParameterAligned<std::complex<float>> &&block) override
    {
        log.iqBlocks.emplace_back(block.get(), block.get() + block.size());
        log.iqRF.push_back(block.RF());
        log.storage[type].insert(block.get());
    }
    void sendError(const MsgChannelError &) override {}
    bool active() const override { return log.inactive.count(type) == 0; }

    InputType type;
    Log &log;
};

SettingStateMap settings(double ifBandwidth = 2e4, double dt = dT)
{
    SettingStateMap map;
    const auto set = [&map](const char *name, double v) { map[ChannelSetting(name, 0)] = SettingState(v); };
    set("dT", dt);
    for (const char *t : {"AM", "FM", "PM", "IQ"}) {
        set((std::string(t) + "_t0").c_str(), 0.0);
        set((std::string(t) + "_t1").c_str(), 1.0); // whole blocks
    }
    set("IF_bandwidth", ifBandwidth);
    set("Fcenter", fcenter);
    set("scan_step", 1e6);
    set("scan_IF", scanIF);
    set("F0", fcenter - 5e4);
    set("F1", fcenter + 5e4);
    set("AM_f0", 0.0);
    set("AM_f1", 5e3);
    set("FM_f0", 0.0);
    set("FM_f1", 6e3);
    set("PM_f0", 0.0);
    set("PM_f1", 7e3);
    return map;
}

// A real IF block at RF = Fcenter: samples first .. first + n of carrier(t).
MeasResult realBlock(unsigned first, unsigned n, const Signal &x, double rf = fcenter)
{
    MeasResult block;
    block.alloc(n);
    for (unsigned i = 0; i < n; ++i)
        block.buffer()[i] = static_cast<float>(x((first + i) * dT));
    block.setDx(dT);
    block.setX0(first * dT);
    block.setRF(rf);
    block.setChannel({1});
    return block;
}

MeasResult complexBlock(unsigned first, unsigned n, const std::function<std::complex<double>(double)> &z)
{
    MeasResult block;
    block.setDataType(MeasResult::Complex);
    block.alloc(n);
    for (unsigned i = 0; i < n; ++i) {
        const std::complex<double> v = z((first + i) * dT);
        block.buffer()[2 * i] = static_cast<float>(v.real());
        block.buffer()[2 * i + 1] = static_cast<float>(v.imag());
    }
    block.setDx(dT);
    block.setX0(first * dT);
    block.setRF(fcenter);
    block.setChannel({1});
    return block;
}

Signal amSignal(double m)
{
    return [m](double t) { return (1.0 + m * std::cos(2 * pi * 1e3 * t)) * std::cos(2 * pi * scanIF * t); };
}

class DemodulationProcessorTest : public ::testing::Test
{
protected:
    DemodulationProcessorTest() : logger("", "") {}

    DemodulateProcessor make(bool withSpectra = false)
    {
        SpectrumBranchFactory factory;
        if (withSpectra)
            factory = [this](SpectrumBranch::InputType t, std::vector<int>, Logger &) {
                return std::unique_ptr<SpectrumBranch>(new FakeSpectrum(t, spectra));
            };
        DemodulateProcessor p({1}, logger, factory);
        p.setOptions(Options{});
        p.setBlockSizeOut(1 << 20); // no display decimation
        return p;
    }

    bool subscribe(DemodulateProcessor &p, const std::string &name)
    {
        SubscriptionOrder::impl order(name, 0);
        chains[name] = messanger::createMchain(env, 1000);
        order.setMchain(chains[name]);
        return p.setSubscription(order);
    }

    // A processor (with the fake spectra) with the outputs subscribed, set up for measurements of
    // the given size.
    DemodulateProcessor started(std::initializer_list<const char *> outputs, unsigned measurement)
    {
        DemodulateProcessor p = make(true);
        for (const char *name : outputs)
            EXPECT_TRUE(subscribe(p, name)) << name;
        p.setMeasurementSize(measurement);
        p.setCalcParameters(settings());
        return p;
    }

    std::vector<ParameterY> arrays(const std::string &name)
    {
        std::vector<ParameterY> out;
        messanger::receive(messanger::from(chains[name]).no_wait_on_empty(),
                           [&](messanger::MutableMsg<ParameterY> &m) { out.push_back(std::move(m.get())); });
        return out;
    }

    std::vector<ParameterValFloat> values(const std::string &name)
    {
        std::vector<ParameterValFloat> out;
        messanger::receive(messanger::from(chains[name]).no_wait_on_empty(),
                           [&](messanger::MutableMsg<ParameterValFloat> &m) { out.push_back(m.get()); });
        return out;
    }

    int errors(const std::string &name)
    {
        int n = 0;
        messanger::receive(messanger::from(chains[name]).no_wait_on_empty(),
                           [&](const MsgChannelError &) { ++n; });
        return n;
    }

    // Feeds `measurements` oscillograms of `blocks` blocks each; returns how many blocks completed
    // a measurement.
    int feed(DemodulateProcessor &p, unsigned measurements, unsigned blocks, const Signal &x)
    {
        int done = 0;
        for (unsigned m = 0; m < measurements; ++m)
            for (unsigned b = 0; b < blocks; ++b)
                done += p.demodulate(realBlock(b * blockSize, blockSize, x)) ? 1 : 0;
        return done;
    }

    actor::Environment env;
    Logger logger;
    std::map<std::string, messanger::Mchain> chains;
    FakeSpectrum::Log spectra;
};

} // namespace

TEST_F(DemodulationProcessorTest, InactiveWithoutSubscription)
{
    DemodulateProcessor p = make();
    p.setMeasurementSize(4 * blockSize);
    p.setCalcParameters(settings());
    EXPECT_FALSE(p.demodulator().isOk());
    EXPECT_EQ(feed(p, 1, 4, amSignal(0.3)), 0);
    SubscriptionOrder::impl other("spectrum", 0);
    EXPECT_FALSE(p.setSubscription(other));
    EXPECT_FALSE(p.demodulator().isOk());
}

TEST_F(DemodulationProcessorTest, SettingsBeforeTheSubscriptionAreApplied)
{
    // The usual start order: settings first, subscriptions after. Before the mend the
    // demodulator ran on the placeholder period of 1 s and published NaN.
    DemodulateProcessor p = make();
    p.setMeasurementSize(4 * blockSize);
    p.setCalcParameters(settings());
    ASSERT_TRUE(subscribe(p, "AM"));
    ASSERT_TRUE(subscribe(p, "AM_index"));
    EXPECT_DOUBLE_EQ(p.demodulator().period(), dT);
    EXPECT_DOUBLE_EQ(p.demodulator().ifBandwidth(), 2e4);

    EXPECT_EQ(feed(p, 2, 4, amSignal(0.3)), 2);
    const auto am = arrays("AM");
    ASSERT_FALSE(am.empty());
    for (const ParameterY &r : am)
        for (unsigned i = 0; i < r.size(); ++i)
            ASSERT_TRUE(std::isfinite(r.buffer()[i]));
    const auto index = values("AM_index");
    ASSERT_EQ(index.size(), 2u);
    EXPECT_NEAR(index[1].value(), 30.0, 0.05);
    EXPECT_EQ(index[1].channelVector(), std::vector<int>{1});
}

TEST_F(DemodulationProcessorTest, ModulationDepthsOfKnownSignals)
{
    struct Case
    {
        const char *order;
        Signal x;
        double expected;
        double tolerance;
    };
    const std::vector<Case> cases = {
        {"AM_index", amSignal(0.5), 50.0, 0.05},
        {"FM_deviation",
         [](double t) { return std::cos(2 * pi * scanIF * t + 10.0 * std::sin(2 * pi * 1e3 * t)); }, 1e4,
         10.0},
        {"PM_deviation", [](double t) { return std::cos(2 * pi * scanIF * t + std::sin(2 * pi * 1e3 * t)); },
         1.0, 1e-3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        DemodulateProcessor p = make();
        ASSERT_TRUE(subscribe(p, c.order));
        p.setMeasurementSize(4 * blockSize);
        p.setCalcParameters(settings(5e4));
        feed(p, 2, 4, c.x);
        const auto v = values(c.order);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[1].value(), c.expected, c.tolerance);
    }
}

TEST_F(DemodulationProcessorTest, WaveformsKeepTheTimeOfTheirBlock)
{
    DemodulateProcessor p = make();
    ASSERT_TRUE(subscribe(p, "AM"));
    ASSERT_TRUE(subscribe(p, "PM"));
    ASSERT_TRUE(subscribe(p, "FM"));
    ASSERT_TRUE(subscribe(p, "signal_I"));
    p.setMeasurementSize(4 * blockSize);
    p.setCalcParameters(settings());
    const unsigned settling = 4 * blockSize / 20;
    feed(p, 2, 4, amSignal(0.2));
    std::map<std::string, std::vector<ParameterY>> published;
    for (const char *name : {"AM", "PM", "FM", "signal_I"}) {
        const auto &r = published[name] = arrays(name);
        // Every block is published on its own time axis; of the first block of each
        // measurement only the part after the filter's settling samples.
        ASSERT_EQ(r.size(), 8u) << name;
        for (unsigned i = 0; i < r.size(); ++i) {
            const unsigned skipped = i % 4 == 0 ? settling : 0;
            EXPECT_NEAR(r[i].x0(), ((i % 4) * blockSize + skipped) * dT, 1e-12) << name << " " << i;
            if (i % 4 < 3) { // the display window closes on the measurement's last sample
                EXPECT_EQ(r[i].size(), blockSize - skipped) << name << " " << i;
            }
            EXPECT_DOUBLE_EQ(r[i].dx(), dT);
        }
    }
    // The settled part of the first block is a clean waveform: its AM envelope
    // of a unit carrier spans twice the depth of 20 %, as in the blocks after it.
    const auto &am = published["AM"];
    for (unsigned i : {0u, 1u}) {
        const auto range = std::minmax_element(am[i].buffer(), am[i].buffer() + am[i].size());
        EXPECT_NEAR(*range.second - *range.first, 2 * 0.2, 0.02) << i;
    }
}

// A measurement long enough for the filter's settling samples to reach past its first block:
// the waveforms and the I/Q outputs both start where the settling ends, in the second block.
TEST_F(DemodulationProcessorTest, SettlingLongerThanABlock)
{
    DemodulateProcessor p = make();
    ASSERT_TRUE(subscribe(p, "AM"));
    ASSERT_TRUE(subscribe(p, "signal_I"));
    const unsigned blocks = 24;
    p.setMeasurementSize(blocks * blockSize);
    p.setCalcParameters(settings());
    const unsigned settling = blocks * blockSize / 20;
    ASSERT_GT(settling, blockSize);
    feed(p, 1, blocks, amSignal(0.2));
    for (const char *name : {"AM", "signal_I"}) {
        const auto r = arrays(name);
        ASSERT_EQ(r.size(), blocks - 1) << name;
        EXPECT_NEAR(r[0].x0(), settling * dT, 1e-12) << name;
        // The display's reduction rounds the part's length to whole sample steps.
        EXPECT_NEAR(r[0].size(), 2 * blockSize - settling, 1.0) << name;
        EXPECT_NEAR(r[1].x0(), 2 * blockSize * dT, 1e-12) << name;
    }
}

// The settling of the blanked block does not depend on a depth computation being on.
TEST_F(DemodulationProcessorTest, WaveformsWithAndWithoutDepthValues)
{
    for (bool depth : {false, true}) {
        DemodulateProcessor p = make();
        chains.clear();
        ASSERT_TRUE(subscribe(p, "AM"));
        if (depth) {
            ASSERT_TRUE(subscribe(p, "AM_index"));
        }
        p.setMeasurementSize(2 * blockSize);
        p.setCalcParameters(settings());
        feed(p, 3, 2, amSignal(0.2));
        EXPECT_EQ(arrays("AM").size(), 6u) << "depth " << depth;
        if (depth) {
            const auto v = values("AM_index");
            ASSERT_EQ(v.size(), 3u);
            EXPECT_NEAR(v.back().value(), 20.0, 0.2);
        }
    }
}

TEST_F(DemodulationProcessorTest, IqOutputsOfAComplexTone)
{
    DemodulateProcessor p = make();
    ASSERT_TRUE(subscribe(p, "signal_I"));
    ASSERT_TRUE(subscribe(p, "signal_Q"));
    ASSERT_TRUE(subscribe(p, "IQ_variance"));
    ASSERT_TRUE(subscribe(p, "FM"));
    p.setMeasurementSize(2 * blockSize);
    p.setCalcParameters(settings());
    const double f = 1.25e4, a = 0.7;
    const auto tone = [=](double t) { return std::polar(a, 2 * pi * f * t); };
    EXPECT_FALSE(p.demodulate(complexBlock(0, blockSize, tone)));
    EXPECT_TRUE(p.demodulate(complexBlock(blockSize, blockSize, tone)));

    const auto i = arrays("signal_I");
    const auto q = arrays("signal_Q");
    ASSERT_EQ(i.size(), 2u); // complex input: no blanking, no settling
    ASSERT_EQ(q.size(), 2u);
    for (unsigned b = 0; b < 2; ++b) {
        EXPECT_NEAR(i[b].x0(), b * blockSize * dT, 1e-12);
        ASSERT_EQ(i[b].size(), blockSize);
        for (unsigned k = 0; k < blockSize; k += 37) {
            const double t = (b * blockSize + k) * dT;
            ASSERT_NEAR(i[b].buffer()[k], a * std::cos(2 * pi * f * t), 1e-6);
            ASSERT_NEAR(q[b].buffer()[k], a * std::sin(2 * pi * f * t), 1e-6);
        }
    }
    const auto fm = arrays("FM");
    ASSERT_EQ(fm.size(), 2u);
    const double w = 2 * pi * f * dT;
    EXPECT_NEAR(fm[1].buffer()[100], f * std::sin(w) / w, 0.5);
    EXPECT_DOUBLE_EQ(fm[0].x0(), 0.0); // no settling lag for complex input

    // A tone turning through whole circles has a complex second moment near 0.
    const auto variance = values("IQ_variance");
    ASSERT_EQ(variance.size(), 1u);
    EXPECT_LT(variance[0].value(), 1e-3);
}

TEST_F(DemodulationProcessorTest, CarrierWindowOfTheScanStep)
{
    DemodulateProcessor p = make();
    ASSERT_TRUE(subscribe(p, "signal_I"));
    p.setMeasurementSize(blockSize);
    p.setCalcParameters(settings()); // scan step 1 MHz
    const Signal x = amSignal(0.0);
    EXPECT_TRUE(p.demodulate(realBlock(0, blockSize, x, fcenter - 0.5e6)));
    EXPECT_FALSE(p.demodulate(realBlock(0, blockSize, x, fcenter + 0.5e6)));
    EXPECT_EQ(arrays("signal_I").size(), 1u);
    MeasResult direct = realBlock(0, blockSize, x, 0.0);
    direct.setDirect();
    EXPECT_TRUE(p.demodulate(direct));
    EXPECT_DOUBLE_EQ(p.demodulator().carrierFrequency(), fcenter);
}

TEST_F(DemodulationProcessorTest, BlocksShorterThanTwoSamples)
{
    DemodulateProcessor p = make();
    ASSERT_TRUE(subscribe(p, "signal_I"));
    ASSERT_TRUE(subscribe(p, "IQ_variance"));
    p.setMeasurementSize(4);
    p.setCalcParameters(settings());
    const auto one = [](double) { return std::complex<double>(1.0, 0.0); };
    EXPECT_FALSE(p.demodulate(complexBlock(0, 0, one)));
    EXPECT_FALSE(p.demodulate(complexBlock(0, 1, one))); // before any measurement: dropped
    EXPECT_FALSE(p.demodulate(complexBlock(1, 2, one)));
    EXPECT_EQ(arrays("signal_I").size(), 1u);
    // Within a measurement a short block takes its (zero) place but sends no per-block output.
    EXPECT_FALSE(p.demodulate(complexBlock(3, 1, one)));
    EXPECT_TRUE(arrays("signal_I").empty());
    EXPECT_TRUE(p.demodulate(complexBlock(4, 1, one)));
    EXPECT_TRUE(arrays("signal_I").empty());
    const auto variance = values("IQ_variance");
    ASSERT_EQ(variance.size(), 1u);
    EXPECT_TRUE(std::isfinite(variance[0].value()));
}

TEST_F(DemodulationProcessorTest, SpectraGetZeroMeanSignals)
{
    DemodulateProcessor p = make(true);
    ASSERT_TRUE(p.servesSpectra());
    EXPECT_EQ(spectra.dbRef[SpectrumBranch::AM], 1.0);
    EXPECT_EQ(spectra.dbRef[SpectrumBranch::FM], 100000.0);
    EXPECT_DOUBLE_EQ(spectra.dbRef[SpectrumBranch::PM], 2 * pi);
    EXPECT_EQ(spectra.dbRef.count(SpectrumBranch::IQ), 0u);
    Options options;
    options.powerUnit = PowerUnit::volt;
    options.phaseUnit = PhaseUnit::degree;
    p.setOptions(options);
    EXPECT_EQ(spectra.powerUnits[SpectrumBranch::IQ], PowerUnit::volt);
    EXPECT_EQ(spectra.powerUnits[SpectrumBranch::AM], PowerUnit::dBm);

    // A spectrum subscription alone activates demodulation.
    ASSERT_TRUE(subscribe(p, "spectrumFM"));
    EXPECT_TRUE(p.demodulator().isOk());
    p.setMeasurementSize(4 * blockSize);
    p.setCalcParameters(settings());
    EXPECT_EQ(spectra.ranges[SpectrumBranch::IQ], std::make_pair(fcenter - 5e4, fcenter + 5e4));
    EXPECT_EQ(spectra.ranges[SpectrumBranch::PM], std::make_pair(0.0, 7e3));

    const Signal x = [](double t) {
        return (1 + 0.3 * std::cos(2 * pi * 1e3 * t)) *
               std::cos(2 * pi * scanIF * t + std::sin(2 * pi * 1e3 * t));
    };
    EXPECT_EQ(feed(p, 1, 4, x), 1);
    EXPECT_EQ(spectra.sizes[SpectrumBranch::AM], 4 * blockSize);
    ASSERT_EQ(spectra.iqBlocks.size(), 1u);
    EXPECT_DOUBLE_EQ(spectra.iqRF[0], fcenter);
    for (int t = 0; t < 3; ++t) {
        ASSERT_EQ(spectra.realBlocks[t].size(), 1u) << t;
        const std::vector<float> &v = spectra.realBlocks[t][0];
        ASSERT_EQ(v.size(), 4 * blockSize);
        // FM: the mean is taken without the two end values, which copy their neighbours.
        const std::size_t from = t == SpectrumBranch::FM ? 1 : 0;
        double mean = 0;
        for (std::size_t i = from; i < v.size() - from; ++i)
            mean += v[i];
        EXPECT_NEAR(mean / (v.size() - 2 * from), 0.0, 1e-3) << t;
    }
    // The PM input is in degrees: a 1 rad deviation swings about +-57 degrees once settled.
    const std::vector<float> &pm = spectra.realBlocks[SpectrumBranch::PM][0];
    float hi = -1e9f;
    for (unsigned i = 2 * blockSize; i < pm.size(); ++i)
        hi = std::max(hi, pm[i]);
    EXPECT_GT(hi, 40.0f);
    EXPECT_LT(hi, 80.0f);
}

// Zero samples inside a measurement (a blanked stretch of complex input) carry no signal: the
// AM, FM and PM inputs are 0 there and centred on the samples around them, which each run of
// signal reaches whole, up to the stretch and on from it.
TEST_F(DemodulationProcessorTest, SpectrumInputsAroundABlankStretch)
{
    DemodulateProcessor p = started({"spectrumAM", "spectrumFM", "spectrumPM", "spectrumIQ"}, 2 * blockSize);
    const unsigned blankFrom = blockSize + 1000;
    const unsigned blankTo = blockSize + 1500;
    const auto tone = [](double t) {
        return std::polar(0.5 * (1.0 + 0.3 * std::cos(2 * pi * 1e3 * t)), 2 * pi * 1.25e4 * t);
    };
    const auto withBlank = [&](double t) {
        const double i = t / dT;
        return i >= blankFrom - 0.5 && i < blankTo - 0.5 ? std::complex<double>() : tone(t);
    };
    EXPECT_FALSE(p.demodulate(complexBlock(0, blockSize, tone)));
    EXPECT_TRUE(p.demodulate(complexBlock(blockSize, blockSize, withBlank)));
    for (int t : {SpectrumBranch::AM, SpectrumBranch::FM, SpectrumBranch::PM}) {
        ASSERT_EQ(spectra.realBlocks[t].size(), 1u) << t;
        const std::vector<float> &v = spectra.realBlocks[t][0];
        ASSERT_EQ(v.size(), 2 * blockSize) << t;
        double sum = 0.0;
        double squares = 0.0;
        unsigned count = 0;
        for (unsigned i = 0; i < v.size(); ++i) {
            if (i >= blankFrom && i < blankTo) {
                ASSERT_EQ(v[i], 0.0f) << t << " at " << i;
            } else if (t != SpectrumBranch::FM || (i > 0 && i + 1 < v.size())) {
                sum += v[i];
                squares += double(v[i]) * v[i];
                ++count;
            }
        }
        const double rms = std::sqrt(squares / count);
        EXPECT_GT(rms, 0.0) << t;
        EXPECT_NEAR(sum / count, 0.0, 1e-3 * rms) << t;
    }
}

// The variance and the runs of signal are taken block by block as a measurement is assembled,
// so that neither waits for a pass over the whole after its last block: the variance is that of
// the whole measurement bit for bit, for a measurement with a blank stretch and for the next one,
// and so is the one taken by a pass where its output was subscribed after the measurement began;
// the spectra's inputs are the same either way.
TEST_F(DemodulationProcessorTest, VarianceAndRunsTakenAsTheMeasurementComesAreThoseOfTheWhole)
{
    const unsigned blankFrom = blockSize + 1000;
    const unsigned blankTo = blockSize + 1500;
    const auto signal = [&](double t) {
        const double i = t / dT;
        if (i >= blankFrom - 0.5 && i < blankTo - 0.5)
            return std::complex<double>();
        return std::polar(0.5 * (1.0 + 0.3 * std::cos(2 * pi * 1e3 * t)), 2 * pi * 1.25e4 * t) +
               std::complex<double>(0.05, -0.02);
    };
    struct Taken
    {
        std::vector<float> variances;
        std::vector<std::vector<float>> amInputs;
    };
    const auto taken = [&](bool varianceLate) {
        spectra = FakeSpectrum::Log();
        DemodulateProcessor p = varianceLate
                                    ? started({"spectrumAM", "spectrumIQ"}, 3 * blockSize)
                                    : started({"IQ_variance", "spectrumAM", "spectrumIQ"}, 3 * blockSize);
        Taken out;
        for (int m = 0; m < 2; ++m) {
            bool done = false;
            for (unsigned b = 0; b < 3; ++b) {
                done = p.demodulate(complexBlock(b * blockSize, blockSize, signal));
                if (varianceLate && m == 0 && b == 0) {
                    EXPECT_TRUE(subscribe(p, "IQ_variance"));
                }
            }
            EXPECT_TRUE(done);
            for (const auto &v : values("IQ_variance"))
                out.variances.push_back(v.value());
        }
        EXPECT_EQ(spectra.iqBlocks.size(), 2u);
        EXPECT_EQ(out.variances.size(), spectra.iqBlocks.size());
        for (std::size_t k = 0; k < std::min(out.variances.size(), spectra.iqBlocks.size()); ++k) {
            const auto &iq = spectra.iqBlocks[k];
            double mean = 0.0;
            double variance = 0.0;
            math::statsComplex(static_cast<unsigned>(iq.size()), iq.data(), mean, variance);
            EXPECT_EQ(out.variances[k], static_cast<float>(variance)) << "measurement " << k;
        }
        out.amInputs = spectra.realBlocks[SpectrumBranch::AM];
        return out;
    };
    const Taken asTheyCame = taken(false);
    const Taken byAPass = taken(true);
    ASSERT_EQ(asTheyCame.amInputs.size(), 2u);
    EXPECT_EQ(asTheyCame.variances, byAPass.variances);
    EXPECT_EQ(asTheyCame.amInputs, byAPass.amInputs);
    EXPECT_EQ(asTheyCame.amInputs[0][blankFrom], 0.0f);
    EXPECT_NE(asTheyCame.amInputs[0][blankTo], 0.0f);
}

// Spectra that leave the storage of their input with the processor get the same storage every
// measurement: nothing is allocated and faulted in afresh. Blocks of the same sizes taken in
// between (as other work would take them) must not change that.
TEST_F(DemodulationProcessorTest, SpectrumInputsKeepTheirStorageAcrossMeasurements)
{
    DemodulateProcessor p = make(true);
    for (const char *name : {"spectrumAM", "spectrumFM", "spectrumPM", "spectrumIQ"})
        ASSERT_TRUE(subscribe(p, name));
    const unsigned measurement = 2 * blockSize;
    p.setMeasurementSize(measurement);
    p.setCalcParameters(settings());
    std::vector<FFTWbuffer<float>> otherReal(3);
    std::vector<FFTWbuffer<std::complex<float>>> otherComplex(3);
    for (unsigned m = 0; m < 3; ++m) {
        EXPECT_EQ(feed(p, 1, 2, amSignal(0.3)), 1);
        otherReal[m].alloc(measurement);
        otherComplex[m].alloc(measurement);
    }
    for (int t : {SpectrumBranch::AM, SpectrumBranch::FM, SpectrumBranch::PM})
        ASSERT_EQ(spectra.realBlocks[t].size(), 3u) << t;
    ASSERT_EQ(spectra.iqBlocks.size(), 3u);
    // One block serves the three real inputs in turn.
    std::set<const void *> real;
    for (int t : {SpectrumBranch::AM, SpectrumBranch::FM, SpectrumBranch::PM})
        real.insert(spectra.storage[t].begin(), spectra.storage[t].end());
    EXPECT_EQ(real.size(), 1u);
    EXPECT_EQ(spectra.storage[SpectrumBranch::IQ].size(), 1u);
}

// The demodulated spectra are made in turn, each taking the transform output the one before
// released: the first of them that is subscribed, and only it, makes that output while the
// record comes, once a measurement size; the IQ spectrum makes its own.
TEST_F(DemodulationProcessorTest, TheFirstDemodulatedSpectrumMakesTheOutputAhead)
{
    using S = SpectrumBranch;
    struct Case
    {
        std::set<int> inactive;
        std::vector<int> madeAhead;
    };
    const Case cases[] = {
        {{}, {S::AM}}, {{S::AM}, {S::FM}}, {{S::AM, S::FM}, {S::PM}}, {{S::AM, S::FM, S::PM}, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inactive.size() << " inactive");
        spectra = FakeSpectrum::Log();
        spectra.inactive = c.inactive;
        DemodulateProcessor p = make(true);
        ASSERT_TRUE(subscribe(p, "spectrumIQ"));
        p.setMeasurementSize(2 * blockSize);
        p.setCalcParameters(settings());
        EXPECT_EQ(feed(p, 2, 2, amSignal(0.3)), 2);
        EXPECT_EQ(spectra.madeAhead, c.madeAhead);
    }
}

// Without the PM spectrum the phases of a measurement are not kept: the processor holds little
// more than the measurement itself, which matters for the longest records.
TEST_F(DemodulationProcessorTest, StorageOfAMeasurementWithoutThePmSpectrum)
{
    const unsigned measurement = 8 * blockSize;
    const auto held = [this, measurement](bool pmSpectrum) {
        spectra = FakeSpectrum::Log();
        if (!pmSpectrum)
            spectra.inactive = {SpectrumBranch::AM, SpectrumBranch::FM, SpectrumBranch::PM};
        DemodulateProcessor p = make(true);
        EXPECT_TRUE(subscribe(p, "spectrumIQ"));
        p.setMeasurementSize(measurement);
        p.setCalcParameters(settings());
        EXPECT_EQ(feed(p, 1, 8, amSignal(0.3)), 1);
        EXPECT_EQ(feed(p, 1, 3, amSignal(0.3)), 0); // part of the next measurement
        return p.storageBytes();
    };
    const std::size_t complexSamples = measurement * sizeof(std::complex<float>);
    const std::size_t phases = measurement * sizeof(float);
    const std::size_t withoutPm = held(false);
    EXPECT_GE(withoutPm, complexSamples);
    EXPECT_LT(withoutPm, complexSamples + phases / 2);
    EXPECT_GE(held(true), complexSamples + phases);
}

// A record of one block: the block is demodulated into the measurement itself, its waveforms are
// made in the storage of the spectra's input and its I/Q components are read from the
// measurement, so that the processor holds the measurement and, with spectra of demodulated
// signals, that input and the phases the PM spectrum keeps: no block-sized buffer beside them.
TEST_F(DemodulationProcessorTest, StorageOfAOneBlockRecord)
{
    const unsigned record = 16 * blockSize;
    const std::size_t measurement = record * sizeof(std::complex<float>);
    const std::size_t realInput = record * sizeof(float);
    const std::size_t phases = record * sizeof(float);
    struct Case
    {
        std::vector<const char *> outputs;
        std::set<int> inactive;
        std::size_t held;
    };
    const Case cases[] = {{{"AM", "FM", "PM", "signal_I", "signal_Q", "AM_index", "FM_deviation",
                            "PM_deviation", "spectrumAM", "spectrumFM", "spectrumPM", "spectrumIQ"},
                           {},
                           measurement + realInput + phases},
                          {{"signal_I", "signal_Q", "IQ_variance", "spectrumIQ"},
                           {SpectrumBranch::AM, SpectrumBranch::FM, SpectrumBranch::PM},
                           measurement}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputs.size() << " outputs");
        spectra = FakeSpectrum::Log();
        spectra.inactive = c.inactive;
        DemodulateProcessor p = make(true);
        p.setBlockSizeOut(1000); // reduced to the display
        for (const char *name : c.outputs)
            ASSERT_TRUE(subscribe(p, name)) << name;
        p.setMeasurementSize(record);
        p.setCalcParameters(settings());
        for (unsigned m = 0; m < 2; ++m)
            ASSERT_TRUE(p.demodulate(realBlock(0, record, amSignal(0.3))));
        EXPECT_EQ(arrays("signal_Q").size(), 2u);
        EXPECT_LE(p.storageBytes(), c.held);
    }
}

// A long record followed by short ones: what was kept for the long one is freed when the short
// size is set, and the short measurements, the first one included, give what they give in a
// processor that saw only them (the first one settles for the short record's time, not the long
// one's).
TEST_F(DemodulationProcessorTest, StorageOfALongRecordIsFreedForAShortOne)
{
    struct Outputs
    {
        std::size_t held = 0;
        std::vector<std::vector<float>> waveforms;
        std::vector<float> depths;
        std::vector<std::vector<float>> spectrumInputs;
    };
    const unsigned longRecord = 32 * blockSize;
    const Signal x = [](double t) {
        return (1.0 + 0.3 * std::cos(2 * pi * 1e3 * t)) *
               std::cos(2 * pi * scanIF * t + 2.0 * std::sin(2 * pi * 1e3 * t));
    };
    const auto shortRecords = [&](bool longFirst, unsigned measurements) {
        spectra = FakeSpectrum::Log();
        DemodulateProcessor p = make(true);
        for (const char *name : {"AM", "FM", "PM", "signal_I", "AM_index", "FM_deviation", "PM_deviation",
                                 "spectrumAM", "spectrumFM", "spectrumPM"})
            EXPECT_TRUE(subscribe(p, name)) << name;
        if (longFirst) {
            p.setMeasurementSize(longRecord);
            p.setCalcParameters(settings());
            EXPECT_TRUE(p.demodulate(realBlock(0, longRecord, x)));
        }
        p.setMeasurementSize(2 * blockSize);
        p.setCalcParameters(settings());
        for (const char *name : {"AM", "FM", "PM"})
            arrays(name); // drained
        for (const char *name : {"AM_index", "FM_deviation", "PM_deviation"})
            values(name);
        EXPECT_EQ(feed(p, measurements, 2, x), static_cast<int>(measurements));
        Outputs out;
        out.held = p.storageBytes();
        for (const char *name : {"AM", "FM", "PM"}) {
            const std::vector<ParameterY> all = arrays(name);
            if (!all.empty())
                out.waveforms.emplace_back(all.back().buffer(), all.back().buffer() + all.back().size());
        }
        for (const char *name : {"AM_index", "FM_deviation", "PM_deviation"}) {
            const std::vector<ParameterValFloat> all = values(name);
            if (!all.empty())
                out.depths.push_back(all.back().value());
        }
        for (int t : {SpectrumBranch::AM, SpectrumBranch::FM, SpectrumBranch::PM})
            if (!spectra.realBlocks[t].empty())
                out.spectrumInputs.push_back(spectra.realBlocks[t].back());
        return out;
    };
    for (unsigned measurements : {1u, 3u}) {
        SCOPED_TRACE(measurements);
        const Outputs alone = shortRecords(false, measurements);
        const Outputs afterLong = shortRecords(true, measurements);
        ASSERT_EQ(alone.waveforms.size(), 3u);
        ASSERT_EQ(alone.depths.size(), 3u);
        ASSERT_EQ(alone.spectrumInputs.size(), 3u);
        EXPECT_EQ(afterLong.waveforms, alone.waveforms);
        EXPECT_EQ(afterLong.depths, alone.depths);
        EXPECT_EQ(afterLong.spectrumInputs, alone.spectrumInputs);
        EXPECT_LE(afterLong.held, alone.held);
        EXPECT_LT(afterLong.held, longRecord * sizeof(float));
    }
}

// A measurement without kept phases (a long record's, or one whose PM spectrum was subscribed
// after it started) gives the PM spectrum the very same input.
// The conversions of a long measurement into the spectra's inputs (its runs of signal, the AM,
// FM and PM inputs) look at the call-off between stretches (workPause.h). Called off, the
// measurement ends there: the inputs not yet made are not handed on, and the next measurement is
// made whole, as by a processor never called off.
TEST_F(DemodulationProcessorTest, ALongMeasurementsConversionsEndBetweenStretches)
{
    constexpr unsigned n = 4 * passStretch;
    const auto tone = [](double t) {
        return std::polar(0.5 * (1.0 + 0.3 * std::cos(2 * pi * 1e3 * t)), 2 * pi * 1.25e4 * t);
    };
    const auto measure = [&tone](DemodulateProcessor &p) {
        bool done = false;
        for (unsigned b = 0; b < n / passStretch; ++b)
            done = p.demodulate(complexBlock(b * passStretch, passStretch, tone));
        return done;
    };
    const std::initializer_list<const char *> outputs = {"spectrumAM", "spectrumFM", "spectrumPM",
                                                         "spectrumIQ"};
    DemodulateProcessor plain = started(outputs, n);
    ASSERT_TRUE(measure(plain));
    const FakeSpectrum::Log whole = spectra;
    ASSERT_EQ(whole.iqBlocks.size(), 1u);

    spectra = FakeSpectrum::Log();
    DemodulateProcessor p = started(outputs, n);
    // A pass looks before each of its four stretches; the centring, shared with the transform
    // helpers, also looks before and after them.
    constexpr int pass = 4;
    constexpr int sharedPass = 4 + 2;
    {
        CalledOffAtLook counted;
        ASSERT_TRUE(measure(p));
        // Two passes for each of AM and FM, three for PM (unwrapped, its mean, centred); the runs
        // of signal were found block by block as the measurement came.
        EXPECT_GE(counted.looks(), 2 * (pass + sharedPass) + 2 * pass + sharedPass);
    }
    EXPECT_EQ(spectra.realBlocks, whole.realBlocks);

    spectra = FakeSpectrum::Log();
    {
        // In the FM input's first pass.
        constexpr int inFmInput = pass + sharedPass + 2;
        CalledOffAtLook calledOff(inFmInput);
        EXPECT_THROW(measure(p), WorkCalledOff);
        EXPECT_EQ(calledOff.looks(), inFmInput);
    }
    EXPECT_EQ(spectra.realBlocks[SpectrumBranch::AM].size(), 1u);
    EXPECT_TRUE(spectra.realBlocks[SpectrumBranch::FM].empty());
    EXPECT_TRUE(spectra.realBlocks[SpectrumBranch::PM].empty());
    EXPECT_TRUE(spectra.iqBlocks.empty());

    spectra = FakeSpectrum::Log();
    ASSERT_TRUE(measure(p));
    EXPECT_EQ(spectra.realBlocks, whole.realBlocks);
    EXPECT_EQ(spectra.iqBlocks, whole.iqBlocks);
}

// A call-off at any look of a long measurement's conversions, the passes built in several
// versions for the processor among them (whose callers once ended the program instead of taking
// the call-off), ends the measurement quietly: what went on to the spectra before it is what a
// whole measurement hands on, the IQ spectrum gets nothing, and the next measurement is whole.
TEST_F(DemodulationProcessorTest, ACallOffAtAnyLookOfTheConversionsEndsTheMeasurementQuietly)
{
    constexpr unsigned n = 4 * passStretch;
    const auto tone = [](double t) {
        return std::polar(0.5 * (1.0 + 0.3 * std::cos(2 * pi * 1e3 * t)), 2 * pi * 1.25e4 * t);
    };
    constexpr unsigned last = n / passStretch - 1;
    const auto block = [&tone](unsigned b) { return complexBlock(b * passStretch, passStretch, tone); };
    // All blocks but the last, whose demodulation completes the measurement: its conversions.
    const auto startMeasurement = [&block](DemodulateProcessor &p) {
        for (unsigned b = 0; b < last; ++b)
            ASSERT_FALSE(p.demodulate(block(b)));
    };
    const std::initializer_list<const char *> outputs = {"spectrumAM", "spectrumFM", "spectrumPM",
                                                         "spectrumIQ"};
    DemodulateProcessor p = started(outputs, n);
    int looks = 0;
    startMeasurement(p);
    {
        CalledOffAtLook counted;
        ASSERT_TRUE(p.demodulate(block(last)));
        looks = counted.looks();
    }
    ASSERT_GE(looks, 2 * 4 + 2 * 4 + 3 * 4);
    const FakeSpectrum::Log whole = spectra;
    ASSERT_EQ(whole.iqBlocks.size(), 1u);

    for (int at = 1; at <= looks; ++at) {
        SCOPED_TRACE(at);
        startMeasurement(p);
        spectra = FakeSpectrum::Log();
        {
            CalledOffAtLook calledOff(at);
            EXPECT_THROW(p.demodulate(block(last)), WorkCalledOff);
        }
        EXPECT_TRUE(spectra.iqBlocks.empty());
        for (const auto &[input, blocks] : spectra.realBlocks) {
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_EQ(blocks, whole.realBlocks.at(input));
        }
    }
    startMeasurement(p);
    spectra = FakeSpectrum::Log();
    ASSERT_TRUE(p.demodulate(block(last)));
    EXPECT_EQ(spectra.realBlocks, whole.realBlocks);
    EXPECT_EQ(spectra.iqBlocks, whole.iqBlocks);
}

TEST_F(DemodulationProcessorTest, PmSpectrumInputWithoutKeptPhases)
{
    const Signal x = [](double t) {
        return std::cos(2 * pi * scanIF * t + 2.5 * std::sin(2 * pi * 1e3 * t));
    };
    const auto pmInput = [this, &x](bool keptPhases) {
        spectra = FakeSpectrum::Log();
        if (!keptPhases)
            spectra.inactive = {SpectrumBranch::PM};
        DemodulateProcessor p = make(true);
        EXPECT_TRUE(subscribe(p, "spectrumPM"));
        EXPECT_TRUE(subscribe(p, "PM"));
        p.setMeasurementSize(4 * blockSize);
        p.setCalcParameters(settings());
        for (unsigned b = 0; b < 4; ++b) {
            p.demodulate(realBlock(b * blockSize, blockSize, x));
            spectra.inactive.clear();
        }
        EXPECT_EQ(spectra.realBlocks[SpectrumBranch::PM].size(), 1u);
        return spectra.realBlocks[SpectrumBranch::PM].empty() ? std::vector<float>()
                                                              : spectra.realBlocks[SpectrumBranch::PM][0];
    };
    const std::vector<float> kept = pmInput(true);
    const std::vector<float> taken = pmInput(false);
    ASSERT_EQ(kept.size(), 4 * blockSize);
    EXPECT_EQ(kept, taken);
}

TEST_F(DemodulationProcessorTest, ResetAndErrorsReachOnlyWaveformAndDepthOrders)
{
    DemodulateProcessor p = started({"AM", "AM_index", "signal_I", "IQ_variance"}, 2 * blockSize);
    const auto tone = [](double t) { return std::polar(1.0, 2 * pi * 1e3 * t); };
    p.demodulate(complexBlock(0, blockSize, tone));
    p.demodulate(complexBlock(blockSize, blockSize, tone));

    p.sendError(MsgChannelError(1, "test", GeneralException()));
    p.resetSubscriptions();
    // Reset drained the AM and AM_index queues, error included; the others keep theirs.
    EXPECT_TRUE(arrays("AM").empty());
    EXPECT_TRUE(values("AM_index").empty());
    EXPECT_EQ(arrays("signal_I").size(), 2u);
    EXPECT_EQ(values("IQ_variance").size(), 1u);
    EXPECT_EQ(spectra.resets[SpectrumBranch::IQ], 1);

    p.sendError(MsgChannelError(1, "test", GeneralException()));
    EXPECT_EQ(errors("AM"), 1);
    EXPECT_EQ(errors("AM_index"), 1);
    EXPECT_EQ(errors("signal_I"), 0);
    EXPECT_EQ(errors("IQ_variance"), 0);
}

TEST_F(DemodulationProcessorTest, MissingSettingIsReported)
{
    DemodulateProcessor p = make();
    ASSERT_TRUE(subscribe(p, "AM"));
    SettingStateMap map = settings();
    map.erase(ChannelSetting("IF_bandwidth", 0));
    EXPECT_THROW(p.setCalcParameters(map), InvParameterException);
}
