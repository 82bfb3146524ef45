/*
 * Keeps one engine object behind static calls and decides when it is replaced. setConfiguration
 * swaps in a new engine if one was configured before, sets the options, then lets
 * updateConfiguration add the program's own settings and pass the configuration on. setSimulator
 * works on the current engine instead.
 */
#include "engine/instrument.h"

#include "base/applicationoptions.h"

#include <utility>

QString Instrument::_errorMessage;

namespace {
// Results are published while the scan runs; the GUI polls them every tick.
const char *const updateAtScanFinishSetting = "update_at_scan_finish";
const int allChannels = 0;
} // namespace

Instrument::Instrument() : m_sa(std::make_unique<signalAnalyzer::MeasureCore>()) {}

Instrument *Instrument::instance()
{
    // Created on the first call, together with its engine, and kept until the program exits.
    static Instrument instrument;
    return &instrument;
}

signalAnalyzer::MeasureCore &Instrument::sa()
{
    return *instance()->m_sa;
}

void Instrument::setConfiguration(signalAnalyzer::ProducerConfig config,
                                  const signalAnalyzer::Options &options)
{
    Instrument *self = instance();
    if (self->m_configured)
        self->resetSA();
    // Fetched after the reset, since a reference taken earlier would point to the destroyed
    // engine.
    sa().setOptions(options);
    updateConfiguration(std::move(config));
}

void Instrument::updateConfiguration(signalAnalyzer::ProducerConfig config)
{
    Instrument *self = instance();
    // config is a copy, so the caller's object does not pass through this step.
    self->addDefaultSettings(config);
    sa().setConfiguration(config);
    self->m_configured = true;
}

void Instrument::setSimulator(const signalAnalyzer::Options &options)
{
    // The options first: the engine opens its logs in their working directory while it starts.
    sa().setOptions(options);
    instance()->initSim();
}

void Instrument::reset()
{
    instance()->resetSA();
}

bool Instrument::isDemo()
{
    return load_from_cache().demoMode;
}

QString &Instrument::errorMessage()
{
    return _errorMessage;
}

void Instrument::resetSA()
{
    // The old engine shuts its actors down before a new one starts its own.
    m_sa.reset();
    // Assigning without the reset above would build the new engine while the old one still
    // existed.
    m_sa = std::make_unique<signalAnalyzer::MeasureCore>();
}

void Instrument::initSim()
{
    // A failed start does not reach the caller as an exception: its text goes to errorMessage()
    // and m_configured keeps its value.
    try {
        m_sa->simulate();
        m_configured = true;
    } catch (const std::exception &e) {
        _errorMessage = QString::fromUtf8(e.what());
    }
}

void Instrument::addDefaultSettings(signalAnalyzer::ProducerConfig &config) const
{
    // The configurations form a chain that ends in null; each gets the setting under channel 0,
    // meaning all channels.
    for (auto *cfg = config.top(); cfg; cfg = signalAnalyzer::ProducerConfig::next(cfg))
        cfg->setState(updateAtScanFinishSetting, signalAnalyzer::SettingState(false), allChannels);
}

bool Instrument::isProgramsOwnSetting(const std::string &name)
{
    return name == updateAtScanFinishSetting;
}

void Instrument::applyProgramsOwnSettings()
{
    // The running engine is updated channel by channel, counting from 1; with no channels nothing
    // is written.
    const int channels = sa().channelCount();
    for (int channel = 1; channel <= channels; ++channel)
        sa().updateSetting(channel, updateAtScanFinishSetting, signalAnalyzer::SettingState(false));
}
