#include "base/unitscale.h"

#include "base/unitprefixes.h"

#include <QObject>

#include <algorithm>
#include <cmath>

UnitScale::UnitScale() = default;

UnitScale::UnitScale(UnitType type, int decimals) : m_decimals(decimals)
{
    setUnitType(type);
}

UnitScale::UnitScale(const QString &unit, int decimals) : m_decimals(decimals)
{
    const UnitType named = UnitPrefixes::unitNamed(unit);
    if (named != UnitNone)
        setUnitType(named);
    else
        setCustomUnit(unit);
}

void UnitScale::setUnitType(UnitType type)
{
    if (m_unitType == type)
        return;
    m_units.clear();
    m_unitSteps.clear();
    switch (type) {
    case UnitHertz:
    case UnitSeconds:
    case UnitVolts:
    case UnitWatts:
        m_units = UnitPrefixes::shown(type);
        m_unitType = type;
        break;
    case UnitDbm:
        setCustomUnit(QObject::tr("dBm"));
        return;
    case UnitCustom:
        setCustomUnit(QString());
        return;
    case UnitHertzToMega:
        m_units = UnitPrefixes::shown(UnitHertz, 0, 2);
        m_unitType = UnitHertz;
        break;
    case UnitHertzToKilo:
        m_units = UnitPrefixes::shown(UnitHertz, 0, 1);
        m_unitType = UnitHertz;
        break;
    default:
        m_unitType = UnitNone;
        break;
    }
    rebuildUnitSteps();
}

void UnitScale::setCustomUnit(const QString &unit)
{
    m_units.clear();
    m_units[0] = unit;
    m_unitType = UnitCustom;
    rebuildUnitSteps();
}

void UnitScale::rebuildUnitSteps()
{
    m_unitSteps.clear();
    for (const auto &entry : m_units)
        m_unitSteps.insert({entry.second, entry.first});
}

QString UnitScale::unitName() const
{
    const auto it = m_units.find(0);
    return it == m_units.end() ? QString() : it->second;
}

bool UnitScale::isOk() const
{
    return m_unitType != UnitNone;
}

void UnitScale::valueUnit(double value, QString &unit, int &order) const
{
    order = decimalOrder(value);
    unit = orderUnit(order);
}

QString UnitScale::orderUnit(int &order) const
{
    if (m_unitType == UnitNone || m_units.empty())
        return QString();
    if (m_unitType == UnitCustom) {
        const QString unit = unitName();
        if (order == 0)
            return unit;
        return QStringLiteral("e%1 %2").arg(order).arg(unit);
    }
    const int smallest = m_units.begin()->first;
    const int largest = m_units.rbegin()->first;
    int step = order / 3;
    if (step < smallest || step > largest) {
        step = step < smallest ? smallest : largest;
        order = 3 * step;
    }
    return m_units.at(step);
}

namespace {

// Digits that keep a number readable: 0.03 MHz says far less than 30.00 kHz.
constexpr int readableDigits = 3;
// Digits every reading keeps, whatever its unit and prefix: a level read in watts says as
// much as the same level in dBm with its three decimals.
constexpr int significantDigits = 4;

// How far past the edge of its prefix a value may jitter and still be read in it: a reading
// that hovers about 1 kHz keeps its prefix, one that moved on to 4.87 pW from 800 fW is read
// as 4.870 pW, never as 4870.001 fW.
constexpr double holdBand = 1.1;

// Whether value, shown in fixed notation with the decimals, keeps the readable digits.
bool keepsReadableDigits(double value, int decimals)
{
    return std::fabs(value) * std::pow(10.0, decimals) >= std::pow(10.0, readableDigits - 1);
}

// Whether the number a value reads in the held prefix lies near that prefix's edge the value
// crossed (just above 1000 or just below 1).
bool nearPrefixEdge(double numberInHeldPrefix)
{
    const double magnitude = std::fabs(numberInHeldPrefix);
    return magnitude < 1000.0 * holdBand && magnitude >= 1.0 / holdBand;
}

} // namespace

void UnitScale::flickerProtect(double value, int &order) const
{
    if (order / 3 != m_keptOrder / 3) {
        const bool holding = m_keptOrderUpdates != 0 && m_keptOrderUpdates <= m_maxFactorUpdates;
        const bool oneStep = order >= m_keptOrder - 3 && order <= m_keptOrder + 3;
        const double held = value * factor(m_keptOrder);
        // A held larger prefix must not eat the value's digits.
        const bool readable = order > m_keptOrder || keepsReadableDigits(held, m_decimals);
        if (holding && oneStep && readable && nearPrefixEdge(held)) {
            order = m_keptOrder;
        } else {
            m_keptOrder = order;
            m_keptOrderUpdates = 0;
        }
    }
    ++m_keptOrderUpdates;
}

QString UnitScale::formatValue(double value) const
{
    if (m_unitType == UnitCustom)
        return formatPlain(value);
    // Without a unit there is no prefix to show a scaled number's order, so the number
    // stays unscaled (5000 must not read as 5.000).
    int order = m_unitType == UnitNone ? 0 : decimalOrder(value);
    flickerProtect(value, order);
    const QString unit = orderUnit(order);
    const double number = value * factor(order);
    return QStringLiteral("%1 %2")
        .arg(number, 10, 'f', significantDecimals(number), QLatin1Char(' '))
        .arg(unit, -5, QLatin1Char(' '));
}

QString UnitScale::formatPlain(double value) const
{
    // A unit without prefixes ("%", "dBm", "rad") reads as a plain number: 0.6487 %, never
    // 648.73 e-3 %.
    return QStringLiteral("%1 %2")
        .arg(value, 10, 'f', significantDecimals(value), QLatin1Char(' '))
        .arg(unitName(), -5, QLatin1Char(' '));
}

int UnitScale::significantDecimals(double number) const
{
    // A number below the table's smallest prefix (or a plain one below 1) gets the decimals
    // that keep its digits; zero has none to keep.
    const double magnitude = std::fabs(number);
    if (!(magnitude > 0.0) || !std::isfinite(magnitude))
        return m_decimals;
    // The exponent of the number as its digits round (0.99999 reads 1.000, not 0.9999).
    const double rounded = QString::number(magnitude, 'e', significantDigits - 1).toDouble();
    const int integerDigits = static_cast<int>(std::floor(std::log10(rounded))) + 1;
    return qBound(m_decimals, significantDigits - integerDigits, std::max(m_decimals, maxDecimals));
}

int UnitScale::factorOrder(const QString &unit) const
{
    const auto it = m_unitSteps.find(unit);
    return it == m_unitSteps.end() ? 0 : 3 * it->second;
}

double UnitScale::factor(int order)
{
    return std::pow(10.0, -order);
}

int UnitScale::decimalOrder(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return 0;
    return 3 * static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3.0));
}
