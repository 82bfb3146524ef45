/*
 * Checks how frequency and value points turn into a Tuner that interpolates between neighbours,
 * and how a table travels through a text stream. The Tuner tests build a table, take a Tuner from
 * it and compare its coefficients with straight-line values worked out by hand. The stream tests
 * write or read an identification line, a header and tab-separated rows, with frequencies in Hz in
 * the table and in MHz in the text.
 */
#include "calibrationTable.h"

#include "exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace signalAnalyzer;
using Point = CalibrationTable::Point;

namespace {

CalibrationTable makeTable(int channel, CalibrationTable::Points points)
{
    CalibrationTable table(channel);
    table.setPoints(points);
    return table;
}

} // namespace

TEST(Tuner, InterpolatesBetweenAndZeroBeyondPoints)
{
    // The table is a temporary that ends with this statement, so the Tuner must carry its own
    // coefficients.
    Tuner tuner = makeTable(1, {{1e9, 1.0}, {2e9, 3.0}}).getTuner();
    const struct
    {
        // Both end points belong to the range, and 1 Hz below the first one already gives 0. At
        // 1.25 GHz the result is 1 + 2 * 0.25 = 1.5.
        double frequency;
        double expected;
    } cases[] = {{1.5e9, 2.0}, {1e9, 1.0},       {2e9, 3.0},   {0.9e9, 0.0},
                 {2.1e9, 0.0}, {1e9 - 1.0, 0.0}, {1.25e9, 1.5}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(tuner.getCoefficient(c.frequency), c.expected) << c.frequency;
}

TEST(Tuner, SegmentChoiceDoesNotDependOnTheCachedSegment)
{
    // Eleven points from 1 to 11 GHz alternate between -2 and 2, so neighbouring segments have
    // opposite slopes and using the wrong one shows up in the value.
    CalibrationTable table(1);
    for (int i = 0; i <= 10; ++i)
        table.addPoint(Point(1e9 * (i + 1), (i % 2) ? 2.0 : -2.0));
    Tuner tuner = table.getTuner();
    // Rising, falling and jumping frequencies give the straight-line values.
    const double frequencies[] = {1e9, 1.5e9, 2.5e9, 3e9, 10.5e9, 1.5e9, 7.25e9, 6.75e9, 11e9, 1e9};
    for (double f : frequencies) {
        const double position = f / 1e9 - 1.0;
        // The last point, 11 GHz, has position 10 but there is no segment 10; the limit puts it at
        // the end of segment 9, where 2 - 4 * 1 = -2.
        const int i = std::min(static_cast<int>(position), 9);
        const double v0 = (i % 2) ? 2.0 : -2.0;
        // The next point holds the negated value, so the step is -2 * v0. For 7.25 GHz, position
        // 6.25 gives -2 + 4 * 0.25 = -1.
        const double expected = v0 + (-v0 - v0) * (position - i);
        EXPECT_NEAR(tuner.getCoefficient(f), expected, 1e-9) << f;
    }
}

TEST(Tuner, OnePointCorrectsFromItsFrequencyUpward)
{
    Tuner tuner = makeTable(1, {{1e9, 1.5}}).getTuner();
    EXPECT_DOUBLE_EQ(tuner.getCoefficient(1e9), 1.5);
    EXPECT_DOUBLE_EQ(tuner.getCoefficient(5e9), 1.5);
    EXPECT_DOUBLE_EQ(tuner.getCoefficient(0.95e9), 0.0);

    Tuner empty = CalibrationTable(1).getTuner();
    EXPECT_DOUBLE_EQ(empty.getCoefficient(1e9), 0.0);
}

TEST(Tuner, EqualFrequenciesKeepTheLastPoint)
{
    // Unsorted input with a repeated frequency: the point added last wins and no
    // zero-width segment divides by zero.
    Tuner tuner = makeTable(1, {{2e9, 3.0}, {1e9, 1.0}, {2e9, 5.0}, {3e9, 5.0}}).getTuner();
    EXPECT_DOUBLE_EQ(tuner.getCoefficient(2e9), 5.0);
    // The midpoint of 1 and 5 is 3; keeping the earlier value 3 at 2 GHz would give 2 instead.
    EXPECT_DOUBLE_EQ(tuner.getCoefficient(1.5e9), 3.0);
    EXPECT_DOUBLE_EQ(tuner.getCoefficient(2.5e9), 5.0);
    for (const auto &c : tuner.coefficients())
        EXPECT_TRUE(std::isfinite(c.slope));

    Tuner single = makeTable(1, {{1e9, 1.0}, {1e9, 2.0}}).getTuner();
    EXPECT_DOUBLE_EQ(single.getCoefficient(1e9), 2.0);

    // A zero-width segment set by hand is evaluated without a division.
    Tuner manual;
    manual.setCoeff(1e9, 1e9, 0.0, 4.0);
    EXPECT_DOUBLE_EQ(manual.getCoefficient(1e9), 4.0);

    // Start values that differ from the expected results, so the checks prove that both outputs
    // are written.
    double slope = -1.0;
    double offset = -1.0;
    const CalibrationTable::Points same = {{1e9, 1.0}, {1e9, 2.0}};
    CalibrationTable::toCoeff(same.cbegin(), slope, offset);
    EXPECT_EQ(slope, 0.0);
    // For a zero-width pair the offset is the value of the first point, whereas a Tuner made from
    // such a table keeps the last.
    EXPECT_EQ(offset, 1.0);
}

TEST(CalibrationFile, WritesMegahertzWithSixDigitsAndReadsBack)
{
    std::stringstream out;
    CalibrationTable table = makeTable(3, {{123.4567e6, -0.5}, {2.5e9, 1.25}});
    EXPECT_TRUE(calibration::outputTable(out, table, "DEV-1 #42"));
    EXPECT_EQ(out.str(), "DEV-1 #42\nF\tA\n123.457\t-0.5\n2500\t1.25\n");

    CalibrationTable back(3);
    std::string id;
    std::istringstream in(out.str());
    ASSERT_TRUE(calibration::inputTable(in, back, id, 0));
    EXPECT_EQ(id, "DEV-1 #42");
    const auto points = back.points();
    ASSERT_EQ(points.size(), 2U);
    // Six digits turn 123.4567 MHz into 123.457 MHz, so one round trip moves this point by 300 Hz.
    EXPECT_DOUBLE_EQ(points[0].frequency, 123.457e6);
    EXPECT_DOUBLE_EQ(points[0].value, -0.5);
    EXPECT_DOUBLE_EQ(points[1].frequency, 2.5e9);

    std::stringstream empty;
    // An empty table is reported as false, yet the identification and the header are still
    // written.
    EXPECT_FALSE(calibration::outputTable(empty, CalibrationTable(1), "x"));
    EXPECT_EQ(empty.str(), "x\nF\tA\n");
}

TEST(CalibrationFile, ReadingCases)
{
    const struct
    {
        const char *text;
        bool result;
        std::size_t points;
    } cases[] = {
        {"id\nF\tA\n1000\t1\n500\t2\n", true, 2},          // sorted on reading
        {"id\nF A\n1000\t1\n", false, 0},                  // wrong header
        {"id\nF\tA\n0.0000001\t1\n1000\t1\n", true, 1},    // below 1 Hz skipped
        {"id\nF\tA\n1000\t1\nabc\t2\n2000\t1\n", true, 1}, // stops at text
        {"id\nF\tA\n1000\t1\n2000\n", true, 2},            // missing value read as 0
        {"id\nF\tA\n", true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        CalibrationTable table(1);
        std::string id;
        EXPECT_EQ(calibration::inputTable(in, table, id, 0), c.result);
        // The identification is read before the header is judged, so it is set even when the
        // header is wrong.
        EXPECT_EQ(id, "id");
        EXPECT_EQ(table.points().size(), c.points);
        const auto points = table.points();
        for (std::size_t i = 1; i < points.size(); ++i)
            EXPECT_LE(points[i - 1].frequency, points[i].frequency);
    }
}

TEST(CalibrationFile, PointBounds)
{
    // The limits themselves are allowed: 0 to 1e15 Hz, and -20 to 20 for the value.
    EXPECT_NO_THROW(calibration::checkPoint(Point(0.0, 20.0)));
    EXPECT_NO_THROW(calibration::checkPoint(Point(1e15, -20.0)));
    // NaN compares false with any limit, so a plain test for too small or too large would let it
    // pass.
    const Point bad[] = {{-1.0, 0.0},  {1.1e15, 0.0},       {1e9, 20.5},
                         {1e9, -20.5}, {std::nan(""), 0.0}, {1e9, std::numeric_limits<double>::quiet_NaN()}};
    for (const auto &p : bad)
        EXPECT_THROW(calibration::checkPoint(p), InvObjectException) << p.frequency << " " << p.value;

    // Frequencies in the text are MHz, so 2e9 means 2e15 Hz, which is above the limit.
    std::istringstream in("id\nF\tA\n1000\t1\n2e9\t1\n");
    CalibrationTable table(1);
    std::string id;
    EXPECT_THROW(calibration::inputTable(in, table, id, 0), InvObjectException);

    // Nothing is written when a point is out of bounds.
    std::stringstream out;
    // The first point is valid and only the second is not, so all points must be checked before
    // the first write.
    EXPECT_THROW(calibration::outputTable(out, makeTable(1, {{1e9, 1.0}, {2e9, 30.0}}), "id"),
                 InvObjectException);
    EXPECT_TRUE(out.str().empty());
}
