/*
 * Holds the traces measured for each connection in an ordered map and derives from them the
 * frequency grid of a calibration table.
 */
#include "calibration/calibrationsresults.h"

#include <stdexcept>

using signalAnalyzer::CalibrationTable;
using signalAnalyzer::ParameterXY;

void CalibrationSresults::reset()
{
    m_results.clear();
}

void CalibrationSresults::addResult(CalibrationConnectionType connection,
                                    const std::vector<ParameterXY> &traces)
{
    m_results[connection] = traces;
}

// Throws as well when the lowest-numbered connection has an empty trace list, even if later ones
// hold traces; a first trace without samples gives an empty list instead.
CalibrationTable::Points CalibrationSresults::calibrationPoints() const
{
    // The map is ordered by connection number: its first entry is the lowest-numbered one.
    if (m_results.empty() || m_results.begin()->second.empty())
        throw std::runtime_error("no calibration results");
    const ParameterXY &trace = m_results.begin()->second.front();
    CalibrationTable::Points points;
    points.reserve(trace.size());
    for (unsigned i = 0; i < trace.size(); ++i)
        points.emplace_back(trace.buffer()[i].x, 0.0);
    return points;
}

void CalibrationSresults::setCalibrationTable(const CalibrationTable &) {}
