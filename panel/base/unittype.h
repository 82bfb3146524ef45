#pragma once

// Physical units shared by UnitScale and the unit-aware spin boxes. 5, 6 and 7 are
// UnitScale's own (custom text, hertz up to MHz, hertz up to kHz).
enum UnitType {
    UnitHertz = 0,
    UnitSeconds = 1,
    UnitVolts = 2,
    UnitWatts = 3,
    UnitDbm = 4,
    UnitCustom = 5,
    UnitHertzToMega = 6,
    UnitHertzToKilo = 7,
    UnitPercent = 8,
    UnitRadians = 9,
    UnitDb = 10,
    UnitNone = 11,
};
