/*
 * Stands in for the primary instrument of a scheme and saves and rebuilds it together with its
 * channels. The channels sit in one table keyed by channel number: createChannel fills it,
 * serialize walks it, clearChannels empties it, and a restore reuses what it finds there. Saved
 * values arrive key by key in deserializeValue; channel data goes on to deserializeChannels, which
 * prepares a channel before reading into it and afterwards fills the gaps. The tile is separate
 * from all this, and its methods ignore the channel number passed to them.
 */
#include "schemes/primaryplaceholderinstrument.h"

#include "base/iconprovider.h"
#include "base/serializationlog.h"
#include "base/storedenum.h"
#include "schemes/ichannel.h"
#include "schemes/instrumentfactory.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/instrumentselector.h"
#include "schemes/instrumentwidgetfactory.h"

#include <algorithm>

#include <logger.h>

namespace {
// Names under which values are stored. serialize writes the first five and the deserialize methods
// look for the same text, so a renamed key no longer finds its value in files already saved.
const QString descriptionKey = QStringLiteral("ModuleDescription");
const QString typeKey = QStringLiteral("InstrumentType");
const QString nameKey = QStringLiteral("InstrumentName");
const QString channelsKey = QStringLiteral("ChannelsData");
const QString numberOfChansKey = QStringLiteral("NumberOfChans");
// Looked up inside the data of a single channel. Nothing here writes it, so it has to match the
// name the channel uses in its own serialize.
const QString chanNumberKey = QStringLiteral("ChanNumber");
} // namespace

PrimaryPlaceholderInstrument::PrimaryPlaceholderInstrument(const ModuleDescription &description, int id,
                                                           QObject *parent)
    : IPrimaryInstrument(description, id, parent)
{
    // A virtual call made here would not reach an override in a derived class, so a derived class
    // has to run its own detection in its own constructor.
    PrimaryPlaceholderInstrument::detectType();
}

// Detects nothing: role and default names stay as the base left them until the derived class sets
// them.
PrimaryPlaceholderInstrument::PrimaryPlaceholderInstrument(int id, QObject *parent)
    : IPrimaryInstrument(id, parent)
{
}

bool PrimaryPlaceholderInstrument::isPlaceholder() const
{
    return true;
}

QWidget *PrimaryPlaceholderInstrument::instrWidget(int)
{
    return m_widget;
}

bool PrimaryPlaceholderInstrument::setInstrWidget(QWidget *widget, int)
{
    // Null is a valid request: it forgets the tile and counts as success. A widget of another
    // class is refused below and the present tile stays.
    if (!widget) {
        Logger::instance().info(QStringLiteral("Setting PrimaryInstr's widget to nullptr"), LOGGER_LOCATION);
        m_widget = nullptr;
        return true;
    }
    auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(widget);
    if (!tile) {
        Logger::instance().critical(QStringLiteral("Widget has an unknown type!"), LOGGER_LOCATION);
        return false;
    }
    m_widget = tile;
    return true;
}

int PrimaryPlaceholderInstrument::getChanWidgetId(int)
{
    // A negative id means there is no tile, the same convention prepareChannelForRestore tests
    // for.
    return m_widget ? m_widget->widgetId() : -1;
}

bool PrimaryPlaceholderInstrument::connectToChannel(int, IChannel *)
{
    return false;
}

int PrimaryPlaceholderInstrument::spareChanNum() const
{
    // Not a channel number: no channel is ever free, in line with connectToChannel, which refuses
    // every request.
    return -1;
}

bool PrimaryPlaceholderInstrument::setupInstrumentWidgets()
{
    if (m_widget) {
        Logger::instance().info(
            QStringLiteral("Instr: %1 - already has a widget - skipping widget creation").arg(toString()),
            LOGGER_LOCATION);
        return true;
    }
    // isPlaceholder is virtual, so a derived class that answers false gets the module's path and
    // the icon of its type instead of the list text.
    const QString address = isPlaceholder() ? tr("primary instrument from list") : m_description.path;
    const QString icon =
        isPlaceholder() ? QStringLiteral("primary_placeholder") : moduleIconName(m_description.type);
    const QHash<QString, QVariant> params{
        {QStringLiteral("InstrumentId"), m_instrId},
        {QStringLiteral("InstrumentTitle"), m_displayName},
        {QStringLiteral("InstrumentAddress"), address},
        {QStringLiteral("IsPrimary"), isPrimary()},
        {QStringLiteral("IsPlaceholder"), isPlaceholder()},
        {QStringLiteral("IconPath"), IconProvider::instance()->getIconName(icon)}};
    QObject *tile = InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentPlaceholder, params);
    if (!setInstrWidget(qobject_cast<QWidget *>(tile), 0)) {
        Logger::instance().critical(
            QStringLiteral("Not managed to set widget for primaryInstr: %1").arg(toString()),
            LOGGER_LOCATION);
        return false;
    }
    // A tile made after the primary joined its scheme must know the scheme too.
    if (m_widget)
        m_widget->setSchemeId(m_schemeId);
    return true;
}

