#pragma once

#include "base/unittype.h"

#include <QString>

#include <map>

// Formats a value with an SI prefix chosen from its decimal order (12.346 kHz). While it
// formats a stream of values it holds its previous prefix for a while against one-step
// changes, so that a display updated several times a second does not flicker.
class UnitScale
{
public:
    struct CompareUnits
    {
        bool operator()(const QString &a, const QString &b) const
        {
            return QString::compare(a, b, Qt::CaseSensitive) < 0;
        }
    };

    static constexpr int defaultMaxFactorUpdates = 10;

    UnitScale();
    UnitScale(UnitType type, int decimals);
    // "Hz", "s", "V", "W" (or their translations) select those units; any other text
    // is a custom unit shown unchanged.
    UnitScale(const QString &unit, int decimals);

    void setUnitType(UnitType type);
    UnitType unitType() const { return static_cast<UnitType>(m_unitType); }
    // The unit text of order 0.
    QString unitName() const;
    bool isOk() const;

    void valueUnit(double value, QString &unit, int &order) const;
    // The unit text for a decimal order (a multiple of 3); an order beyond the table is
    // moved to the table's end.
    QString orderUnit(int &order) const;
    // "%1 %2": the scaled number right-aligned in 10, the prefixed unit left-aligned in 5.
    // Without a unit the number is not scaled; a custom unit shows a plain number. The
    // number has the set decimals, or more where it would keep fewer than four
    // significant digits (a value below the smallest prefix, a plain one near zero).
    QString formatValue(double value) const;
    // 3 times the step of that unit text; 0 for a text not in the table.
    int factorOrder(const QString &unit) const;

    static double factor(int order);
    // 3 * floor(log10|x| / 3); 0 for 0 and for non-finite values.
    static int decimalOrder(double value);

    void setMaxFactorUpdates(int count) { m_maxFactorUpdates = count; }
    int maxFactorUpdates() const { return m_maxFactorUpdates; }
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }

private:
    void setCustomUnit(const QString &unit);
    void rebuildUnitSteps();
    // Holds the previous prefix against one-step changes while the value stays near the
    // edge it crossed, unless the value would keep fewer than three digits in it.
    void flickerProtect(double value, int &order) const;
    QString formatPlain(double value) const;
    int significantDecimals(double number) const;

    static constexpr int maxDecimals = 9;

    int m_unitType = UnitNone;
    std::map<int, QString> m_units;
    std::map<QString, int, CompareUnits> m_unitSteps;
    mutable int m_keptOrder = 0;
    mutable int m_keptOrderUpdates = 0;
    int m_maxFactorUpdates = defaultMaxFactorUpdates;
    int m_decimals = 3;
};
