/*
 * Turns a list of correction points into text, back again, and into a lookup by frequency.
 * inputTable reads the points in MHz, stores them in Hz, passes each through checkPoint and sorts
 * them; outputTable runs the same check before it writes. getTuner then builds linear segments
 * between neighbouring points, and Tuner picks the segment for a frequency. Segments must be added
 * in ascending order, because the lookup searches them by their lower ends.
 */
#include "calibrationTable.h"

#include "exceptions.h"
#include "mathHelpers.h"
#include "storedText.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

namespace signalAnalyzer {

namespace {

// Beyond this distance outside the table's span the search is skipped.
constexpr double kOutsideMargin = 100000.0;

constexpr double kMaxFrequency = 1e15;  // Hz
constexpr double kMaxCorrection = 20.0; // dB
constexpr double kHzPerMHz = 1e6;
constexpr double kMHzPerHz = 1e-6;

} // namespace

void CalibrationTable::sort()
{
    std::stable_sort(m_points.begin(), m_points.end());
}

// Needs a point after the given one. From 1e9 Hz at 1 dB to 2e9 Hz at 3 dB, the slope is (1 - 3) /
// (1e9 - 2e9) = 2e-9 dB per Hz and the offset 1.
void CalibrationTable::toCoeff(Points::const_iterator point, double &slope, double &offset)
{
    const Point &p0 = *point;
    const Point &p1 = *(point + 1);
    offset = p0.value;
    // A segment of zero width has no slope; its start value holds.
    slope = isEqualFloating(p0.frequency, p1.frequency)
                ? 0.0
                : (p0.value - p1.value) / (p0.frequency - p1.frequency);
}

Tuner CalibrationTable::getTuner() const
{
    Tuner tuner;
    if (m_points.empty())
        return tuner;

    // Works on a sorted copy, so the table itself stays as it is. The sort must be stable: points
    // that compare equal keep the order they were added in, which the replacement below relies on.
    Points points = m_points;
    std::stable_sort(points.begin(), points.end());
    // Of points with one frequency, the one added last wins.
    Points unique;
    unique.reserve(points.size());
    for (const Point &p : points) {
        if (!unique.empty() && isEqualFloating(unique.back().frequency, p.frequency))
            unique.back() = p;
        else
            unique.push_back(p);
    }

    // One point makes no segment, so its value is held with slope 0 from its frequency upwards.
    if (unique.size() == 1) {
        tuner.setCoeff(unique.front().frequency, std::numeric_limits<double>::max(), 0.0,
                       unique.front().value);
        return tuner;
    }
    for (auto it = unique.cbegin(); it + 1 != unique.cend(); ++it) {
        double slope = 0.0;
        double offset = 0.0;
        toCoeff(it, slope, offset);
        tuner.setCoeff(it->frequency, (it + 1)->frequency, slope, offset);
    }
    return tuner;
}

void Tuner::setCoeff(double low, double high, double slope, double offset)
{
    m_coefficients.push_back(Coeff{low, high, slope, offset});
    m_cached = 0;
}

// Gives 0 without segments, for NaN (hence the negated comparisons), and from 100 kHz outside the
// span on. Nearer than that, the first or last segment is used. A lookup may move m_cached, so it
// changes the object.
double Tuner::getCoefficient(double frequency)
{
    if (m_coefficients.empty())
        return 0.0;
    if (!(frequency > m_coefficients.front().low - kOutsideMargin) ||
        !(frequency < m_coefficients.back().high + kOutsideMargin))
        return 0.0;

    if (m_coefficients.size() > 1) {
        // Tries the segment used last, then the following one, which suits a rising sweep and
        // wraps to the first when a sweep restarts; only then does it search.
        if (m_cached >= m_coefficients.size() || !m_coefficients[m_cached].inRange(frequency)) {
            const std::size_t next = (m_cached + 1) % m_coefficients.size();
            m_cached = m_coefficients[next].inRange(frequency) ? next : findSegment(frequency);
        }
    } else {
        m_cached = 0;
    }
    return m_coefficients[m_cached].getCoefficient(frequency);
}

// With lows 100, 200 and 300, a frequency of 250 gives index 1, 200 also gives 1, and 50 gives 0.
std::size_t Tuner::findSegment(double frequency) const
{
    // The last segment whose low is not above the frequency; the first one when
    // the frequency lies below all of them.
    auto it = std::upper_bound(m_coefficients.begin(), m_coefficients.end(), frequency,
                               [](double f, Coeff const &segment) { return f < segment; });
    if (it == m_coefficients.begin())
        return 0;
    return static_cast<std::size_t>(it - m_coefficients.begin()) - 1;
}

bool operator<(double f, Tuner::Coeff const &segment)
{
    return f < segment.low;
}

namespace calibration {

void checkPoint(CalibrationTable::Point const &point)
{
    // Written so that a NaN fails as well.
    const bool frequencyOk = point.frequency >= 0.0 && point.frequency <= kMaxFrequency;
    const bool valueOk = point.value >= -kMaxCorrection && point.value <= kMaxCorrection;
    if (!frequencyOk || !valueOk)
        throw InvObjectException("calibration file");
}

// All points are checked before the first write, so a bad one throws with nothing written. An
// empty table still gets its two heading lines, but the result is false.
bool outputTable(std::ostream &out, CalibrationTable const &table, std::string const &id)
{
    const auto points = table.points();
    for (const auto &point : points)
        checkPoint(point);

    out << id << "\n" << _header << "\n";
    for (const auto &point : points)
        out << point.frequency * kMHzPerHz << "\t" << point.value << "\n";
    return !points.empty();
}

// Points are added to what table already holds. Without the expected header the result is false,
// with id already overwritten.
bool inputTable(std::istream &in, CalibrationTable &table, std::string &id, int maxBytes)
{
    const auto start = in.tellg();
    storedText::readLine(in, id);
    std::string header;
    storedText::readLine(in, header);
    if (header != _header)
        return false;

    // Gives 0 when the stream cannot tell its position, so maxBytes then stops nothing. The limit
    // is tested before each line, so the last line read may run past it.
    auto consumed = [&]() -> long long {
        const auto now = in.tellg();
        if (now < 0 || start < 0)
            return 0;
        return static_cast<long long>(now - start);
    };

    // One point per line; reading stops at the first line that holds no pair.
    std::string line;
    // Counting starts at 3, after the identity and header lines, and includes blank lines, so the
    // number in the error matches the file.
    for (int lineNumber = 3; (maxBytes == 0 || consumed() < maxBytes) && storedText::readLine(in, line);
         ++lineNumber) {
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::istringstream fields(line);
        // A new string stream takes the global locale; using the input's keeps the decimal
        // separator the same.
        fields.imbue(in.getloc());
        double frequency = 0.0;
        double value = 0.0;
        if (!(fields >> frequency))
            break;
        // A frequency without its value reads the value as 0 and ends the table.
        const bool complete = static_cast<bool>(fields >> value);
        if (!complete)
            value = 0.0;
        frequency *= kHzPerMHz;
        // Points below 1 Hz, negative ones included, are skipped without an error: 0.0000005 MHz
        // is 0.5 Hz.
        if (frequency < 1.0) {
            if (!complete)
                break;
            continue;
        }
        CalibrationTable::Point point(frequency, value);
        try {
            checkPoint(point);
        } catch (const InvObjectException &) {
            throw InvObjectException("calibration file", "line " + std::to_string(lineNumber) + ": " + line);
        }
        table.addPoint(point);
        if (!complete)
            break;
    }
    table.sort();
    return true;
}

} // namespace calibration

} // namespace signalAnalyzer
