// Reading a hardware scheme into an engine configuration.
#include "engine/instrumentmodel.h"

#include "base/engineaccess.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/ichannel.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"

using namespace signalAnalyzer;

namespace {

// Turns the operator's hardware scheme into the engine's configuration and answers questions about
// the scheme's instruments. loadScheme prefers the stored settings and falls back to the scheme's
// connections when there are none or they can't be read. getConfigFromScheme builds one
// configuration per primary instrument, with the instruments connected to its channels.
InstrumentAddress addressOf(const ModuleDescription &description)
{
    return InstrumentAddress(moduleTypeToString(description.type).toStdString(),
                             description.path.toStdString(), description.position);
}

} // namespace

// The simulator has no hardware, so the answer is false there even if the scheme lists the type.
bool InstrumentModel::haveInstrument(ModuleTypes type) const
{
    if (!m_scheme || isSimulator())
        return false;
    for (const IInstrumentScheme *instrumentScheme : m_scheme->instrumentSchemes()) {
        const IPrimaryInstrument *primary =
            instrumentScheme ? instrumentScheme->primaryInstrument() : nullptr;
        if (primary && primary->description().type == type)
            return true;
    }
    return false;
}

// Sums over all primary instruments: two with 2 and 4 channels give 6. Zero means there is no
// scheme or no channels in it.
int InstrumentModel::schemeChannelCount() const
{
    int channels = 0;
    if (!m_scheme)
        return channels;
    for (const IInstrumentScheme *instrumentScheme : m_scheme->instrumentSchemes()) {
        const IPrimaryInstrument *primary =
            instrumentScheme ? instrumentScheme->primaryInstrument() : nullptr;
        if (primary)
            channels += primary->numChans();
    }
    return channels;
}

// The scheme must not be null. Returns false only when setDeviceConnections fails.
bool InstrumentModel::loadScheme(const SchemeConfiguration *scheme)
{
    m_configName = scheme->configName();
    const bool demo = m_engine->isDemo();
    const VariantHash stored = storedSettingsOf(scheme);
    // Recorded before the first return, so it also holds the empty set of a demo without stored
    // settings.
    m_appliedStored = stored;
    if (demo && stored.isEmpty())
        return true;

    DeviceSettings settings;
    if (!stored.isEmpty() && readDeviceSettings(stored, settings)) {
        m_config = settings.config;
        // Outside demo mode the scheme's own connections win when the hardware changed.
        if (!demo && schemeWasChanged(scheme) && !setDeviceConnections(scheme))
            return false;
        applyDeviceSettings(settings);
        return true;
    }
    return setDeviceConnections(scheme);
}

ProducerConfig InstrumentModel::getConfigFromScheme(const SchemeConfiguration *scheme) const
{
    ProducerConfig result;
    if (!scheme)
        return result;
    runReportingErrors([&] {
        for (const IInstrumentScheme *instrumentScheme : scheme->instrumentSchemes()) {
            const IPrimaryInstrument *primary =
                instrumentScheme ? instrumentScheme->primaryInstrument() : nullptr;
            if (!primary)
                continue;
            InstrumentConfiguration config;
            // Address 0 is the primary instrument itself, so channel i takes address i + 1. An
            // unconnected channel leaves its number unused: with channel 1 empty, channel 2 still
            // gets 3.
            config.setAddress(addressOf(primary->description()), 0);
            for (int i = 0; i < primary->numChans(); ++i) {
                const IChannel *channel = primary->connectedChannel(i);
                if (!channel)
                    continue;
                for (const IInstrument *instrument : channel->chanInstruments()) {
                    // Placeholders, and instruments that report no connection to this channel, get
                    // no address.
                    if (!instrument || instrument->isPlaceholder() ||
                        instrument->connectedChanNum(channel) < 0)
                        continue;
                    config.setAddress(addressOf(instrument->description()), i + 1);
                }
            }
            result.add(config);
        }
    });
    return result;
}
