/*
 * Sets up a digitizer as a real primary instrument with two numbered channels. Construction stores
 * the description and names, detects the role and creates the channels; initChannels() is a
 * separate, later step that needs those channels to exist.
 */
#include "schemes/oscinstrument.h"

#include "schemes/ichannel.h"

#include <logger.h>

OSCInstrument::OSCInstrument(const ModuleDescription &description, int id, QObject *parent)
    : PrimaryPlaceholderInstrument(id, parent)
{
    m_description = description;
    m_displayName = moduleTypeToDisplayString(description.type);
    m_instrName = m_displayName;
    // The qualified calls state that this class's own versions run: during construction, an
    // override in a derived class would not be reached anyway.
    OSCInstrument::detectType();
    OSCInstrument::createChannels();
}

bool OSCInstrument::isPlaceholder() const
{
    return false;
}

void OSCInstrument::detectType()
{
    detectPrimaryRole({ModuleTypes::VSC9, ModuleTypes::VSC8, ModuleTypes::VSA3, ModuleTypes::VSA4});
}

void OSCInstrument::createChannels()
{
    if (m_connectedChans.size() == chanCount) {
        Logger::instance().info(
            QStringLiteral("Connected chans ain't empty for instr: %1 - skipping new chans creation")
                .arg(toString()),
            LOGGER_LOCATION);
        return;
    }
    // Fills only the gaps, so existing channels are kept: with just channel 1 present, the size is
    // 1, channel 0 is created and channel 1 is skipped.
    for (int chanNum = 0; chanNum < chanCount; ++chanNum) {
        if (IChannel *existing = m_connectedChans.value(chanNum, nullptr)) {
            Logger::instance().info(
                QStringLiteral("ConnectedChanNum: %1 - already exists, skipping empty chan creation")
                    .arg(existing->toString()),
                LOGGER_LOCATION);
            continue;
        }
        // Placeholders come when the channel is shown (init), not here.
        createChannel(chanNum);
    }
}

void OSCInstrument::initChannels()
{
    // A missing channel is logged and passed over, so the other one is still initialised.
    for (int chanNum = 0; chanNum < chanCount; ++chanNum) {
        IChannel *chan = m_connectedChans.value(chanNum, nullptr);
        if (!chan) {
            Logger::instance().critical(
                QStringLiteral("Chan: %1 is missing for instr: %2 - skipping its init")
                    .arg(chanNum)
                    .arg(toString()),
                LOGGER_LOCATION);
            continue;
        }
        chan->init();
    }
}
