#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Kinds of network-analyser S-parameter calibration. The numbers are stored and passed on.
enum CalibrationStype : int {
    CalibrationStypeOnePort = 0,
    CalibrationStypeNormalization = 1,
    CalibrationStypeTwoPort = 2,
    CalibrationStypeTwoPortFull = 3
};

// Measurement direction of a kind.
enum CalibrationStypeDetails : int {
    CalibrationStypeDetailsNone = 0,
    CalibrationStypeDetailsPort1 = 1,
    CalibrationStypeDetailsPort2 = 2,
    CalibrationStypeDetailsPort1To2 = 3,
    CalibrationStypeDetailsPort2To1 = 4
};

// The standard connected in one step; its port is the number divided by 3.
enum CalibrationConnectionType : int {
    CalibrationConnectionOpen1 = 0,
    CalibrationConnectionShort1 = 1,
    CalibrationConnectionMatch1 = 2,
    CalibrationConnectionOpen2 = 3,
    CalibrationConnectionShort2 = 4,
    CalibrationConnectionMatch2 = 5,
    CalibrationConnectionThrough = 6,
    CalibrationConnectionNone = 7
};

enum CalibrationConnectionTypePort : int {
    CalibrationConnectionPort1 = 0,
    CalibrationConnectionPort2 = 1,
    CalibrationConnectionPortThrough = 2
};

// Outcome of one connection step.
enum CalibrationConnectionState : int { CalibrationConnectionNotPassed = 0, CalibrationConnectionPassed = 2 };

Q_DECLARE_METATYPE(CalibrationConnectionType)
Q_DECLARE_METATYPE(CalibrationConnectionTypePort)
Q_DECLARE_METATYPE(CalibrationConnectionState)

inline CalibrationConnectionTypePort connectionPort(CalibrationConnectionType type)
{
    return static_cast<CalibrationConnectionTypePort>(static_cast<int>(type) / 3);
}

// One kind: its untranslated name and the directions it offers, in order.
struct CalibrationStypeInfo
{
    QString name;
    QList<CalibrationStypeDetails> directions;
};

// The fixed table of kinds and direction names.
class CalibrationStypeCollection
{
public:
    // Throws std::out_of_range for a kind outside 0 to 3.
    static const CalibrationStypeInfo &info(CalibrationStype type);
    // Translated direction names of the kind, in table order.
    static QStringList calibrationStypeDetails(CalibrationStype type);
    // A negative position gives none; a position past the list throws std::out_of_range.
    static CalibrationStypeDetails calibrationStypeDetailsByIndex(CalibrationStype type, int position);
    // Untranslated name of a direction; throws std::out_of_range outside 0 to 4.
    static QString detailsName(CalibrationStypeDetails details);
};
