/*
 * Holds the unit texts by step, where a step is a power of 1000, and picks from them the range a
 * scale shows. The tables keep the source texts, merely marked for translation; they are
 * translated at each call, so the result follows the language installed at that moment.
 */
#include "base/unitprefixes.h"

#include <QObject>

// The tables are made on first use: a unit scale may be made while statics are still made.
const std::map<int, const char *> &UnitPrefixes::written(UnitType type)
{
    // Step 1 is a thousand times the base unit and step -2 a millionth of it. unitNamed needs step
    // 0 in the table of each unit it tries.
    static const std::map<int, const char *> hertz{{0, QT_TRANSLATE_NOOP("QObject", "Hz")},
                                                   {1, QT_TRANSLATE_NOOP("QObject", "kHz")},
                                                   {2, QT_TRANSLATE_NOOP("QObject", "MHz")},
                                                   {3, QT_TRANSLATE_NOOP("QObject", "GHz")}};
    static const std::map<int, const char *> seconds{{-4, QT_TRANSLATE_NOOP("QObject", "pks")},
                                                     {-3, QT_TRANSLATE_NOOP("QObject", "ns")},
                                                     {-2, QT_TRANSLATE_NOOP("QObject", "mks")},
                                                     {-1, QT_TRANSLATE_NOOP("QObject", "ms")},
                                                     {0, QT_TRANSLATE_NOOP("QObject", "s")}};
    // Levels reach from the noise floor (about -150 dBm: 1 aW, 7 nV) to the inputs' top: each
    // is read with the prefix of its own magnitude (-100 dBm is 100.000 fW, never 0.000 mkW).
    static const std::map<int, const char *> volts{
        {-4, QT_TRANSLATE_NOOP("QObject", "pV")},  {-3, QT_TRANSLATE_NOOP("QObject", "nV")},
        {-2, QT_TRANSLATE_NOOP("QObject", "mkV")}, {-1, QT_TRANSLATE_NOOP("QObject", "mV")},
        {0, QT_TRANSLATE_NOOP("QObject", "V")},    {1, QT_TRANSLATE_NOOP("QObject", "kV")}};
    static const std::map<int, const char *> watts{
        {-6, QT_TRANSLATE_NOOP("QObject", "aW")},  {-5, QT_TRANSLATE_NOOP("QObject", "fW")},
        {-4, QT_TRANSLATE_NOOP("QObject", "pW")},  {-3, QT_TRANSLATE_NOOP("QObject", "nW")},
        {-2, QT_TRANSLATE_NOOP("QObject", "mkW")}, {-1, QT_TRANSLATE_NOOP("QObject", "mW")},
        {0, QT_TRANSLATE_NOOP("QObject", "W")},    {1, QT_TRANSLATE_NOOP("QObject", "kW")}};
    // Unknown types get an empty table, so shown gives an empty result for them instead of
    // failing.
    static const std::map<int, const char *> none;
    switch (type) {
    case UnitHertz:
        return hertz;
    case UnitSeconds:
        return seconds;
    case UnitVolts:
        return volts;
    case UnitWatts:
        return watts;
    default:
        return none;
    }
}

QString UnitPrefixes::translated(const char *text)
{
    // The context is QObject, the same as in the marks of the tables; with another one the texts
    // would not be found in the catalogue.
    return QObject::tr(text);
}

// Both ends are included: volts from -2 to 0 give mkV, mV and V. Steps the table lacks are passed
// over, and a smallest above largest gives an empty map.
std::map<int, QString> UnitPrefixes::shown(UnitType type, int smallest, int largest)
{
    std::map<int, QString> texts;
    for (const auto &[step, text] : written(type))
        if (step >= smallest && step <= largest)
            texts.emplace(step, translated(text));
    return texts;
}

UnitType UnitPrefixes::unitNamed(const QString &text)
{
    for (const UnitType type : {UnitHertz, UnitSeconds, UnitVolts, UnitWatts}) {
        // at() throws when the key is missing, so a unit added to this loop must have a step 0.
        const char *base = written(type).at(0);
        // The source text is accepted beside the translated one, so "Hz" is known in any language.
        // Only base units match: "kHz" gives UnitNone.
        if (text == translated(base) || text == QLatin1String(base))
            return type;
    }
    return UnitNone;
}