QString PrimaryPlaceholderInstrument::toString() const
{
    return QStringLiteral(
               "PrimaryInstrument (instrId: %1, name: %2, displayName: %3, description: %4, numChans: %5, "
               "isPlaceholder: %6, schemeId: %7, isSaveable: %8)")
        .arg(m_instrId)
        .arg(m_instrName, m_displayName, m_description.toString())
        .arg(numChans())
        .arg(isPlaceholder() ? 1 : 0)
        .arg(m_schemeId)
        .arg(isSaveable() ? 1 : 0);
}

void PrimaryPlaceholderInstrument::detectType()
{
    // The role is set without looking at the module type, unlike in detectPrimaryRole. Names are
    // filled in only where empty, so names already set survive.
    m_instrType = InstrumentType::Primary;
    if (m_displayName.isEmpty())
        m_displayName = instrumentTypeToDisplayString(InstrumentType::Primary);
    if (m_instrName.isEmpty())
        m_instrName = instrumentTypeToString(InstrumentType::Primary);
}

void PrimaryPlaceholderInstrument::detectPrimaryRole(const QList<ModuleTypes> &accepted)
{
    if (accepted.contains(m_description.type)) {
        m_instrType = InstrumentType::Primary;
        return;
    }
    // Nothing is returned, so the caller learns of a refused module type only from the role
    // Unknown and the log.
    m_instrType = InstrumentType::Unknown;
    Logger::instance().critical(QStringLiteral("%1 - Module type is unknown or wrong!").arg(toString()),
                                LOGGER_LOCATION);
}

// Empty because channels are made one at a time by createChannel.
void PrimaryPlaceholderInstrument::createChannels() {}

void PrimaryPlaceholderInstrument::initChannels()
{
    Logger::instance().info(QStringLiteral("initChannels func called for %1 - skipping").arg(toString()),
                            LOGGER_LOCATION);
}

void PrimaryPlaceholderInstrument::clearChannels()
{
    for (IChannel *chan : qAsConst(m_connectedChans)) {
        if (!chan)
            continue;
        // The channel lets go of this primary before the factory clears it, as the pointer may not
        // be usable afterwards.
        chan->setPrimaryInstr(nullptr);
        InstrumentFactory::clearChannelById(chan->chanId());
    }
    m_connectedChans.clear();
}

IChannel *PrimaryPlaceholderInstrument::createChannel(int chanNum)
{
    IChannel *chan = InstrumentFactory::createInstrChannel(
        FactoryInstrumentChannelType::PrimaryInstrumentChannel, {{QStringLiteral("ChanNum"), chanNum}});
    if (!chan)
        return nullptr;
    // Scheme and primary are set before the callers run init, so init finds both in place. The
    // callers also check first that chanNum is free, because insert would replace an existing
    // entry.
    chan->setSchemeId(m_schemeId);
    chan->setPrimaryInstr(this);
    m_connectedChans.insert(chanNum, chan);
    return chan;
}

QHash<QString, QVariant> PrimaryPlaceholderInstrument::serialize() const
{
    if (!isSaveable())
        return {};
    QHash<QString, QVariant> result{{descriptionKey, m_description.serialize()},
                                    {typeKey, static_cast<int>(m_instrType)},
                                    {nameKey, m_instrName}};
    QHash<QString, QVariant> channels;
    for (const IChannel *chan : m_connectedChans) {
        if (!chan)
            continue;
        // The channel's text serves as key only for lookup and sorting; on reading, the channel
        // number comes from the data inside.
        const QHash<QString, QVariant> chanData = chan->serialize();
        if (!chanData.isEmpty())
            channels.insert(chan->toString(), chanData);
    }
    if (!channels.isEmpty()) {
        // Counts the whole table, including channels left out above. With channels 0 and 1 of
        // which only 1 has data, the count is 2 beside one entry, and a restore makes channel 0
        // anew.
        channels.insert(numberOfChansKey, m_connectedChans.size());
        result.insert(channelsKey, channels);
    }
    return result;
}

bool PrimaryPlaceholderInstrument::deserializeValue(const QString &key, const QVariant &value)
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
    } else if (key == channelsKey) {
        if (!deserializeChannels(value))
            return false;
    } else {
        // An unknown key is only logged and does not fail the restore.
        warnUnknownValueName(*this, key, LOGGER_LOCATION);
    }
    // Reading is not an edit, so the changed mark is cleared even when the description or role
    // could not be read. Failed channel data returns before this point.
    setChanged(false);
    return ok;
}

