#pragma once

#include "base/unittype.h"

#include <QString>

#include <limits>
#include <map>

// The prefixed texts of the units with prefixes (hertz, seconds, volts, watts) by step, the
// decimal order / 3: the one table that readings (UnitScale) show and entry fields
// (DoubleSpinBox) show and read, so that each text has one translation (context "QObject").
class UnitPrefixes
{
public:
    // Step -> the text as written, untranslated; empty for a unit without prefixes.
    static const std::map<int, const char *> &written(UnitType type);
    // The translation of a text of the table.
    static QString translated(const char *text);
    // Step -> the translated text, for the steps from smallest to largest.
    static std::map<int, QString> shown(UnitType type, int smallest = std::numeric_limits<int>::min(),
                                        int largest = std::numeric_limits<int>::max());
    // The unit with prefixes whose base text (step 0), as written or translated, is text;
    // UnitNone for any other text.
    static UnitType unitNamed(const QString &text);
};
