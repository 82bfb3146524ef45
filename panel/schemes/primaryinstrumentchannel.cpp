/*
 * Keeps the instruments that stand on one channel of a primary instrument and fills the required
 * roles with placeholders. Connecting and disconnecting touch three places in a fixed order: the
 * tile in the channel's frame, the connection held by the instrument, and then the list
 * m_instruments. Replacing is a disconnect followed by a connect, after checks that change
 * nothing. Loading does not create instruments; it matches saved entries by role to those already
 * connected, so these must be in place first.
 */
#include "schemes/primaryinstrumentchannel.h"

#include "base/serializationlog.h"
#include "base/storedenum.h"
#include "schemes/instrumentfactory.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/primaryinstrumentchannelwidget.h"

#include <algorithm>

#include <logger.h>

namespace {
// Stored format of the channel. instrumentTypeKey must equal the key under which an instrument
// saves its role, because deserializeInstruments() looks inside the instrument's entry;
// initPlaceholder() also passes the role to the factory under it.
const QString instrumentsKey = QStringLiteral("ChannelInstruments");
const QString chanNumberKey = QStringLiteral("ChanNumber");
const QString instrumentTypeKey = QStringLiteral("InstrumentType");
} // namespace

// The required list decides which placeholders init() creates and which roles can be looked up or
// loaded. A role may be listed more than once, in which case that many instruments of it are
// expected.
PrimaryInstrumentChannel::PrimaryInstrumentChannel(int chanNum, int id, QObject *parent)
    : IChannel(chanNum, id, parent)
{
    m_requiredTypes.append(InstrumentType::FrequencyTransfer);
}

// Null until a frame is set, and null again once the frame is destroyed elsewhere, because
// m_widget is a QPointer.
PrimaryInstrumentChannelWidget *PrimaryInstrumentChannel::channelWidget()
{
    return m_widget;
}

// Null is accepted and detaches the frame; a widget of another type is refused and the previous
// frame stays. Tiles of instruments connected earlier are not added to the new frame here.
bool PrimaryInstrumentChannel::setChannelWidget(QWidget *widget)
{
    if (!widget) {
        Logger::instance().info(QStringLiteral("Setting PrimaryInstrChannel's widget to nullptr"),
                                LOGGER_LOCATION);
        m_widget = nullptr;
        return true;
    }
    auto *frame = qobject_cast<PrimaryInstrumentChannelWidget *>(widget);
    if (!frame) {
        Logger::instance().critical(QStringLiteral("ChanWidget type is unknown!"), LOGGER_LOCATION);
        return false;
    }
    m_widget = frame;
    return true;
}

// Asks the instrument for its connection and does not consult m_instruments, so it answers
// correctly only while the instrument's own record is up to date.
bool PrimaryInstrumentChannel::checkInstrumentConnectedToChan(IInstrument *instr) const
{
    return instr && instr->connectedChanNum(this) >= 0;
}

// Compares how many instruments of the role are connected with how often the role is required.
// Required once and none connected gives 0 < 1, so true; one connected gives 1 < 1, so false. A
// surplus is logged and also gives false, as does a role that is not required.
bool PrimaryInstrumentChannel::checkPlaceholderNeededForType(InstrumentType type) const
{
    if (!m_requiredTypes.contains(type)) {
        Logger::instance().warning(
            QStringLiteral("Type: %1 - ain't in the requiredTypes list!").arg(instrumentTypeToString(type)),
            LOGGER_LOCATION);
        return false;
    }
    const int found =
        static_cast<int>(std::count_if(m_instruments.cbegin(), m_instruments.cend(),
                                       [type](const IInstrument *i) { return i && i->instrType() == type; }));
    const int required = m_requiredTypes.count(type);
    if (found > required) {
        Logger::instance().critical(QStringLiteral("Type: %1 - was found in instrument list %2 times but in "
                                                   "the required list it appears only %3 times!")
                                        .arg(instrumentTypeToString(type))
                                        .arg(found)
                                        .arg(required),
                                    LOGGER_LOCATION);
        return false;
    }
    return found < required;
}

// Calling it again adds nothing for roles already filled, because initPlaceholder() checks first.
// A role listed twice gets two placeholders: the first pass sees 0 of 2, the second 1 of 2.
void PrimaryInstrumentChannel::init()
{
    // The loop runs over its own copy, so a change to m_requiredTypes while placeholders are being
    // connected cannot disturb it.
    const QList<InstrumentType> required = m_requiredTypes;
    for (InstrumentType type : required)
        initPlaceholder(type);
}

