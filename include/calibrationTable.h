#pragma once

#include "measurecore_export.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace signalAnalyzer {

class Tuner;

// Amplitude calibration of one channel: (frequency, correction) points.
class MEASURECORE_EXPORT CalibrationTable
{
public:
    struct Point
    {
        Point() = default;
        Point(double frequency, double value) : frequency(frequency), value(value) {}

        double frequency = 0.0; // Hz
        double value = 0.0;     // correction, dB

        bool operator<(Point const &other) const { return frequency < other.frequency; }
    };
    using Points = std::vector<Point>;

    CalibrationTable() = default;
    explicit CalibrationTable(int channel) : m_channel(channel) {}

    void setChannel(int channel) { m_channel = channel; }
    int channel() const { return m_channel; }

    // Replaces the points as given (no sorting).
    void setPoints(Points const &points) { m_points = points; }
    Points points() const { return m_points; }
    void addPoint(Point point) { m_points.push_back(point); }
    // Orders the points by frequency; points of equal frequency keep their order.
    void sort();

    // The straight line from point to the next one: slope in dB/Hz and the value
    // at point. Two points of equal frequency give slope 0.
    static void toCoeff(Points::const_iterator point, double &slope, double &offset);

    // The piecewise-linear correction of the table. Of several points with equal
    // frequency the one added last is used.
    Tuner getTuner() const;

    bool operator<(CalibrationTable const &other) const { return m_channel < other.m_channel; }

    // Earlier versions wrote the stored tables and their catalogue to a file of the calibration
    // folder named this prefix and six letters or digits, then renamed it when whole. Their saves
    // now take the road of the stored files ("<file>.rfconsole-saving-XXXXXX"); the start-up
    // clean-up still removes what such a save cut short left.
    static constexpr const char *savingPrefix = ".calibration.measurecore-saving-";

private:
    int m_channel = 0; // 1-based channel the table belongs to
    Points m_points;
};

// A table together with the identity of the instrument it belongs to.
struct MEASURECORE_EXPORT CalibrationTableWithID
{
    std::string id;
    CalibrationTable table;
};

// A stored calibration that the engine refused, read only in part, or could not store.
struct MEASURECORE_EXPORT CalibrationProblem
{
    enum class Kind {
        CatalogueUnreadable,    // the catalogue: not a regular file, too large, cut or unreadable
        CatalogueNotSaved,      // the catalogue could not be written; the new table is not stored
        TableUnreadable,        // a table file: not a regular file, too large or unreadable
        TableBadPoint,          // a table with a point out of bounds: refused as a whole
        TableCut,               // a table that ends in the middle of a line or stops early:
                                // the points before the damage are used
        TableOfOtherInstrument, // a table file whose identity line names another instrument
        TableNotSaved,          // a table file could not be written; the old one stays
        TableKeptAsRead,        // a table file the store could not use whole was replaced by
                                // a new table; its bytes are kept in keptAs
        TableLeftAlone,         // a table file the store could not use whole, whose bytes could
                                // not be kept: left as it is, the new table is not stored
        CatalogueKeptAsRead,    // the catalogue held entries that cannot be used and was written
                                // without them; the catalogue as read is kept in keptAs
        TableKeptBeside         // another program saved the table file since the engine read
                                // it: that file stays, and the new table is kept in keptAs
                                // (the engine measures with it until it reads the tables again)
    };

    Kind kind = Kind::TableUnreadable;
    int channel = 0;    // engine channel the table belongs to; 0 for the catalogue
    std::string file;   // the stored file
    std::string detail; // English: the reason, or the offending line
    std::string keptAs; // where the file's bytes as read are kept (the ...KeptAsRead kinds), or
                        // the new table (TableKeptBeside)
};

// Evaluates the correction of a table at a frequency. Keeps the segment used last,
// since a spectrum asks for rising frequencies one after the other.
class MEASURECORE_EXPORT Tuner
{
public:
    struct Coeff
    {
        double low = 0.0;    // Hz
        double high = 0.0;   // Hz
        double slope = 0.0;  // dB per Hz
        double offset = 0.0; // dB at low

        bool inRange(double f) const { return low <= f && f <= high; }
        double getCoefficient(double f) const { return inRange(f) ? offset + slope * (f - low) : 0.0; }
    };

    Tuner() = default;

    void setCoeff(double low, double high, double slope, double offset);
    // Correction in dB at frequency (Hz); 0.0 outside the table's span.
    double getCoefficient(double frequency);

    std::vector<Coeff> const &coefficients() const { return m_coefficients; }

private:
    std::size_t findSegment(double frequency) const;

    std::vector<Coeff> m_coefficients;
    std::size_t m_cached = 0; // index of the segment used last
};

MEASURECORE_EXPORT bool operator<(double f, Tuner::Coeff const &segment);

namespace calibration {

// Header line of a table file.
inline constexpr char _header[] = "F\tA";

// Throws InvObjectException("calibration file") for a frequency outside
// [0, 1e15] Hz or a value outside [-20, 20] dB (bounds included).
MEASURECORE_EXPORT void checkPoint(CalibrationTable::Point const &point);

// Writes a table file: id, the header, then one "MHz<TAB>dB" line per point.
// Every point is checked before anything is written. True when a point was written.
MEASURECORE_EXPORT bool outputTable(std::ostream &out, CalibrationTable const &table, std::string const &id);

// Reads a table file written by outputTable into table (after the points already
// there) and sorts it; id receives the first line. False when the header is wrong.
// maxBytes 0 reads to the end. CRLF line ends read like LF; reading stops at the
// first line without a pair of numbers. A point out of bounds throws
// InvObjectException("calibration file") whose detail names its line and text.
MEASURECORE_EXPORT bool inputTable(std::istream &in, CalibrationTable &table, std::string &id, int maxBytes);

} // namespace calibration

} // namespace signalAnalyzer
