#pragma once

#include <QString>

// The place of one instrument tile on a scheme: instrument, scheme and the instrument
// channel at which a replacement happens; -1 marks an unset field.
struct InstrumentSelectionData
{
    InstrumentSelectionData() = default;
    InstrumentSelectionData(int instrId, int schemeId, int chanNum)
        : instrId(instrId), schemeId(schemeId), chanNum(chanNum)
    {
    }

    bool isEmpty() const { return instrId < 0 || schemeId < 0 || chanNum < 0; }
    QString toString() const
    {
        return QStringLiteral("InstrSelectionData (InstrID: %1, SchemeID: %2, ChanNum: %3)")
            .arg(instrId)
            .arg(schemeId)
            .arg(chanNum);
    }

    int instrId = -1;
    int schemeId = -1;
    int chanNum = -1;
};
