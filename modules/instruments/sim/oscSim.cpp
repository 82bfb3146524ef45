#include "instruments/sim/oscSim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>

#include "instruments/touchstone/touchstone.h"
#include "mathHelpers.h"
#include "messages.h"
#include "settingConstants.h"

namespace signalAnalyzer {

namespace {

// Kind reported to the engine: with 3 it offers the network-analyser
// parameters as well.
constexpr InstrumentType simulatorInstrumentType = 3;
const char *const simulatorName = "simulator";

constexpr double simFreqLowLimit = 1000.0;

// Level of a channel's tone as the power of its carrier into the engine's reference
// resistance: a sine of peak amplitude A gives A * A / 2 / R watts.
double levelDbm(double peakVolts)
{
    const double watts = peakVolts * peakVolts / (2.0 * UnitsConverter::inputResistance());
    return 10.0 * std::log10(watts) + 30.0;
}

double peakVolts(double dbm)
{
    return std::sqrt(2.0) * UnitsConverter::dbm2volt(dbm);
}
constexpr double simFreqHighLimit = 2.5e8;

// A period in "S parameter" mode is this many blocks long.
constexpr unsigned sParameterBlocksPerPeriod = 4;

// Samples generated between two looks at the interrupt flag: a read of blocks of 2^18 samples
// (two per channel in "S parameter" mode) gives way to a stop or a setting within a stretch.
constexpr unsigned generatedStretch = 1u << 15;

// The frequency axis handed to the data processors when no RF range was
// given: 1 MHz per point.
constexpr double frequencyRangeStep = 1e6;

const std::vector<std::string> shapeLabels{"square wave", "sine wave", "noise", "AM",    "FM",
                                           "PM",          "LFM",       "FSK",   "2 tone"};
const std::vector<std::string> measTypeLabels{"Scalar", "IQ", "S parameter"};

// Adds a per-channel setting four times: copies with channels 1 to 3, then the
// prepared setting itself with channel 4, each holding that channel's value.
template <typename T, typename V>
void addPerChannel(OscData &data, std::unique_ptr<T> prepared, const V (&values)[OscSim::channelCount],
                   double scale = 1.0)
{
    for (int channel = 1; channel < OscSim::channelCount; ++channel) {
        auto copy = std::make_unique<T>(*prepared);
        copy->setChannel(channel);
        copy->setValue(static_cast<V>(values[channel - 1] * scale));
        data.addSetting(std::move(copy));
    }
    prepared->setChannel(OscSim::channelCount);
    prepared->setValue(static_cast<V>(values[OscSim::channelCount - 1] * scale));
    data.addSetting(std::move(prepared));
}

std::unique_ptr<SettingDouble> makeDouble(const char *key, const char *unit, double low, double high,
                                          double step, double defaultValue)
{
    auto setting = std::make_unique<SettingDouble>(SettingConstants::get(key));
    setting->setUnit(unit);
    setting->setRange(low, high);
    setting->setIncrement(step);
    setting->setDefaultValue(defaultValue);
    return setting;
}

std::unique_ptr<SettingEnum> makeEnum(const char *key, std::vector<std::string> labels, long defaultValue)
{
    auto setting = std::make_unique<SettingEnum>(SettingConstants::get(key));
    setting->setLabels(std::move(labels));
    setting->setDefaultValue(defaultValue);
    return setting;
}

} // namespace

OscSim::OscSim(Logger &logger) : OscInterface(logger), OscData(logger, channelCount)
{
    m_dTmin = 1e-9;
    m_dTmax = 1e-9;
    m_freqLowLimit = simFreqLowLimit;
    m_freqHighLimit = simFreqHighLimit;
    createSettings();
    for (int i = 0; i < maxChans(); ++i)
        switchChan(i, false);
}

OscSim::~OscSim() = default;

OscMetaInfo OscSim::metaInfo()
{
    OscMetaInfo info;
    info.type = simulatorInstrumentType;
    info.name = simulatorName;
    info.channelCount = channelCount;
    info.userChannelCount = channelCount;
    return info;
}

void OscSim::createSettings()
{
    auto lpf = std::make_unique<SettingBool>(SettingConstants::get("LPF"));
    lpf->setDefaultValue(false);
    addSetting(std::move(lpf));

    auto shape = makeEnum("sim_shape", shapeLabels, 0);
    addPerChannel(*this, std::move(shape), m_shape);

    addPerChannel(*this, makeDouble("sim_noise_level", "%", 0, 1000, 10, 100.0 * m_noiseLevel[0]),
                  m_noiseLevel, 100.0);
    addPerChannel(*this, makeDouble("sim_Fmodulation", "Hz", 1, 1e9, 1000, m_modulationFrequency[0]),
                  m_modulationFrequency);
    addPerChannel(*this, makeDouble("sim_FM_deviation", "Hz", 1, 1e6, 100, m_frequencyDeviation[0]),
                  m_frequencyDeviation);
    addPerChannel(*this, makeDouble("sim_PM_deviation", "rad", 0, 360, 30, m_phaseDeviation[0]),
                  m_phaseDeviation);
    addPerChannel(*this, makeDouble("sim_AM_depth", "%", 0, 100, 10, m_modulationDepth[0]),
                  m_modulationDepth);

    auto dT = makeDouble("dT", "s", 1e-9, 1e-6, 1e-8, m_dt);
    dT->setValue(m_dt);
    dT->setEditable(false);
    addSetting(std::move(dT));

    auto T = makeDouble("T", "s", m_dt * static_cast<double>(m_nsamplesMin),
                        m_dt * static_cast<double>(m_nsamplesMax), m_dt * 1024, m_T);
    T->setValue(m_T);
    T->setEditable(false);
    addSetting(std::move(T));

    auto F = makeDouble("sim_F", "Hz", 1000, 5e8, 1000, m_frequency[0]);
    F->setDecimals(6);
    addPerChannel(*this, std::move(F), m_frequency);

    auto measType = makeEnum("meas_type", measTypeLabels, m_measType);
    addSetting(std::move(measType));

    // The level of the shapes that take the amplitude (sine, square, two tone), so that a
    // demo reference generator can set what the input receives. Not in the catalogue: no
    // page shows it.
    double levels[channelCount];
    for (int i = 0; i < channelCount; ++i)
        levels[i] = levelDbm(m_amplitude[i]);
    auto level = std::make_unique<SettingDouble>(
        Setting("sim_level", "waveform level", "simulator sine, square and two-tone level into the input"));
    level->setUnit("dBm");
    level->setRange(-150, 30);
    level->setIncrement(1);
    level->setDefaultValue(levels[0]);
    addPerChannel(*this, std::move(level), levels);
}

void OscSim::init(const CarrierSession &session)
{
    m_session = session;
}

void OscSim::start()
{
    m_state = OscState::Started;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::mt19937 engine(static_cast<std::uint32_t>(now));
    // Each period meets the signal at a time of its own, uniformly over its whole cycle, as a
    // real signal is met: a record shorter than the modulation's period reads the envelope
    // where it falls, not the same crest every time.
    std::uniform_real_distribution<double> cycleFraction(0.0, 1.0);
    for (int i = 0; i < channelCount; ++i) {
        m_position[i] = 0;
        m_phase[i] = sim::periodStart(signal(i), m_dt, cycleFraction(engine));
        m_secondPhase[i] = m_phase[i] + m_phaseDeviation[i];
    }
}

void OscSim::stop()
{
    m_state = OscState::Stopped;
}

void OscSim::close()
{
    writeLog("OscSim::close");
}

std::vector<MeasResult> OscSim::readData()
{
    const unsigned n = m_blockSize;
    std::vector<MeasResult> results(channelCount);
    std::uint64_t newPosition[channelCount] = {0, 0, 0, 0};
    // The record's end in whole samples: seconds added block by block drift below the record
    // length and would ask for one block more.
    const std::uint64_t recordSamples = nsamples();
    bool gotData[channelCount] = {false, false, false, false};
    bool unfinished = false;

    // An interrupted read gives empty blocks and leaves positions, state and the generators'
    // running values alone: the read that resumes the period gives the same samples.
    double phaseBefore[channelCount];
    double secondPhaseBefore[channelCount];
    std::copy(std::begin(m_phase), std::end(m_phase), phaseBefore);
    std::copy(std::begin(m_secondPhase), std::end(m_secondPhase), secondPhaseBefore);
    auto interrupted = [&] {
        std::copy(std::begin(phaseBefore), std::end(phaseBefore), m_phase);
        std::copy(std::begin(secondPhaseBefore), std::end(secondPhaseBefore), m_secondPhase);
        std::vector<MeasResult> empty(channelCount);
        for (int i = 0; i < channelCount; ++i)
            empty[i].setChannel({i + 1});
        return empty;
    };

    for (int i = 0; i < channelCount; ++i) {
        MeasResult &result = results[i];
        result.setChannel({i + 1});
        if (m_measType == SParameter) {
            result.setDataType(MeasResult::Complex);
            result.setSweep();
            result.setDx(1.0);
            if (!m_channelOn[i]) {
                result.setLastOscBlock();
                continue;
            }
            if (n > 0) {
                // Two blocks of the channel's signal fill the n complex points.
                result.alloc(n);
                if (!generateUnlessInterrupted(i, result.buffer()) ||
                    !generateUnlessInterrupted(i, result.buffer() + n))
                    return interrupted();
            }
            result.setX0(static_cast<double>(m_position[i]));
            newPosition[i] = m_position[i] + n;
            gotData[i] = true;
            if (newPosition[i] >= static_cast<std::uint64_t>(sParameterBlocksPerPeriod) * n)
                result.setLastOscBlock();
            else
                unfinished = true;
        } else {
            result.setDx(m_dt);
            if (!m_channelOn[i] || !(m_position[i] < recordSamples)) {
                result.setLastOscBlock();
                continue;
            }
            if (n > 0) {
                result.alloc(n);
                if (!generateUnlessInterrupted(i, result.buffer()))
                    return interrupted();
            }
            result.setX0(static_cast<double>(m_position[i]) * m_dt);
            newPosition[i] = m_position[i] + n;
            gotData[i] = true;
            if (newPosition[i] >= recordSamples)
                result.setLastOscBlock();
            else
                unfinished = true;
        }
    }

    for (int i = 0; i < channelCount; ++i)
        if (gotData[i])
            m_position[i] = newPosition[i];
    m_state = unfinished ? OscState::Acquiring : OscState::Paused;
    return results;
}

const SettingGroup &OscSim::configuration(int) const
{
    return m_settings;
}

void OscSim::switchChan(int index, bool on)
{
    checkChan(index);
    m_channelOn[index] = on;
}

size_t OscSim::readOffset() const
{
    return static_cast<size_t>(m_position[0]);
}

size_t OscSim::nsamples() const
{
    // T is a whole number of samples (setTime): the rounded quotient is that number.
    return m_dt > 0.0 ? truncClamped<size_t>(m_T / m_dt + 0.5) : 0;
}

std::vector<float> OscSim::frequencyRange() const
{
    // The other modes' blocks lie over time and nothing reads a grid for them; it would be
    // four blocks' worth of points made at every configuration and copied to every processor.
    if (m_measType != SParameter)
        return {};
    // One point per complex sample of a whole sweep (all its blocks), so that
    // every block of the sweep finds its frequencies; spread evenly over the RF
    // range the engine analyses, from its low edge to its high edge.
    const std::size_t points = static_cast<std::size_t>(sParameterBlocksPerPeriod) * m_blockSize;
    std::vector<float> range(points);
    const bool spanGiven = m_rfHigh > m_rfLow;
    const double step = !spanGiven   ? frequencyRangeStep
                        : points > 1 ? (m_rfHigh - m_rfLow) / static_cast<double>(points - 1)
                                     : 0.0;
    const double start = spanGiven ? m_rfLow : 0.0;
    for (std::size_t i = 0; i < points; ++i)
        range[i] = static_cast<float>(start + static_cast<double>(i) * step);
    return range;
}

void OscSim::setRFfrequencyRange(double low, double high)
{
    m_rfLow = low;
    m_rfHigh = high;
}

void OscSim::setTrigger(TriggerStart trigger)
{
    m_trigger = trigger;
}

bool OscSim::updateSetting(const MsgSettingState &change)
{
    const std::string &key = change.name;
    SettingState state = change.state;

    if (key == "T")
        return updateT(state);
    if (key == "dT")
        return updateDT(state);
    if (key == "sim_level")
        return updateLevel(change);
    if (key == "meas_type") {
        if (!m_settings.updateSetting<SettingEnum>(key, state, change.channel))
            return false;
        m_measType = static_cast<int>(state.longValue);
        return true;
    }

    // Per-channel signal settings act from the next generated block on. A change restarts a
    // running scan: a record under way would hold blocks of both signals, a spectrum of neither.
    double *field = nullptr;
    double scale = 1.0;
    if (key == "sim_F")
        field = m_frequency;
    else if (key == "sim_noise_level") {
        field = m_noiseLevel;
        scale = 0.01;
    } else if (key == "sim_Fmodulation")
        field = m_modulationFrequency;
    else if (key == "sim_FM_deviation")
        field = m_frequencyDeviation;
    else if (key == "sim_PM_deviation")
        field = m_phaseDeviation;
    else if (key == "sim_AM_depth")
        field = m_modulationDepth;
    else if (key != "sim_shape")
        return false; // "LPF" stays off, and unknown keys change nothing

    const int index = std::max(change.channel, 1) - 1;
    checkChan(index);
    if (!field) {
        const int before = m_shape[index];
        if (m_settings.updateSetting<SettingEnum>(key, state, change.channel))
            m_shape[index] = static_cast<int>(state.longValue);
        return m_shape[index] != before;
    }
    const double before = field[index];
    if (m_settings.updateSetting<SettingDouble>(key, state, change.channel))
        field[index] = state.doubleValue * scale;
    return field[index] != before;
}

bool OscSim::updateLevel(const MsgSettingState &change)
{
    const int index = std::max(change.channel, 1) - 1;
    checkChan(index);
    SettingState state = change.state;
    const double before = m_amplitude[index];
    if (m_settings.updateSetting<SettingDouble>(change.name, state, change.channel))
        m_amplitude[index] = peakVolts(state.doubleValue);
    return m_amplitude[index] != before;
}

bool OscSim::updateT(SettingState state)
{
    if (!m_settings.updateSetting<SettingDouble>("T", state, 0))
        return false;
    m_T = state.doubleValue;
    return true;
}

bool OscSim::updateDT(SettingState state)
{
    if (!m_settings.updateSetting<SettingDouble>("dT", state, 0))
        return false;
    m_dt = state.doubleValue;
    return true;
}

std::string OscSim::instrumentId() const
{
    return simulatorName;
}

bool OscSim::setPeriod(double seconds)
{
    const auto steps = truncClamped<std::uint32_t>(seconds / m_dTstep + 0.5);
    const double period = std::min(std::max(m_dTstep * steps, m_dTmin), m_dTmax);
    updateDT(SettingState(period));
    return false;
}

bool OscSim::setTime(double seconds)
{
    auto samples = truncClamped<std::uint64_t>(seconds / m_dt + 0.5);
    samples = std::min(std::max(samples, m_nsamplesMin), m_nsamplesMax);
    updateT(SettingState(m_dt * static_cast<double>(samples)));
    return false;
}

bool OscSim::calibrationStep(std::string)
{
    return true;
}

bool OscSim::calibrationFinish()
{
    return true;
}

bool OscSim::setCalibrationReferenceFile(std::string, std::string path)
{
    // A reference is only checked, not kept: the simulator has nothing to
    // calibrate. A file that does not parse is refused like a missing one.
    try {
        TouchstoneFileParser parser(path);
        return parser.isOk() && parser.npoints() > 0;
    } catch (const std::exception &) {
        return false;
    }
}

sim::ChannelSignal OscSim::signal(int index) const
{
    sim::ChannelSignal s;
    s.shape = m_shape[index];
    s.amplitude = m_amplitude[index];
    s.frequency = m_frequency[index];
    s.noiseLevel = m_noiseLevel[index];
    s.modulationFrequency = m_modulationFrequency[index];
    s.frequencyDeviation = m_frequencyDeviation[index];
    s.phaseDeviation = m_phaseDeviation[index];
    s.modulationDepth = m_modulationDepth[index];
    return s;
}

bool OscSim::generateUnlessInterrupted(int index, float *out) const
{
    const sim::ChannelSignal shape = signal(index);
    for (unsigned from = 0; from < m_blockSize; from += generatedStretch) {
        const unsigned n = std::min(generatedStretch, m_blockSize - from);
        sim::generateBlock(shape, m_dt, m_phase[index], m_secondPhase[index], out + from, n);
        if (checkInterrupt())
            return false;
    }
    return true;
}

void OscSim::generateSquare(double F, double A, double &p, float *out) const
{
    sim::generateSquare(F, A, m_dt, p, out, m_blockSize);
}

void OscSim::generateSine(double F, double A, double &p, float *out) const
{
    sim::generateSine(F, A, m_dt, p, out, m_blockSize);
}

void OscSim::addSine(double F, double A, double &p, float *out) const
{
    sim::addSine(F, A, m_dt, p, out, m_blockSize);
}

void OscSim::generateNoise(double level, float *out) const
{
    sim::generateNoise(level, out, m_blockSize);
}

void OscSim::addNoise(double level, float *out) const
{
    sim::addNoise(level, out, m_blockSize);
}

void OscSim::generateAM(int index, float *out, double &p) const
{
    sim::generateAM(signal(index), m_dt, p, out, m_blockSize);
}

void OscSim::generateFM(int index, float *out, double &p) const
{
    sim::generateFM(signal(index), m_dt, p, out, m_blockSize);
}

void OscSim::generatePM(int index, float *out, double &p) const
{
    sim::generatePM(signal(index), m_dt, p, out, m_blockSize);
}

void OscSim::generateFSK(int index, float *out, double &p) const
{
    sim::generateFSK(signal(index), m_dt, p, out, m_blockSize);
}

void OscSim::generateLFM(int index, float *out, double &p) const
{
    sim::generateLFM(signal(index), m_dt, p, out, m_blockSize);
}

} // namespace signalAnalyzer
