/*
 * Translates the word for a calibration type. The grammatical case goes along as the
 * disambiguation text, so a translation can hold a separate form per case; a type outside 0 and 1
 * gives an empty string.
 */
#include "models/calibration/calibrationtypename.h"

#include <QCoreApplication>

namespace {

const char *caseName(int grammaticalCase)
{
    switch (grammaticalCase) {
    case CalibrationTypeGenitive:
        return "genitive";
    case CalibrationTypeAccusative:
        return "accusative";
    // Any unknown case number falls back to the nominative.
    default:
        return "nominative";
    }
}

} // namespace

QString CalibrationTypeName(CalibrationType type, int grammaticalCase)
{
    static const char *const words[] = {"Verification", "Calibration"};
    const int index = static_cast<int>(type);
    if (index < 0 || index > 1)
        return {};
    return QCoreApplication::translate("QObject", words[index], caseName(grammaticalCase));
}
