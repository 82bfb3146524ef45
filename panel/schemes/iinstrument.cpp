/*
 * Implements the behaviour shared by instruments: the names of their roles, the map from
 * instrument channel to IChannel, and the placement record that follows it. Connecting and
 * disconnecting update the map and raise the changed flag; for real modules they also update the
 * record, while placeholders keep theirs. Other methods answer from that state, for instance
 * whether a channel is spare or which number a given IChannel has. Channel numbers are checked
 * against numChans(), which derived classes supply.
 */
#include "schemes/iinstrument.h"

#include "schemes/ichannel.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/iprimaryinstrument.h"

#include <logger.h>

namespace {

struct InstrumentTypeNames
{
    const char *name;
    const char *displayName;
};

// Indexed by the InstrumentType value.
const InstrumentTypeNames instrumentTypeNames[] = {
    {"Unknown", QT_TRANSLATE_NOOP("QObject", "Unknown instrument type")},
    {"Primary", QT_TRANSLATE_NOOP("QObject", "Primary")},
    {"Frequency transfer", QT_TRANSLATE_NOOP("QObject", "Frequency transfer")},
    {"Reference frequency source", QT_TRANSLATE_NOOP("QObject", "Reference frequency source")},
    {"Attenuation", QT_TRANSLATE_NOOP("QObject", "Attenuation")},
    {"InstrSchemeCreator", QT_TRANSLATE_NOOP("QObject", "Instrument scheme creator")},
};

// Null for a value outside the table, which a cast from int can produce: with six entries, 5 is
// the last valid index and 6 gives null. Both string functions turn that null into an empty
// string.
const InstrumentTypeNames *namesOf(InstrumentType type)
{
    const int index = static_cast<int>(type);
    const int count = static_cast<int>(sizeof(instrumentTypeNames) / sizeof(instrumentTypeNames[0]));
    return index >= 0 && index < count ? &instrumentTypeNames[index] : nullptr;
}

} // namespace

QString instrumentTypeToString(InstrumentType type)
{
    const InstrumentTypeNames *names = namesOf(type);
    return names ? QString::fromLatin1(names->name) : QString();
}

QString instrumentTypeToDisplayString(InstrumentType type)
{
    const InstrumentTypeNames *names = namesOf(type);
    return names ? QObject::tr(names->displayName) : QString();
}

IInstrument::IInstrument(int id, QObject *parent) : QObject(parent), m_instrId(id) {}

IInstrument::~IInstrument() = default;

bool IInstrument::checkInstrChan(int chan) const
{
    if (chan >= 0 && chan < numChans())
        return true;
    Logger::instance().critical(
        QStringLiteral("%1 - doesn't have chan with num: %2").arg(toString()).arg(chan), LOGGER_LOCATION);
    return false;
}

bool IInstrument::isChanged() const
{
    return m_changed;
}

void IInstrument::setChanged(bool changed)
{
    m_changed = changed;
}

// A real module is never spare by this rule, even with no connections; hasSpareChannels() answers
// that question for it.
bool IInstrument::isSpare() const
{
    return isPlaceholder() && m_connectedChans.isEmpty();
}

bool IInstrument::isPrimary() const
{
    return m_instrType == InstrumentType::Primary;
}

bool IInstrument::isPlaceableOnScheme() const
{
    return !isPlaceholder() && hasSpareChannels();
}

bool IInstrument::isSaveable() const
{
    return !m_description.path.isEmpty();
}

bool IInstrument::connectToChannel(int chan, IChannel *channel)
{
    // A null channel is handled before the range check, since disconnectChannel() makes the same
    // check itself.
    if (!channel)
        return disconnectChannel(chan);
    if (!checkInstrChan(chan))
        return false;
    // An entry already stored under this number is overwritten, and the channel that was there
    // gets no notice from here.
    m_connectedChans.insert(chan, channel);
    setChanged(true);
    // Placeholders keep the record they were restored with; only real modules write one.
    if (isPlaceholder())
        return true;
    // The record needs the primary's description, so it is written only when the channel knows its
    // primary. Instrument channel 1 on primary channel 3 is stored under key 1 as (1, 3,
    // description). Without a primary the connection still stands and the result is still true.
    if (IPrimaryInstrument *primary = channel->primaryInstr())
        m_placementData.setChan(chan, ChanPlacementData(chan, channel->chanNumber(), primary->description()));
    else
        Logger::instance().warning(
            QStringLiteral("PrimaryInstr ain't set for chan: %1").arg(channel->toString()), LOGGER_LOCATION);
    return true;
}

int IInstrument::connectedChanNum(const IChannel *channel) const
{
    if (!channel) {
        Logger::instance().critical(QStringLiteral("Chan is nullptr!"), LOGGER_LOCATION);
        return -2;
    }
    // The map is keyed by instrument channel, so finding a channel means a search by value. Keys
    // come in ascending order, so the lowest number wins if a channel occurs twice.
    for (auto it = m_connectedChans.cbegin(); it != m_connectedChans.cend(); ++it)
        if (it.value() == channel)
            return it.key();
    Logger::instance().warning(
        QStringLiteral("Connected chanNum not found for chan: %1").arg(channel->toString()), LOGGER_LOCATION);
    return -3;
}

bool IInstrument::disconnectChannel(int chan)
{
    if (!checkInstrChan(chan))
        return false;
    if (!isPlaceholder())
        m_placementData.removeChan(chan);
    // Reached for any number in range, connected or not: the flag is raised and the result is true
    // in both cases. False means only that the number was out of range.
    setChanged(true);
    if (m_connectedChans.remove(chan) > 0)
        Logger::instance().info(
            QStringLiteral("Disconnected instrumentChanNum: %1 for instr: %2").arg(chan).arg(toString()),
            LOGGER_LOCATION);
    else
        Logger::instance().info(
            QStringLiteral(
                "Couldn't disconnect instrumentChanNum: %1 for instr: %2 - this chan ain't connected!")
                .arg(chan)
                .arg(toString()),
            LOGGER_LOCATION);
    return true;
}

// With a record naming channels 0 and 2, a placeholder asked for channel 2 answers with what is
// stored under key 0, while a real module answers with key 2. Null means nothing is connected.
IChannel *IInstrument::connectedChannel(int chan) const
{
    // A placeholder has one instrument channel and stands for every channel its restored
    // record names.
    if (isPlaceholder() && m_placementData.chans().contains(chan))
        return m_connectedChans.value(0, nullptr);
    return m_connectedChans.value(chan, nullptr);
}

bool IInstrument::hasSpareChannels() const
{
    return m_connectedChans.size() < numChans();
}

QString IInstrument::toString() const
{
    return QStringLiteral("Instrument (instrId: %1, name: %2, displayName: %3, description: %4, "
                          "placementData: %5, numChans: %6, isPlaceholder: %7, isSaveable: %8)")
        .arg(m_instrId)
        .arg(m_instrName, m_displayName, m_description.toString(), m_placementData.toString())
        .arg(numChans())
        .arg(isPlaceholder() ? 1 : 0)
        .arg(isSaveable() ? 1 : 0);
}

InstrumentSelectionData IInstrument::getInstrSelectionData(int chan)
{
    auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(instrWidget(chan));
    if (!tile) {
        Logger::instance().critical(
            QStringLiteral("InstrWidget is nullptr or has an unknown type for instrument: %1")
                .arg(toString()),
            LOGGER_LOCATION);
        return InstrumentSelectionData();
    }
    // The scheme id is read from the tile, as the instrument keeps none here; the last argument is
    // a fixed -1.
    return InstrumentSelectionData(m_instrId, tile->schemeId(), -1);
}