void PrimaryInstrumentChannel::initPlaceholder(InstrumentType type)
{
    if (!checkPlaceholderNeededForType(type)) {
        Logger::instance().info(
            QStringLiteral("PrimaryInstrumentChannel: %1 - placeholder ain't needed for type: %2 - skipping")
                .arg(toString(), instrumentTypeToString(type)),
            LOGGER_LOCATION);
        return;
    }
    IInstrument *placeholder = InstrumentFactory::create(FactoryInstrumentType::Placeholder,
                                                         {{instrumentTypeKey, static_cast<int>(type)}});
    // For an instrument with one channel spareChanNum() gives 0, or -1 if it has none free, which
    // connectInstrumentToChan() then refuses.
    if (placeholder)
        connectInstrumentToChan(placeholder->spareChanNum(), placeholder);
}

// An instrument already in the list is refused, so it cannot appear twice. A negative instrChan is
// caught in appendInstrumentWidget(). An instrument without a tile can still be connected, because
// a missing tile counts as success there.
bool PrimaryInstrumentChannel::connectInstrumentToChan(int instrChan, IInstrument *instr)
{
    if (!instr) {
        Logger::instance().critical(QStringLiteral("instr is nullptr!!!"), LOGGER_LOCATION);
        return false;
    }
    if (m_instruments.contains(instr)) {
        Logger::instance().critical(QStringLiteral("PrimaryInstrumentChannel: %1 already contains instr: %2!")
                                        .arg(toString(), instr->toString()),
                                    LOGGER_LOCATION);
        return false;
    }
    if (!appendInstrumentWidget(instr, instrChan)) {
        Logger::instance().critical(
            QStringLiteral("Not managed to append widget of instr: %1 to primaryInstr's chan widget")
                .arg(instr->toString()),
            LOGGER_LOCATION);
        return false;
    }
    if (!instr->connectToChannel(instrChan, this)) {
        Logger::instance().critical(QStringLiteral("Not managed to connect instr: %1 to instrChan: %2")
                                        .arg(instr->toString())
                                        .arg(instrChan),
                                    LOGGER_LOCATION);
        return false;
    }
    // Listed only after the instrument accepted the connection, since role look-ups and saving
    // take the list as the set of connected instruments.
    m_instruments.append(instr);
    // Placeholders merely fill empty roles, so putting one on the channel does not mark it as
    // changed.
    if (!instr->isPlaceholder())
        setChanged(true);
    return true;
}

