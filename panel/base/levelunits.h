#pragma once

#include <QString>

#include <functional>

class UnitScale;

// The amplitude units the instrument reports levels in; the engine derives W and V
// from dBm across its reference resistance.
namespace levelUnits {

enum class LevelUnit { Other, Dbm, Watt, Volt };

// The level unit a y-unit text names (engine or translated text); Other for any other unit.
LevelUnit levelUnitOf(const QString &unit);
// The level unit of the engine's power-unit option (0 dBm, 1 V, 2 W).
LevelUnit levelUnitOfOption(int powerUnit);

double toDbm(LevelUnit unit, double level);
double fromDbm(LevelUnit unit, double dbm);
// A level of one unit in another; unchanged when either is not a level unit.
double convert(LevelUnit from, LevelUnit to, double level);

// The conversion of a level between two y units; empty when either is not a level unit.
std::function<double(double)> levelConversion(const QString &from, const QString &to);

// A difference of two levels read with the scale of the levels: two levels in dBm differ by
// a ratio, in dB; differences of volts or watts keep their unit.
QString formatLevelDifference(const UnitScale &levelScale, double difference);

} // namespace levelUnits
