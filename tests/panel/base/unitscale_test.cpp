#include "base/unitscale.h"

#include <QObject>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

std::string expectedText(const char *number, const char *unit)
{
    return QStringLiteral("%1 %2")
        .arg(QString::fromLatin1(number), 10)
        .arg(QString::fromLatin1(unit), -5)
        .toStdString();
}

std::string format(const UnitScale &scale, double value)
{
    return scale.formatValue(value).toStdString();
}

TEST(UnitScale, FormatsWithPrefixesAndLimitsToTheTable)
{
    const struct
    {
        UnitScale scale;
        double value;
        const char *number;
        const char *unit;
    } cases[] = {
        {UnitScale(UnitHertz, 3), 1.23456e4, "12.346", "kHz"},
        {UnitScale(UnitHertz, 3), 0, "0.000", "Hz"},
        {UnitScale(UnitHertz, 3), 2.5e10, "25.000", "GHz"},
        {UnitScale(UnitHertz, 3), 3e12, "3000.000", "GHz"},
        {UnitScale(UnitHertz, 3), 0.5, "0.5000", "Hz"}, // below the table, four digits kept
        {UnitScale(UnitSeconds, 3), 2e-13, "0.2000", "pks"},
        {UnitScale(UnitHertzToMega, 3), 3e9, "3000.000", "MHz"},
        {UnitScale(QStringLiteral("dBm"), 3), -20, "-20.000", "dBm"},
        {UnitScale(QStringLiteral("dBm"), 3), -2e3, "-2000.000", "dBm"}, // no prefix on dBm
        {UnitScale(QStringLiteral("%"), 2), 0.64873, "0.6487", "%"},     // never 648.73 e-3 %
        {UnitScale(QStringLiteral("%"), 2), 64.873, "64.87", "%"},
        {UnitScale(QStringLiteral("rad"), 2), 0.0123456, "0.01235", "rad"},
        {UnitScale(QStringLiteral("rad"), 2), -0.5, "-0.5000", "rad"},
        {UnitScale(UnitNone, 3), 5, "5.000", ""},
        {UnitScale(), 5, "5.000", ""},
        {UnitScale(), 5000, "5000.000", ""}, // no unit: no prefix, so no scaling
        {UnitScale(UnitNone, 1), -2e-4, "-0.0002000", ""},
        {UnitScale(UnitVolts, 2), 2e-5, "20.00", "mkV"},
        {UnitScale(UnitDbm, 1), 3, "3.000", "dBm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format(c.scale, c.value), expectedText(c.number, c.unit)) << c.value;
}

TEST(UnitScale, HoldsItsPrefixAgainstOneStepChangesForTenUpdates)
{
    UnitScale scale(UnitHertz, 3);
    EXPECT_EQ(format(scale, 999), expectedText("999.000", "Hz"));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(format(scale, 1001), expectedText("1001.000", "Hz")) << "held, value " << i;
    EXPECT_EQ(format(scale, 1001), expectedText("1.001", "kHz")) << "the eleventh 1001";

    UnitScale jump(UnitHertz, 3);
    format(jump, 999);
    EXPECT_EQ(format(jump, 2e6), expectedText("2.000", "MHz")) << "two steps follow at once";

    UnitScale copy = scale;
    EXPECT_EQ(format(copy, 999), expectedText("0.9990", "kHz")) << "a copy takes the held state along";
    EXPECT_EQ(format(scale, 999), expectedText("0.9990", "kHz"));
}

TEST(UnitScale, AHeldPrefixNeverLeavesTheValueWithoutItsDigits)
{
    const struct
    {
        double first;
        double next;
        const char *number;
        const char *unit;
    } cases[] = {
        {1.2e6, 3e4, "30.00", "kHz"}, // once shown as 0.03 MHz
        {1.2e6, 9.87e5, "987.00", "kHz"},
        {2e3, 50, "50.00", "Hz"},
        {999, 1001, "1001.00", "Hz"}, // held upwards as before
    };
    for (const auto &c : cases) {
        UnitScale scale(UnitHertz, 2);
        format(scale, c.first);
        EXPECT_EQ(format(scale, c.next), expectedText(c.number, c.unit)) << c.first << " then " << c.next;
    }
}

// A prefix is held only for a value near the edge it crossed: one that moved well past it reads
// in its own prefix at once, never as "4870.000 fW" or "0.1500 kHz".
TEST(UnitScale, APrefixIsHeldOnlyNearTheEdgeTheValueCrossed)
{
    const struct
    {
        UnitScale scale;
        double first;
        double next;
        const char *number;
        const char *unit;
    } cases[] = {
        {UnitScale(UnitWatts, 3), 800e-15, 4.87e-12, "4.870", "pW"},    // a marker from the noise onto a line
        {UnitScale(UnitWatts, 3), 800e-15, 1.05e-12, "1050.000", "fW"}, // just past the edge: held
        {UnitScale(UnitHertz, 3), 999, 1500, "1.500", "kHz"},
        {UnitScale(UnitHertz, 3), 2e3, 150, "150.000", "Hz"},
        {UnitScale(UnitHertz, 3), 2e3, 950, "0.9500", "kHz"}, // just below the edge: held
        {UnitScale(UnitVolts, 3), 0.5, 4.2, "4.200", "V"},
    };
    for (const auto &c : cases) {
        UnitScale scale = c.scale;
        format(scale, c.first);
        EXPECT_EQ(format(scale, c.next), expectedText(c.number, c.unit)) << c.first << " then " << c.next;
    }
}

// Every reading keeps four significant digits, whatever its unit and magnitude: a level is read
// with the prefix of its own magnitude (from attowatts and picovolts up to kilowatts and
// kilovolts), a value beyond the table's ends with the decimals that keep its digits, a level
// in dB with its decimals. Zero has no digits to keep.
TEST(UnitScale, ReadingsKeepFourSignificantDigitsWithThePrefixOfTheirMagnitude)
{
    const double watts = 1e-3;
    const struct
    {
        UnitScale scale;
        double value;
        const char *number;
        const char *unit;
    } cases[] = {
        // -77 dBm, once "0.000 mkW"
        {UnitScale(UnitWatts, 3), std::pow(10.0, -7.7) * watts, "19.953", "pW"},
        {UnitScale(UnitWatts, 3), 1e-13, "100.000", "fW"},    // -100 dBm
        {UnitScale(UnitWatts, 3), 1e-18, "1.000", "aW"},      // -150 dBm
        {UnitScale(UnitWatts, 3), 1e-23, "0.00001000", "aW"}, // -200 dBm, below the table
        {UnitScale(UnitWatts, 3), 2.5e-9, "2.500", "nW"},
        {UnitScale(UnitWatts, 3), 0.1, "100.000", "mW"},
        {UnitScale(UnitWatts, 3), 1.0, "1.000", "W"},
        {UnitScale(UnitWatts, 3), 1500.0, "1.500", "kW"},
        {UnitScale(UnitWatts, 3), 2e7, "20000.000", "kW"}, // above the table: all its digits
        {UnitScale(UnitWatts, 3), 0.0, "0.000", "W"},
        {UnitScale(UnitWatts, 3), -2e-11, "-20.000", "pW"}, // a difference of two levels
        {UnitScale(UnitWatts, 2), 1.234e-3, "1.234", "mW"}, // the results line's 2 decimals
        {UnitScale(UnitWatts, 2), 123.4e-3, "123.40", "mW"},
        {UnitScale(UnitVolts, 3), 31.6e-6, "31.600", "mkV"},  // -77 dBm across 50 ohm
        {UnitScale(UnitVolts, 3), 7.071e-9, "7.071", "nV"},   // -150 dBm
        {UnitScale(UnitVolts, 3), 22.36e-12, "22.360", "pV"}, // -200 dBm
        {UnitScale(UnitVolts, 3), 2.236, "2.236", "V"},       // +20 dBm
        {UnitScale(UnitVolts, 2), 2.236, "2.236", "V"},
        {UnitScale(UnitVolts, 3), 1.5e3, "1.500", "kV"},
        {UnitScale(UnitDbm, 3), -77.0, "-77.000", "dBm"},
        {UnitScale(UnitDbm, 2), -3.58, "-3.580", "dBm"},
        {UnitScale(UnitDbm, 2), -123.456, "-123.46", "dBm"},
        {UnitScale(UnitDbm, 3), 0.0, "0.000", "dBm"},
        {UnitScale(UnitDbm, 3), -0.0123, "-0.01230", "dBm"},
        {UnitScale(QStringLiteral("dB"), 3), -12.5, "-12.500", "dB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format(c.scale, c.value), expectedText(c.number, c.unit)) << c.value;
}

TEST(UnitScale, UnitTextsSelectTablesOrCustomUnits)
{
    EXPECT_EQ(UnitScale(QStringLiteral("V"), 3).unitType(), UnitVolts);
    EXPECT_EQ(UnitScale(QObject::tr("V"), 3).unitType(), UnitVolts);
    EXPECT_EQ(UnitScale(QStringLiteral("Hz"), 3).unitType(), UnitHertz);
    const UnitScale db(QStringLiteral("dB"), 2);
    EXPECT_EQ(db.unitType(), UnitCustom);
    EXPECT_EQ(db.unitName(), QStringLiteral("dB"));
    EXPECT_TRUE(db.isOk());
    EXPECT_FALSE(UnitScale().isOk());
    EXPECT_EQ(UnitScale(UnitDbm, 2).unitType(), UnitCustom);
    EXPECT_EQ(UnitScale(UnitHertzToKilo, 2).unitType(), UnitHertz);
}

TEST(UnitScale, OrdersFactorsAndUnitLookups)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        int order;
    } orders[] = {{999, 0},   {1000, 3}, {0.5, -3}, {-2e9, 9}, {0, 0},
                  {1e-3, -3}, {1e6, 6},  {inf, 0},  {-inf, 0}, {std::nan(""), 0}};
    for (const auto &o : orders)
        EXPECT_EQ(UnitScale::decimalOrder(o.value), o.order) << o.value;

    EXPECT_DOUBLE_EQ(UnitScale::factor(3), 1e-3);
    EXPECT_DOUBLE_EQ(UnitScale::factor(-6), 1e6);

    const UnitScale hz(UnitHertz, 3);
    EXPECT_EQ(hz.factorOrder(QObject::tr("MHz")), 6);
    EXPECT_EQ(hz.factorOrder(QStringLiteral("furlong")), 0);
    int order = 12;
    EXPECT_EQ(hz.orderUnit(order), QObject::tr("GHz"));
    EXPECT_EQ(order, 9);
    QString unit;
    hz.valueUnit(4.2e-2, unit, order);
    EXPECT_EQ(unit, QObject::tr("Hz"));
    EXPECT_EQ(order, 0);
    order = 6;
    EXPECT_EQ(UnitScale().orderUnit(order), QString());
    EXPECT_EQ(order, 6);
}

} // namespace
