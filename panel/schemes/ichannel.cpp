/*
 * Keeps the state shared by channels and passes scheme ids and the changed flag on to the
 * connected instruments. A negative scheme id turns that pass into a removal: each real module
 * goes through disconnectInstrument(), which derived classes supply. Placeholders are skipped
 * either way.
 */
#include "schemes/ichannel.h"

#include "schemes/instrumentplaceholderwidget.h"

IChannel::IChannel(int chanNum, int id, QObject *parent) : QObject(parent), m_id(id), m_chanNum(chanNum) {}

IChannel::~IChannel() = default;

void IChannel::setSchemeId(int id)
{
    m_schemeId = id;
    // Loop over a copy, because disconnectInstrument() is virtual and an implementation may take
    // the instrument out of m_instruments meanwhile.
    const QList<IInstrument *> instruments = m_instruments;
    for (IInstrument *instr : instruments) {
        if (!instr || instr->isPlaceholder())
            continue;
        if (id < 0) {
            disconnectInstrument(instr);
            continue;
        }
        if (auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(
                instr->instrWidget(instr->connectedChanNum(this))))
            tile->setSchemeId(id);
    }
}

bool IChannel::isChanged() const
{
    if (m_changed)
        return true;
    for (const IInstrument *instr : m_instruments)
        if (instr && instr->isChanged())
            return true;
    return false;
}

void IChannel::setChanged(bool changed)
{
    // The flag goes down to the instruments too; clearing only the channel's own would leave
    // isChanged() true through them.
    m_changed = changed;
    for (IInstrument *instr : m_instruments)
        if (instr)
            instr->setChanged(changed);
}

void IChannel::setPrimaryInstr(IPrimaryInstrument *primary)
{
    m_primaryInstr = primary;
}

IPrimaryInstrument *IChannel::primaryInstr() const
{
    return m_primaryInstr;
}

QString IChannel::toString() const
{
    return QStringLiteral("Channel(m_chanNum: %1, m_id: %2, schemeId: %3)")
        .arg(m_chanNum)
        .arg(m_id)
        .arg(m_schemeId);
}
