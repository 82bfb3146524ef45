/*
 * Converts levels between dBm, watts and volts, using dBm as the common step, and formats level
 * differences. Unit texts or option numbers are first mapped to a LevelUnit, which then selects
 * the formula. Units outside these three pass through unchanged or yield an empty conversion.
 */
#include "base/levelunits.h"

#include "base/funchelpers.h"
#include "base/unitscale.h"
#include "mathHelpers.h"

#include <QObject>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace levelUnits {

namespace {

// 1 W gives 30 dBm and 0.001 W gives 0 dBm. Negative input is raised to the same floor as zero,
// about -3046.5 dBm, so the logarithm stays finite.
double wattsToDbm(double watts)
{
    // A zero level has no dBm: it becomes the lowest one a double can express.
    return 10.0 * std::log10(std::max(watts, DBL_MIN)) + 30.0;
}

} // namespace

LevelUnit levelUnitOf(const QString &unit)
{
    if (unit == QLatin1String("dBm") || unit == satr("dBm"))
        return LevelUnit::Dbm;
    switch (UnitScale(unit, 3).unitType()) {
    case UnitWatts:
        return LevelUnit::Watt;
    case UnitVolts:
        return LevelUnit::Volt;
    default:
        return LevelUnit::Other;
    }
}

LevelUnit levelUnitOfOption(int powerUnit)
{
    switch (powerUnit) {
    case 0:
        return LevelUnit::Dbm;
    case 1:
        return LevelUnit::Volt;
    case 2:
        return LevelUnit::Watt;
    default:
        return LevelUnit::Other;
    }
}

double toDbm(LevelUnit unit, double level)
{
    using signalAnalyzer::UnitsConverter;
    if (unit == LevelUnit::Watt)
        return wattsToDbm(level);
    // Power is the voltage squared over the resistance, so the sign is lost. With 50 ohms, for
    // instance, 1 V is 0.02 W, about 13 dBm.
    if (unit == LevelUnit::Volt)
        return wattsToDbm(level * level / UnitsConverter::inputResistance());
    return level;
}

double fromDbm(LevelUnit unit, double dbm)
{
    using signalAnalyzer::UnitsConverter;
    if (unit == LevelUnit::Watt)
        return UnitsConverter::dbm2watt(dbm);
    if (unit == LevelUnit::Volt)
        return UnitsConverter::dbm2volt(dbm);
    return dbm;
}

double convert(LevelUnit from, LevelUnit to, double level)
{
    // Equal units return early, which avoids rounding and the floor in wattsToDbm: 0 W to watts
    // stays exactly 0.
    if (from == to || from == LevelUnit::Other || to == LevelUnit::Other)
        return level;
    return fromDbm(to, toDbm(from, level));
}

std::function<double(double)> levelConversion(const QString &from, const QString &to)
{
    const LevelUnit source = levelUnitOf(from);
    const LevelUnit target = levelUnitOf(to);
    // Callers must test the result before use, since calling an empty std::function throws. Two
    // equal level units still give a callable one, which returns its input.
    if (source == LevelUnit::Other || target == LevelUnit::Other)
        return {};
    return [source, target](double level) { return convert(source, target, level); };
}

QString formatLevelDifference(const UnitScale &levelScale, double difference)
{
    // From -50 to -20 dBm the difference is 30 dB, not 30 dBm.
    if (levelUnitOf(levelScale.unitName()) == LevelUnit::Dbm)
        return UnitScale(QObject::tr("dB"), 3).formatValue(difference);
    return levelScale.formatValue(difference);
}

} // namespace levelUnits
