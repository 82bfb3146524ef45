/*
 * Implements a non-primary instrument with one channel that stands on a primary instrument's
 * channel and is shown there as a tile. Setup walks the channel numbers, refreshes a tile that is
 * already there or has the widget factory build one, and stores it in m_widgets, from which later
 * look-ups find it by the channel the tile itself reports. The channel count and the placeholder
 * flag are virtual, so a derived module changes the range checks, address and icon used here by
 * overriding them. Saving and loading go through one set of keys and hand the description and
 * placement to their own serializers.
 */
#include "schemes/placeholderinstrument.h"

#include "base/iconprovider.h"
#include "base/storedenum.h"
#include "schemes/ichannel.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/instrumentwidgetfactory.h"

#include <logger.h>

namespace {
// These strings are the stored format, written by serialize() and matched by deserializeValue().
// "InstrumentType" is also read by PrimaryInstrumentChannel to pair a saved entry with a connected
// instrument, so changing it here alone would make that pairing fail.
const QString descriptionKey = QStringLiteral("ModuleDescription");
const QString typeKey = QStringLiteral("InstrumentType");
const QString nameKey = QStringLiteral("InstrumentName");
const QString placementKey = QStringLiteral("InstrumentPlacementData");
} // namespace

// The role goes in through setInstrumentType() so that the display name, which becomes the tile
// title, is set along with it.
PlaceholderInstrument::PlaceholderInstrument(const QString &name, InstrumentType type,
                                             const ModuleDescription &description, int id, QObject *parent)
    : IInstrument(id, parent)
{
    m_description = description;
    m_instrName = name;
    setInstrumentType(type);
}

// Leaves description, name and role as the base class set them; a derived module has to fill them
// in itself.
PlaceholderInstrument::PlaceholderInstrument(int id, QObject *parent) : IInstrument(id, parent) {}

void PlaceholderInstrument::setInstrumentType(InstrumentType type)
{
    m_instrType = type;
    m_displayName = instrumentTypeToDisplayString(type);
}

// Reads m_description.type, so the description must be filled in before the call. The channel
// count is just returned, not stored: with chans 2 an accepted module gets 2 back and a refused
// one gets 1.
int PlaceholderInstrument::detectRole(const QList<ModuleTypes> &accepted, InstrumentType type, int chans)
{
    if (accepted.contains(m_description.type)) {
        m_instrType = type;
        return chans;
    }
    m_instrType = InstrumentType::Unknown;
    Logger::instance().critical(QStringLiteral("%1 - Module type is unknown or wrong!").arg(toString()),
                                LOGGER_LOCATION);
    return 1;
}

// Upper bound for the channel checks and loops of this class. With 1, the sole valid channel
// number is 0; an override returning 2 would admit 0 and 1 and have setupInstrumentWidgets() make
// two tiles.
int PlaceholderInstrument::numChans() const
{
    return 1;
}

// Besides the address and icon chosen here, PrimaryInstrumentChannel uses this to decide whether
// connecting or disconnecting the instrument marks the channel as changed.
bool PlaceholderInstrument::isPlaceholder() const
{
    return true;
}

// PrimaryInstrumentChannel::replaceInstrument() refuses a replacing instrument that answers true
// here.
bool PlaceholderInstrument::isPrimary() const
{
    return false;
}

// A channel out of range is logged as critical, while a valid channel without a tile is merely an
// info message from getWidgetForChan(). Both give null.
QWidget *PlaceholderInstrument::instrWidget(int chan)
{
    if (chan < 0 || chan >= numChans()) {
        Logger::instance().critical(QStringLiteral("%1 - doesn't have chan: %2").arg(toString()).arg(chan),
                                    LOGGER_LOCATION);
        return nullptr;
    }
    return getWidgetForChan(chan);
}

// Returns the first live tile whose own instrumentChan() equals chan, so the position in the list
// matters only between tiles of the same channel. Entries whose tile was destroyed read as null
// and are passed over.
InstrumentPlaceholderWidget *PlaceholderInstrument::getWidgetForChan(int chan) const
{
    for (const QPointer<InstrumentPlaceholderWidget> &tile : m_widgets)
        if (tile && tile->instrumentChan() == chan)
            return tile;
    // Logged as info because this is the normal path during setup, when setupInstrumentWidgets()
    // and setWidget() ask for a tile that does not exist yet.
    Logger::instance().info(QStringLiteral("Couldn't find instrumentWidget for instr: %1 and chanNum: %2")
                                .arg(toString())
                                .arg(chan),
                            LOGGER_LOCATION);
    return nullptr;
}

