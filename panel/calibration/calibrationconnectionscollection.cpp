/*
 * Answers from fixed tables which connections a calibration needs, in which order, and how each is
 * named to the user and to the engine. A calibration is looked up by its type together with its
 * details, which tell the port or direction. The connections found this way are then passed one at
 * a time to message and connectionEngineName, which use the enum value as an array index.
 */
#include "calibration/calibrationconnectionscollection.h"

#include "base/funchelpers.h"

#include <QStringList>

#include <stdexcept>

namespace {

// Built once, on first use. The lists keep the order written here, and connections returns them in
// that order.
const CalibrationConnectionsCollection::Impl &table()
{
    static const CalibrationConnectionsCollection::Impl impl{{
        {{CalibrationStypeOnePort, CalibrationStypeDetailsPort1},
         {CalibrationConnectionOpen1, CalibrationConnectionShort1, CalibrationConnectionMatch1}},
        {{CalibrationStypeOnePort, CalibrationStypeDetailsPort2},
         {CalibrationConnectionOpen2, CalibrationConnectionShort2, CalibrationConnectionMatch2}},
        {{CalibrationStypeNormalization, CalibrationStypeDetailsNone}, {CalibrationConnectionThrough}},
        {{CalibrationStypeTwoPort, CalibrationStypeDetailsPort1To2},
         {CalibrationConnectionOpen1, CalibrationConnectionShort1, CalibrationConnectionMatch1,
          CalibrationConnectionThrough}},
        {{CalibrationStypeTwoPort, CalibrationStypeDetailsPort2To1},
         {CalibrationConnectionOpen2, CalibrationConnectionShort2, CalibrationConnectionMatch2,
          CalibrationConnectionThrough}},
        {{CalibrationStypeTwoPortFull, CalibrationStypeDetailsNone},
         {CalibrationConnectionOpen1, CalibrationConnectionShort1, CalibrationConnectionMatch1,
          CalibrationConnectionOpen2, CalibrationConnectionShort2, CalibrationConnectionMatch2,
          CalibrationConnectionThrough}},
    }};
    return impl;
}

// Indexed by CalibrationConnectionType, so the order must follow the enum, as must the names in
// connectionEngineName. The macro only marks the texts for translation; message passes the chosen
// one to objtr at each call.
const QStringList &prompts()
{
    static const QStringList texts{
        QT_TRANSLATE_NOOP("QObject", "connect OPEN to port 1"),
        QT_TRANSLATE_NOOP("QObject", "connect SHORT to port 1"),
        QT_TRANSLATE_NOOP("QObject", "connect MATCH to port 1"),
        QT_TRANSLATE_NOOP("QObject", "connect OPEN to port 2"),
        QT_TRANSLATE_NOOP("QObject", "connect SHORT to port 2"),
        QT_TRANSLATE_NOOP("QObject", "connect MATCH to port 2"),
        QT_TRANSLATE_NOOP("QObject", "connect THROUGH"),
    };
    return texts;
}

// CalibrationConnectionNone serves as the upper bound: both arrays indexed with the result need an
// entry for every value below it. None itself throws.
int checkedConnection(CalibrationConnectionType type)
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= CalibrationConnectionNone)
        throw std::out_of_range("calibration connection out of range");
    return index;
}

} // namespace

QList<CalibrationConnectionType>
CalibrationConnectionsCollection::connections(CalibrationStype type, CalibrationStypeDetails details)
{
    // A pair not in the table, such as one port without a port in its details, yields an empty
    // list, not an exception.
    const auto found = table().connections.find({type, details});
    return found == table().connections.end() ? QList<CalibrationConnectionType>() : found->second;
}

QString CalibrationConnectionsCollection::message(CalibrationConnectionType type)
{
    return objtr(prompts()[checkedConnection(type)]);
}

std::string CalibrationConnectionsCollection::engineName(CalibrationStype type,
                                                         CalibrationStypeDetails details)
{
    // Details other than the one tested select the second name, so one port with no port given
    // reads as port_2.
    switch (type) {
    case CalibrationStypeOnePort:
        return details == CalibrationStypeDetailsPort1 ? "port_1" : "port_2";
    case CalibrationStypeNormalization:
        return "normalization";
    case CalibrationStypeTwoPort:
        return details == CalibrationStypeDetailsPort1To2 ? "two_port_direct_1_2" : "two_port_direct_2_1";
    case CalibrationStypeTwoPortFull:
        return "two_port_full";
    }
    return {};
}

std::string CalibrationConnectionsCollection::connectionEngineName(CalibrationConnectionType type)
{
    static const char *const names[] = {"port 1 open",  "port 1 short", "port 1 match", "port 2 open",
                                        "port 2 short", "port 2 match", "through"};
    return names[checkedConnection(type)];
}

int CalibrationConnectionsCollection::channelCode(CalibrationStype type, CalibrationStypeDetails details)
{
    // Type from bit 16 up, details in bits 8 to 15, the low byte always 0xFF: type 2 with details
    // 1 gives 0x201FF. Details above 255 would run into the type's bits.
    return static_cast<int>(type) << 16 | static_cast<int>(details) << 8 | 0xFF;
}
