/*
 * Turns a run kind and a grammatical case into a translated word: the two pick a source and
 * disambiguation pair from a constant table, which is translated at the time of the call.
 */
#include "calibration/calibrationtypename.h"

#include <QCoreApplication>

namespace {

struct CaseText
{
    const char *source;
    const char *comment;
};

// Every word and case spelled out, so that lupdate finds each one with its disambiguation.
const CaseText names[2][3] = {
    {QT_TRANSLATE_NOOP3("QObject", "Verification", "nominative"),
     QT_TRANSLATE_NOOP3("QObject", "Verification", "genitive"),
     QT_TRANSLATE_NOOP3("QObject", "Verification", "accusative")},
    {QT_TRANSLATE_NOOP3("QObject", "Calibration", "nominative"),
     QT_TRANSLATE_NOOP3("QObject", "Calibration", "genitive"),
     QT_TRANSLATE_NOOP3("QObject", "Calibration", "accusative")},
};

int caseColumn(int grammaticalCase)
{
    // Accusative has the value 3 but stands in column 2, so a case cannot index the table
    // directly; an unknown case falls back to the nominative.
    switch (grammaticalCase) {
    case CalibrationTypeGenitive:
        return 1;
    case CalibrationTypeAccusative:
        return 2;
    default:
        return 0;
    }
}

} // namespace

QString CalibrationTypeName(CalibrationType type, int grammaticalCase)
{
    const int index = static_cast<int>(type);
    if (index < 0 || index > 1)
        return {};
    const CaseText &text = names[index][caseColumn(grammaticalCase)];
    return QCoreApplication::translate("QObject", text.source, text.comment);
}