bool PlaceholderInstrument::setInstrWidget(QWidget *widget, int chan)
{
    auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(widget);
    if (!tile) {
        // Null included: the tile list never holds an empty entry.
        Logger::instance().critical(QStringLiteral("Widget has an unknown type for chan: %1").arg(chan),
                                    LOGGER_LOCATION);
        return false;
    }
    return setWidget(tile, chan);
}

// chan serves for the range check and for choosing the position; look-ups go by the tile's
// instrumentChan(), so the two have to agree. If the current tile is at index 1, the new one takes
// index 1 and the old one moves to 2. Without a current tile the new one goes to the front.
bool PlaceholderInstrument::setWidget(InstrumentPlaceholderWidget *tile, int chan)
{
    if (chan < 0 || chan >= numChans()) {
        Logger::instance().critical(QStringLiteral("%1 - doesn't have chan: %2").arg(toString()).arg(chan),
                                    LOGGER_LOCATION);
        return false;
    }
    // In front of the current tile of chan, so that later look-ups find the new one first.
    int position = 0;
    if (InstrumentPlaceholderWidget *current = getWidgetForChan(chan))
        position = m_widgets.indexOf(current);
    m_widgets.insert(position, tile);
    return true;
}

// Gives -1 both for a channel out of range and for a channel without a tile.
int PlaceholderInstrument::getChanWidgetId(int chan)
{
    auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(instrWidget(chan));
    return tile ? tile->widgetId() : -1;
}

// Lowest channel number not yet connected, or -1 when none is free. With two channels and 0 taken
// the answer is 1. PrimaryInstrumentChannel refuses to connect on -1, so callers there can pass
// the result straight on.
int PlaceholderInstrument::spareChanNum() const
{
    if (!hasSpareChannels())
        return -1;
    for (int chan = 0; chan < numChans(); ++chan)
        if (!m_connectedChans.contains(chan))
            return chan;
    return -1;
}

QString PlaceholderInstrument::instrumentAddress(int chan) const
{
    if (!isPlaceholder())
        return m_description.path;
    const IChannel *channel = connectedChannel(chan);
    // Channel numbers are stored from 0 and shown from 1: number 1 reads "channel 2". An
    // instrument that is not connected yet shows channel 1.
    return tr("instrument connected to channel %1").arg(channel ? channel->chanNumber() + 1 : 1);
}

// Can be called again: channels that have a tile get their id, title and address refreshed, and
// just the missing tiles are built. On failure it stops at once, and tiles of earlier channels
// stay.
bool PlaceholderInstrument::setupInstrumentWidgets()
{
    for (int chan = 0; chan < numChans(); ++chan) {
        if (auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(instrWidget(chan))) {
            tile->setInstrumentId(m_instrId);
            tile->setInstrumentTitle(m_displayName);
            tile->setInstrumentAddress(instrumentAddress(chan));
            continue;
        }
        const QString icon =
            isPlaceholder() ? QStringLiteral("placeholder") : moduleIconName(m_description.type);
        const QHash<QString, QVariant> params{
            {QStringLiteral("InstrumentId"), m_instrId},
            {QStringLiteral("InstrumentTitle"), m_displayName},
            {QStringLiteral("InstrumentAddress"), instrumentAddress(chan)},
            {QStringLiteral("IsPrimary"), isPrimary()},
            {QStringLiteral("MaxChans"), numChans()},
            {QStringLiteral("SelectedChannel"), chan},
            {QStringLiteral("IsPlaceholder"), isPlaceholder()},
            {QStringLiteral("IconPath"), IconProvider::instance()->getIconName(icon)}};
        QObject *tile = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentPlaceholder, params);
        // A null result from the factory takes this path too, since setInstrWidget() refuses null.
        if (!setInstrWidget(qobject_cast<QWidget *>(tile), chan)) {
            Logger::instance().critical(
                QStringLiteral("Not managed to set instrWidget for instr: %1 and chanNum: %2")
                    .arg(toString())
                    .arg(chan),
                LOGGER_LOCATION);
            // The factory owns the tiles, so a refused one is given back to it by id instead of
            // being deleted here.
            if (tile)
                InstrumentWidgetFactory::clearWidgetById(
                    InstrumentWidgetFactory::getWidgetId(qobject_cast<QWidget *>(tile)));
            return false;
        }
        // A tile made after the connection must know the scheme of the channel it stands on.
        if (const IChannel *channel = connectedChannel(chan))
            qobject_cast<InstrumentPlaceholderWidget *>(tile)->setSchemeId(channel->schemeId());
    }
    return true;
}