bool PrimaryPlaceholderInstrument::deserializeChannels(const QVariant &value)
{
    const QHash<QString, QVariant> data = value.toHash();
    bool ok = false;
    const int chanCount = data.value(numberOfChansKey, -1).toInt(&ok);
    // A missing count becomes -1 and is refused like one that is no number. A count of 16 passes
    // while channel number 16 does not, since 16 channels are numbered 0 to 15.
    if (!ok || chanCount < 0 || chanCount > maxRestoredChans) {
        Logger::instance().critical(
            QStringLiteral("NumberOfChans for primaryInstr is unknown or invalid - deserialization failed"),
            LOGGER_LOCATION);
        return false;
    }
    // Sorted, so that a restore does not depend on hash order.
    QStringList keys = data.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString &key : qAsConst(keys)) {
        if (key == numberOfChansKey)
            continue;
        const QHash<QString, QVariant> chanData = data.value(key).toHash();
        const int chanNum = chanData.value(chanNumberKey, -1).toInt(&ok);
        // The number is checked against the fixed limit, not against chanCount: with a count of 2,
        // an entry for channel 5 is still restored.
        if (!ok || chanNum < 0 || chanNum >= maxRestoredChans) {
            Logger::instance().critical(
                QStringLiteral("Can't deserialize chanNum from chanData: %1").arg(variantToLogText(value)),
                LOGGER_LOCATION);
            return false;
        }
        IChannel *chan = prepareChannelForRestore(chanNum);
        if (!chan || !chan->deserialize(chanData)) {
            Logger::instance().critical(
                QStringLiteral("Can't deserialize chan with data: %1").arg(variantToLogText(value)),
                LOGGER_LOCATION);
            // Channels restored before the failing one stay in the table; nothing is rolled back.
            return false;
        }
        Logger::instance().info(QStringLiteral("Successfully deserialized chan: %1 for primaryInstr: %2")
                                    .arg(chan->toString(), toString()),
                                LOGGER_LOCATION);
        Logger::instance().info(QStringLiteral("Printing deseriaized chan instruents:"), LOGGER_LOCATION);
        for (const IInstrument *instr : chan->chanInstruments())
            if (instr)
                Logger::instance().info(QStringLiteral("Instr: %1").arg(instr->toString()), LOGGER_LOCATION);
    }
    // Makes the channels that were counted but had no data. One already in the table is left as it
    // is, and one the factory cannot make is passed over without failing the restore.
    for (int chanNum = 0; chanNum < chanCount; ++chanNum) {
        if (m_connectedChans.contains(chanNum))
            continue;
        if (IChannel *chan = createChannel(chanNum))
            chan->init();
    }
    return true;
}

IChannel *PrimaryPlaceholderInstrument::prepareChannelForRestore(int chanNum)
{
    IChannel *chan = m_connectedChans.value(chanNum, nullptr);
    if (!chan) {
        chan = createChannel(chanNum);
        if (chan)
            chan->init();
        // May be null, which the caller treats as a failed restore.
        return chan;
    }
    for (IInstrument *instr : chan->chanInstruments()) {
        if (!instr)
            continue;
        for (int instrChan = 0; instrChan < instr->numChans(); ++instrChan) {
            // Read before the disconnect below, while the instrument is still attached to the
            // channel.
            const int widgetId = instr->getChanWidgetId(instrChan);
            if (widgetId < 0)
                continue;
            // Placeholders are not disconnected, only their tile is given up. A failed disconnect
            // is logged and the tile's deletion is still requested.
            if (!instr->isPlaceholder() && !chan->disconnectInstrument(instr))
                Logger::instance().warning(
                    QStringLiteral("Not managed to properly disconnect instr: %1 from chan: %2")
                        .arg(instr->toString(), chan->toString()),
                    LOGGER_LOCATION);
            InstrumentSelector::instance()->onInstrumentWidgetDeletionRequested(widgetId, false);
        }
    }
    // Run again after emptying, so that saved data is read into a freshly initialised channel,
    // just as for a new one.
    chan->init();
    return chan;
}

QString PrimaryPlaceholderInstrument::serializableObjectName() const
{
    // Markers are filled in order of their number, not their place, so the kind goes into %6 at
    // the front: id 3 gives "PrimaryInstrument (instrId: 3, ...". The spelling "instrId: "
    // followed by digits is what the configuration's comparison replaces to ignore run ids in
    // member names.
    return QStringLiteral("%6 (instrId: %1, name: %2, displayName: %3, numChans: %4, isPlaceholder: %5, "
                          "isSaveable: %7)")
        .arg(m_instrId)
        .arg(m_instrName, m_displayName)
        .arg(numChans())
        .arg(isPlaceholder() ? 1 : 0)
        .arg(isPrimary() ? QStringLiteral("PrimaryInstrument") : QStringLiteral("Instrument"))
        .arg(isSaveable() ? 1 : 0);
}

QString PrimaryPlaceholderInstrument::serializableClassName() const
{
    return QStringLiteral("PrimaryPlaceholderInstrument");
}
