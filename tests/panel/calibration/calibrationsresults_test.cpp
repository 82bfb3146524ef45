// The store of S-parameter traces per connection and the points it gives.
#include "calibration/calibrationsresults.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

signalAnalyzer::ParameterXY trace(std::initializer_list<double> frequencies, double value)
{
    signalAnalyzer::ParameterXY xy;
    for (double f : frequencies)
        xy.addPoint(f, value);
    return xy;
}

void expectNoResults(const CalibrationSresults &results)
{
    try {
        results.calibrationPoints();
        ADD_FAILURE() << "points from an empty store";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "no calibration results");
    }
}

TEST(CalibrationSresultsTest, PointsComeFromTheFirstTraceOfTheLowestConnection)
{
    CalibrationSresults results;
    expectNoResults(results);

    // Added out of order: the lowest-numbered connection decides, not the first added.
    results.addResult(CalibrationConnectionThrough, {trace({7e6, 8e6}, -1.0)});
    results.addResult(CalibrationConnectionShort1, {trace({1e6, 2e6, 3e6}, -4.5), trace({9e6}, 2.0)});
    auto points = results.calibrationPoints();
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].frequency, 1e6 * (i + 1));
        EXPECT_DOUBLE_EQ(points[i].value, 0.0) << "the points carry no correction";
    }

    // A new result replaces the connection's traces; the table is not taken over.
    results.addResult(CalibrationConnectionShort1, {trace({5e6}, 1.0)});
    signalAnalyzer::CalibrationTable table(3);
    table.addPoint({42e6, 9.0});
    results.setCalibrationTable(table);
    points = results.calibrationPoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].frequency, 5e6);

    // The lowest connection without traces gives no points, even with others filled.
    results.addResult(CalibrationConnectionOpen1, {});
    expectNoResults(results);

    results.reset();
    expectNoResults(results);
}

} // namespace
