#pragma once

// The amplitude units the settings page offers, as the plots and level fields show them.

#include "base/levelunits.h"
#include "base/unittype.h"

struct AmplitudeUnit
{
    int option; // the settings page's entry: 0 dBm, 1 V, 2 W
    levelUnits::LevelUnit level;
    UnitType type; // of the level fields showing it
    const char *text;
};

inline constexpr AmplitudeUnit dbmUnit{0, levelUnits::LevelUnit::Dbm, UnitDbm, "dBm"};
inline constexpr AmplitudeUnit voltUnit{1, levelUnits::LevelUnit::Volt, UnitVolts, "V"};
inline constexpr AmplitudeUnit wattUnit{2, levelUnits::LevelUnit::Watt, UnitWatts, "W"};
