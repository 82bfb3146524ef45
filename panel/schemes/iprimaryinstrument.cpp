/*
 * Keeps the scheme number, the changed flag and the numbered channels of a scheme's head
 * instrument in step. The number and the flag are pushed down to the channels, while isChanged()
 * gathers the channel flags back up. A negative scheme number means the primary is spare, which
 * helps decide whether it may be placed. Channels can also be adopted from another primary, and
 * the modules on them are collected for initialisation.
 */
#include "schemes/iprimaryinstrument.h"

#include "schemes/ichannel.h"
#include "schemes/instrumentplaceholderwidget.h"

#include <logger.h>

IPrimaryInstrument::IPrimaryInstrument(const ModuleDescription &description, int id, QObject *parent)
    : IInstrument(id, parent)
{
    m_description = description;
}

IPrimaryInstrument::IPrimaryInstrument(int id, QObject *parent) : IInstrument(id, parent) {}

IPrimaryInstrument::~IPrimaryInstrument() = default;

// Passing -1 makes the primary spare again. Only channels already in the map receive the number,
// and the primary counts as changed even when the id is the same as before.
void IPrimaryInstrument::setSchemeId(int id)
{
    m_schemeId = id;
    setChanged(true);
    if (m_widget)
        m_widget->setSchemeId(id);
    for (IChannel *chan : qAsConst(m_connectedChans))
        if (chan)
            chan->setSchemeId(id);
}

bool IPrimaryInstrument::isChanged() const
{
    bool changed = m_changed;
    for (const IChannel *chan : m_connectedChans) {
        if (!chan) {
            Logger::instance().critical(QStringLiteral("Chan is nullptr!"), LOGGER_LOCATION);
            continue;
        }
        changed = changed || chan->isChanged();
    }
    return changed;
}

// The flag must reach the channels as well: isChanged() is true while one of them is changed, so
// resetting only m_changed would not be enough.
void IPrimaryInstrument::setChanged(bool changed)
{
    m_changed = changed;
    for (IChannel *chan : qAsConst(m_connectedChans)) {
        if (!chan) {
            Logger::instance().critical(QStringLiteral("Chan is nullptr!"), LOGGER_LOCATION);
            continue;
        }
        chan->setChanged(changed);
    }
}

int IPrimaryInstrument::numChans() const
{
    return m_connectedChans.size();
}

bool IPrimaryInstrument::isSpare() const
{
    return m_schemeId < 0;
}

bool IPrimaryInstrument::isPrimary() const
{
    return true;
}

bool IPrimaryInstrument::isPlaceableOnScheme() const
{
    return !isPlaceholder() && isSpare();
}

// value() answers null for an unknown number and, unlike operator[] on a non-const map, does not
// insert an empty entry.
IChannel *IPrimaryInstrument::connectedChannel(int chan) const
{
    return m_connectedChans.value(chan, nullptr);
}

void IPrimaryInstrument::changeSelectedChannel(int, int) {}

bool IPrimaryInstrument::getChannelsFromOtherPrimaryInstr(IPrimaryInstrument *other)
{
    if (!other) {
        Logger::instance().critical(QStringLiteral("otherPrimary is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // True does not prove that channels were taken over: it is also the answer here, where the
    // types differ and nothing is adopted.
    if (other->description().type != m_description.type) {
        Logger::instance().info(
            QStringLiteral(
                "Won't get channels to primary: %1 from otherPrimary: %2 - module types are different!")
                .arg(toString(), other->toString()),
            LOGGER_LOCATION);
        return true;
    }
    const QMap<int, IChannel *> otherChannels = other->channels();
    if (otherChannels.isEmpty()) {
        if (!other->isPlaceholder())
            Logger::instance().critical(
                QStringLiteral("Can't get channels from otherPrimaryInstr: %1 - it has no channels!")
                    .arg(other->toString()),
                LOGGER_LOCATION);
        return false;
    }
    for (auto it = otherChannels.cbegin(); it != otherChannels.cend(); ++it) {
        IChannel *chan = other->connectedChannel(it.key());
        if (!chan) {
            Logger::instance().warning(
                QStringLiteral("Chan instance is missing for chanNum: %1 of otherPrimaryInstr: %2")
                    .arg(it.key())
                    .arg(other->toString()),
                LOGGER_LOCATION);
            continue;
        }
        // Replaces the channel that stood under the same number; channels under other numbers
        // stay. The other primary's map is not altered here. Inserting first lets setChanged()
        // mark the adopted channel too.
        m_connectedChans.insert(it.key(), chan);
        setChanged(true);
    }
    return true;
}

QList<IInstrument *> IPrimaryInstrument::getInitializationList() const
{
    QList<IInstrument *> list;
    if (!isPlaceholder())
        list.append(const_cast<IPrimaryInstrument *>(this));
    for (const IChannel *chan : m_connectedChans) {
        if (!chan) {
            Logger::instance().critical(QStringLiteral("Chan is nullptr!"), LOGGER_LOCATION);
            continue;
        }
        // The contains() check keeps a module that sits on several channels, say 0 and 1, from
        // being listed twice.
        for (IInstrument *instr : chan->chanInstruments())
            if (instr && !instr->isPlaceholder() && !list.contains(instr))
                list.append(instr);
    }
    return list;
}
