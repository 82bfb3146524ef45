/*
 * Stores where a secondary module stood and turns that into nested hashes and back. The outer
 * object holds one entry for each instrument channel, and each entry holds both channel numbers
 * and the primary's description, which serializes itself. Reading works key by key through
 * deserializeValue(). The key strings below are shared by writing and reading, so changing one
 * makes data saved earlier unreadable under that key.
 */
#include "schemes/instrument_placement_data.h"

#include "base/serializationlog.h"

#include <logger.h>

namespace {
const QString connectedChansKey = QStringLiteral("ConnectedChansData");
const QString instrChanKey = QStringLiteral("InstrChanNum");
const QString primaryChanKey = QStringLiteral("PrimaryInstrChanNum");
const QString primaryDescriptionKey = QStringLiteral("PrimaryInstrDescription");
} // namespace

ChanPlacementData::ChanPlacementData(int instrChanNum, int primaryChanNum,
                                     const ModuleDescription &primaryDescription)
    : instrChanNum(instrChanNum), primaryChanNum(primaryChanNum), primaryDescription(primaryDescription)
{
}

QString ChanPlacementData::toString() const
{
    return QStringLiteral("ChanPlacementData(chanNum: %1, primaryChanNum: %2, primaryInstrDescr: %3)")
        .arg(instrChanNum)
        .arg(primaryChanNum)
        .arg(primaryDescription.toString());
}

QHash<QString, QVariant> ChanPlacementData::serialize() const
{
    return {{instrChanKey, instrChanNum},
            {primaryChanKey, primaryChanNum},
            {primaryDescriptionKey, primaryDescription.serialize()}};
}

bool ChanPlacementData::deserializeValue(const QString &key, const QVariant &value)
{
    // Stays true for an unknown key, so an extra value is logged but doesn't fail the read. A
    // number that can't be converted gives false and leaves 0 in the field, not the default -1.
    bool ok = true;
    if (key == instrChanKey)
        instrChanNum = value.toInt(&ok);
    else if (key == primaryChanKey)
        primaryChanNum = value.toInt(&ok);
    else if (key == primaryDescriptionKey)
        ok = primaryDescription.deserialize(value.toHash());
    else
        warnUnknownValueName(*this, key, LOGGER_LOCATION);
    return ok;
}

QString ChanPlacementData::serializableObjectName() const
{
    return QStringLiteral("ChanPlacementDataForChan_%1").arg(instrChanNum);
}

QString ChanPlacementData::serializableClassName() const
{
    return QStringLiteral("ChanPlacementData");
}

InstrumentPlacementData::InstrumentPlacementData(const QMap<int, ChanPlacementData> &chans) : m_chans(chans)
{
}

void InstrumentPlacementData::setChan(int instrChanNum, const ChanPlacementData &data)
{
    m_chans.insert(instrChanNum, data);
}

void InstrumentPlacementData::removeChan(int instrChanNum)
{
    m_chans.remove(instrChanNum);
}

QString InstrumentPlacementData::toString() const
{
    QString entries;
    for (const ChanPlacementData &chan : m_chans)
        entries += chan.toString();
    return QStringLiteral("InstrumentPlacementData(%1)").arg(entries);
}

QHash<QString, QVariant> InstrumentPlacementData::serialize() const
{
    QHash<QString, QVariant> chans;
    // Hash keys are strings, so channel 2 is written under "2"; its number is also stored inside
    // the entry as InstrChanNum.
    for (auto it = m_chans.cbegin(); it != m_chans.cend(); ++it)
        chans.insert(QString::number(it.key()), it.value().serialize());
    return {{connectedChansKey, chans}};
}

bool InstrumentPlacementData::deserializeValue(const QString &key, const QVariant &value)
{
    if (key != connectedChansKey) {
        warnUnknownValueName(*this, key, LOGGER_LOCATION);
        return true;
    }
    // What is read replaces the old record instead of being merged into it.
    m_chans.clear();
    const QHash<QString, QVariant> chans = value.toHash();
    for (auto it = chans.cbegin(); it != chans.cend(); ++it) {
        bool ok = false;
        const int chanNum = it.key().toInt(&ok);
        // A key that is no number, such as "a", ends the read. Entries inserted before it remain,
        // and since QHash has no fixed order, which ones those are can vary.
        if (!ok)
            return false;
        // Fields absent from the saved entry keep their defaults, -1 for both channel numbers.
        ChanPlacementData chan;
        if (!chan.deserialize(it.value().toHash()))
            Logger::instance().critical(
                QStringLiteral("Not managed to deserialize ChanPlacementData for instr chan: %1")
                    .arg(chanNum),
                LOGGER_LOCATION);
        // Kept even when incomplete: what was read still tells where the module stood.
        m_chans.insert(chanNum, chan);
    }
    return true;
}

// The name is the full text of the record, so it changes with every channel set or removed and
// can't serve as a stable key.
QString InstrumentPlacementData::serializableObjectName() const
{
    return toString();
}

QString InstrumentPlacementData::serializableClassName() const
{
    return QStringLiteral("InstrumentPlacementData");
}
