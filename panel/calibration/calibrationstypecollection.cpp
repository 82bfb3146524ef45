/*
 * Keeps two fixed tables, the calibration kinds with their directions and the direction names, and
 * answers lookups by enum number or list position. The names are stored untranslated and pass
 * through objtr only when a list is requested, so the tables do not depend on the language. Both
 * tables are built on first use and live until the program ends, which keeps the references handed
 * out valid.
 */
#include "calibration/calibrationstypecollection.h"

#include "base/funchelpers.h"

#include <QVector>

#include <stdexcept>

namespace {

// The position in the table is the CalibrationStype number, so a new kind goes where its enum
// value points.
const QVector<CalibrationStypeInfo> &kinds()
{
    static const QVector<CalibrationStypeInfo> table{
        {QT_TRANSLATE_NOOP("QObject", "one port"),
         {CalibrationStypeDetailsPort1, CalibrationStypeDetailsPort2}},
        {QT_TRANSLATE_NOOP("QObject", "normalization"), {}},
        {QT_TRANSLATE_NOOP("QObject", "two port"),
         {CalibrationStypeDetailsPort1To2, CalibrationStypeDetailsPort2To1}},
        {QT_TRANSLATE_NOOP("QObject", "two port full"), {}},
    };
    return table;
}

// Ordered by CalibrationStypeDetails number: 3 reads "from port 1 to 2".
const QStringList &detailsNames()
{
    static const QStringList names{
        QT_TRANSLATE_NOOP("QObject", "no"),
        QT_TRANSLATE_NOOP("QObject", "port 1"),
        QT_TRANSLATE_NOOP("QObject", "port 2"),
        QT_TRANSLATE_NOOP("QObject", "from port 1 to 2"),
        QT_TRANSLATE_NOOP("QObject", "from port 2 to 1"),
    };
    return names;
}

} // namespace

const CalibrationStypeInfo &CalibrationStypeCollection::info(CalibrationStype type)
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kinds().size())
        throw std::out_of_range("calibration kind out of range");
    return kinds()[index];
}

QStringList CalibrationStypeCollection::calibrationStypeDetails(CalibrationStype type)
{
    QStringList names;
    for (CalibrationStypeDetails details : info(type).directions)
        names << objtr(detailsName(details));
    return names;
}

// The negative case is answered before the kind is looked up, so it never throws. For the two port
// kind, position 1 gives CalibrationStypeDetailsPort2To1; kinds without directions accept only
// negative positions.
CalibrationStypeDetails CalibrationStypeCollection::calibrationStypeDetailsByIndex(CalibrationStype type,
                                                                                   int position)
{
    if (position < 0)
        return CalibrationStypeDetailsNone;
    const QList<CalibrationStypeDetails> &directions = info(type).directions;
    if (position >= directions.size())
        throw std::out_of_range("calibration direction position out of range");
    return directions[position];
}

QString CalibrationStypeCollection::detailsName(CalibrationStypeDetails details)
{
    const int index = static_cast<int>(details);
    if (index < 0 || index >= detailsNames().size())
        throw std::out_of_range("calibration direction out of range");
    return detailsNames()[index];
}
