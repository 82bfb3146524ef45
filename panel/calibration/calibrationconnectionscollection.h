#pragma once

#include "calibration/calibrationstypecollection.h"

#include <QList>
#include <QString>

#include <map>
#include <string>

// Which standards a run of a (kind, direction) measures and in which order, the prompts
// for the operator, the engine's name of the calibration and its channel code.
class CalibrationConnectionsCollection
{
public:
    struct Impl
    {
        struct Item
        {
            CalibrationStype type;
            CalibrationStypeDetails details;
            bool operator<(const Item &other) const
            {
                return type != other.type ? type < other.type : details < other.details;
            }
        };
        std::map<Item, QList<CalibrationConnectionType>> connections;
    };

    // Empty for a pair that is not in the table.
    static QList<CalibrationConnectionType> connections(CalibrationStype type,
                                                        CalibrationStypeDetails details);
    // Translated prompt; throws std::out_of_range for none and values outside 0 to 6.
    static QString message(CalibrationConnectionType type);
    // Engine name of the calibration; empty for a kind outside 0 to 3.
    static std::string engineName(CalibrationStype type, CalibrationStypeDetails details);
    // Engine name of a step; throws std::out_of_range for none and values outside 0 to 6.
    static std::string connectionEngineName(CalibrationConnectionType type);
    // kind << 16 | direction << 8 | 0xFF: the number a calibration is imported, exported and reset under.
    static int channelCode(CalibrationStype type, CalibrationStypeDetails details);
};