// Swaps the channels behind two channel numbers. With newChan 1 on channel B and oldChan 0 on
// channel A, the result is 1 on A and 0 on B; if newChan was free, A just moves over. A negative
// oldChan means there is nothing to swap from.
void PlaceholderInstrument::changeSelectedChannel(int newChan, int oldChan)
{
    if (oldChan < 0)
        return;
    InstrumentPlaceholderWidget *newTile = getWidgetForChan(newChan);
    InstrumentPlaceholderWidget *oldTile = getWidgetForChan(oldChan);
    if (!newTile || !oldTile) {
        Logger::instance().critical(QStringLiteral("%1 - can't swap chans: tile of new chan missing: %2, "
                                                   "tile of old chan missing: %3")
                                        .arg(toString())
                                        .arg(newTile ? 0 : 1)
                                        .arg(oldTile ? 0 : 1),
                                    LOGGER_LOCATION);
        return;
    }
    // Both pointers are taken before disconnecting, because afterwards the instrument no longer
    // knows which channels stood on these numbers.
    IChannel *newChannel = connectedChannel(newChan);
    IChannel *oldChannel = connectedChannel(oldChan);
    if (!oldChannel) {
        Logger::instance().critical(
            QStringLiteral("OldChannel is nullptr for chanNum: %1 of instr: %2").arg(oldChan).arg(toString()),
            LOGGER_LOCATION);
        return;
    }
    if (!disconnectChannel(oldChan)) {
        Logger::instance().critical(
            QStringLiteral("Instr: %1 - couldn't disconnect instrWidget: %2 from oldChanNum: %3")
                .arg(toString(), oldTile->toString())
                .arg(oldChan),
            LOGGER_LOCATION);
        return;
    }
    // Failure is only a warning here, since newChan may well have been free; the move of
    // oldChannel still goes ahead.
    if (!disconnectChannel(newChan))
        Logger::instance().warning(
            QStringLiteral(
                "Instr: %1 - couldn't disconnect instrWidget: %2 from newChanNum: %3 - it ain't connected??")
                .arg(toString(), newTile->toString())
                .arg(newChan),
            LOGGER_LOCATION);
    setChanged(true);
    if (!connectToChannel(newChan, oldChannel))
        Logger::instance().critical(
            QStringLiteral("Couldn't reconnect newChanNum: %1 to oldChannel: %2 for instr: %3")
                .arg(newChan)
                .arg(oldChannel->toString(), toString()),
            LOGGER_LOCATION);
    if (newChannel && !connectToChannel(oldChan, newChannel))
        Logger::instance().critical(
            QStringLiteral("Couldn't reconnect oldChanNum: %1 to newChannel: %2 for instr: %3")
                .arg(oldChan)
                .arg(newChannel->toString(), toString()),
            LOGGER_LOCATION);
    newTile->setChannel(oldChan);
}

// Nothing to detect: the role comes from the constructor, setInstrumentType() or the stored value.
void PlaceholderInstrument::detectType() {}

// An empty result tells the channel to leave this instrument out of its own data. The role is
// stored as its number, so renumbering InstrumentType would change the meaning of saved schemes.
QHash<QString, QVariant> PlaceholderInstrument::serialize() const
{
    if (!isSaveable())
        return {};
    return {{descriptionKey, m_description.serialize()},
            {typeKey, static_cast<int>(m_instrType)},
            {nameKey, m_instrName},
            {placementKey, m_placementData.serialize()}};
}

// Handles one stored value per call. A key that matches none of the four is ignored and still
// counts as success.
bool PlaceholderInstrument::deserializeValue(const QString &key, const QVariant &value)
{
    bool ok = true;
    if (key == descriptionKey) {
        ok = m_description.deserialize(value.toHash());
    } else if (key == typeKey) {
        // A role outside the table stays as read; a value that reads as no int is no role.
        const auto type = enumKeptAsReadFromStored<InstrumentType>(value);
        m_instrType = type.value_or(InstrumentType::Unknown);
        ok = type.has_value();
    } else if (key == nameKey) {
        m_instrName = value.toString();
    } else if (key == placementKey) {
        ok = m_placementData.deserialize(value.toHash());
    }
    // Reading stored data is not an edit, so the changed flag is cleared after each value.
    setChanged(false);
    return ok;
}

QString PlaceholderInstrument::serializableObjectName() const
{
    return toString();
}

QString PlaceholderInstrument::serializableClassName() const
{
    return QStringLiteral("PlaceholderInstrument");
}