// Takes the instrument off without deleting it; the pointer stays valid for the caller, and
// replaceInstrument() relies on this to hand it back.
bool PrimaryInstrumentChannel::disconnectInstrument(IInstrument *instr)
{
    if (!instr) {
        Logger::instance().critical(QStringLiteral("instr is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    if (!checkInstrumentConnectedToChan(instr)) {
        Logger::instance().warning(
            QStringLiteral("Instr: %1 - ain't connected to chan: %2").arg(instr->toString(), toString()),
            LOGGER_LOCATION);
        return false;
    }
    // Must be read before disconnectChannel(), after which the instrument can no longer tell its
    // channel number. The tile is found through this number as well, so its removal comes before
    // the disconnect.
    const int instrChan = instr->connectedChanNum(this);
    if (!removeInstrumentWidget(instr, instrChan)) {
        Logger::instance().critical(
            QStringLiteral("Not managed to remove widget of instr: %1 from primaryInstr's chan widget")
                .arg(instr->toString()),
            LOGGER_LOCATION);
        return false;
    }
    if (!instr->disconnectChannel(instrChan)) {
        Logger::instance().critical(
            QStringLiteral("Not managed to properly disconnect instr: %1 from chan: %2")
                .arg(instr->toString(), toString()),
            LOGGER_LOCATION);
        return false;
    }
    m_instruments.removeAll(instr);
    if (!instr->isPlaceholder())
        setChanged(true);
    return true;
}

// Returns the instrument that was taken off, so that the caller can decide what becomes of it, or
// null on failure. The checks come before the first change, so a refusal by one of them leaves the
// channel as it was.
IInstrument *PrimaryInstrumentChannel::replaceInstrument(IInstrument *replacing, IInstrument *replaced,
                                                         int chanToConnect)
{
    if (!replacing) {
        Logger::instance().critical(QStringLiteral("Replacing instr is nullptr!"), LOGGER_LOCATION);
        return nullptr;
    }
    if (!replaced) {
        Logger::instance().critical(QStringLiteral("Replaced instr is nullptr!"), LOGGER_LOCATION);
        return nullptr;
    }
    if (replacing->isPrimary()) {
        Logger::instance().critical(QStringLiteral("Primary instr: %1 - can't be connected to chan: %2")
                                        .arg(replacing->toString(), toString()),
                                    LOGGER_LOCATION);
        return nullptr;
    }
    if (!checkInstrumentConnectedToChan(replaced)) {
        Logger::instance().critical(
            QStringLiteral("Instr: %1 - not connected to the chan: %2").arg(replaced->toString(), toString()),
            LOGGER_LOCATION);
        return nullptr;
    }
    if (!disconnectInstrument(replaced)) {
        Logger::instance().critical(QStringLiteral("Couldn't disconnect replacedInstr: %1 from chan: %2")
                                        .arg(replaced->toString(), toString()),
                                    LOGGER_LOCATION);
        return nullptr;
    }
    // A negative number means "pick a free one". If the replacing instrument has two channels and
    // 0 is in use, 1 is taken.
    if (chanToConnect < 0)
        chanToConnect = replacing->spareChanNum();
    if (!connectInstrumentToChan(chanToConnect, replacing)) {
        Logger::instance().critical(
            QStringLiteral("Couldn't connect replacingInstr: %1 to chan: %2 with chanToConnect: %3")
                .arg(replacing->toString(), toString())
                .arg(chanToConnect),
            LOGGER_LOCATION);
        return nullptr;
    }
    // Swapping one placeholder for another is the single case that leaves the changed flag alone.
    if (!(replacing->isPlaceholder() && replaced->isPlaceholder()))
        setChanged(true);
    return replaced;
}

// Forgets the list without disconnecting or deleting the instruments and without touching their
// tiles.
void PrimaryInstrumentChannel::clearInstruments()
{
    m_instruments.clear();
}

// Returns the instrument of this role that was connected first. A role that is not required is
// logged and gives null; a required role with nobody on it gives null silently.
IInstrument *PrimaryInstrumentChannel::getConnectedInstrumentForType(InstrumentType type)
{
    if (!m_requiredTypes.contains(type)) {
        Logger::instance().warning(
            QStringLiteral("Type: %1 - ain't in the requiredTypes list!").arg(instrumentTypeToString(type)),
            LOGGER_LOCATION);
        return nullptr;
    }
    for (IInstrument *instr : qAsConst(m_instruments))
        if (instr && instr->instrType() == type)
            return instr;
    return nullptr;
}

bool PrimaryInstrumentChannel::appendInstrumentWidget(IInstrument *instr, int instrChan)
{
    return changeInstrumentWidget(instr, instrChan, TileChange::Append);
}

bool PrimaryInstrumentChannel::removeInstrumentWidget(IInstrument *instr, int instrChan)
{
    return changeInstrumentWidget(instr, instrChan, TileChange::Remove);
}

bool PrimaryInstrumentChannel::changeInstrumentWidget(IInstrument *instr, int instrChan, TileChange change)
{
    const bool append = change == TileChange::Append;
    // Also stops the -1 that spareChanNum() gives for an instrument without a free channel.
    if (instrChan < 0) {
        Logger::instance().critical(QStringLiteral("Instr: %1 - ain't connected to primaryInstr's chan: %2")
                                        .arg(instr->toString(), toString()),
                                    LOGGER_LOCATION);
        return false;
    }
    QWidget *tile = instr->instrWidget(instrChan);
    // Having no tile is a success, so an instrument can be connected or disconnected before its
    // widgets are built. setupInstrumentWidgets() sets the scheme id on a tile made later.
    if (!tile) {
        Logger::instance().info(
            QStringLiteral("Instr: %1 - doesn't have a widget for chanNum: %2 - nothing to %3 chan: %4")
                .arg(instr->toString())
                .arg(instrChan)
                .arg(append ? QStringLiteral("append to") : QStringLiteral("remove from"))
                .arg(toString()),
            LOGGER_LOCATION);
        return true;
    }
    // On the channel the tile carries the channel's scheme id; taken off, it goes back to -1. A
    // widget of another type is not stamped but is still added or removed below.
    if (auto *placeholderTile = qobject_cast<InstrumentPlaceholderWidget *>(tile))
        placeholderTile->setSchemeId(append ? m_schemeId : -1);
    else
        Logger::instance().warning(
            QStringLiteral("Instr's widget has an unknown type for instr: %1").arg(instr->toString()),
            LOGGER_LOCATION);
    // Without a frame the tile is stamped but not shown, and the call succeeds, so connecting does
    // not depend on the frame being set first.
    if (!m_widget) {
        Logger::instance().info(
            QStringLiteral(
                "PrimaryInstr's chan: %1 - ain't have a widget set yet, skipping %2 of widget for instr: %3")
                .arg(toString(), append ? QStringLiteral("append") : QStringLiteral("removal"),
                     instr->toString()),
            LOGGER_LOCATION);
    } else if (append) {
        m_widget->appendInstrumentWidget(tile);
    } else {
        m_widget->removeChannelWidget(tile);
    }
    return true;
}

// Instruments that return no data are left out. If none is left, the whole result is empty,
// without the channel number, so a channel holding nothing to save leaves no entry of its own
// content.
QHash<QString, QVariant> PrimaryInstrumentChannel::serialize() const
{
    QHash<QString, QVariant> instruments;
    for (const IInstrument *instr : m_instruments) {
        if (!instr)
            continue;
        const QHash<QString, QVariant> data = instr->serialize();
        // The name serves as a label in the stored data; on loading, entries are matched by the
        // role inside them, and the name affects just their order and the log.
        if (!data.isEmpty())
            instruments.insert(instr->toString(), data);
    }
    if (instruments.isEmpty())
        return {};
    return {{instrumentsKey, instruments}, {chanNumberKey, m_chanNum}};
}

// An unknown key is reported but does not fail the load.
bool PrimaryInstrumentChannel::deserializeValue(const QString &key, const QVariant &value)
{
    if (key == instrumentsKey)
        return deserializeInstruments(value);
    if (key == chanNumberKey) {
        bool ok = false;
        setChanNumber(value.toInt(&ok));
        return ok;
    }
    warnUnknownValueName(*this, key, LOGGER_LOCATION);
    return true;
}

// Fills instruments that are already connected, so the required roles must have been set up
// before. Stops at the first bad entry, and entries read before it stay applied. A value that is
// not a hash reads as empty and succeeds without doing anything.
bool PrimaryInstrumentChannel::deserializeInstruments(const QVariant &value)
{
    const QHash<QString, QVariant> entries = value.toHash();
    // Sorted, so that two entries of one type land the same way on every run.
    QStringList keys = entries.keys();
    // Two entries of one role both go to the first instrument of that role, the second read over
    // the first, so the order decides which values remain.
    std::sort(keys.begin(), keys.end());
    for (const QString &key : qAsConst(keys)) {
        const QHash<QString, QVariant> entry = entries.value(key).toHash();
        const auto type = enumKeptAsReadFromStored<InstrumentType>(entry.value(instrumentTypeKey));
        // A missing role gives no value and ends here. A number outside the known roles passes
        // this test but is not in m_requiredTypes, so the look-up below returns null and the load
        // fails there.
        if (!type || *type == InstrumentType::Unknown) {
            // The entry cannot be matched to any instrument, so the channel is not what was saved.
            Logger::instance().critical(
                QStringLiteral("%1 - has no InstrumentType field or it's invalid!").arg(key),
                LOGGER_LOCATION);
            return false;
        }
        IInstrument *instr = getConnectedInstrumentForType(*type);
        if (!instr) {
            Logger::instance().critical(
                QStringLiteral("Connected instrument not found for type: %1").arg(static_cast<int>(*type)),
                LOGGER_LOCATION);
            return false;
        }
        Logger::instance().info(
            QStringLiteral("Deserializing chan: %1; instr - %2").arg(toString(), instr->toString()),
            LOGGER_LOCATION);
        if (!instr->deserialize(entry)) {
            Logger::instance().critical(
                QStringLiteral("Not managed to deserialize connectedInstr: %1").arg(instr->toString()),
                LOGGER_LOCATION);
            return false;
        }
        Logger::instance().info(
            QStringLiteral("Deserialized chan: %1 instr - %2").arg(toString(), instr->toString()),
            LOGGER_LOCATION);
    }
    return true;
}

QString PrimaryInstrumentChannel::serializableObjectName() const
{
    return toString();
}

QString PrimaryInstrumentChannel::serializableClassName() const
{
    return QStringLiteral("PrimaryInstrumentChannel");
}
