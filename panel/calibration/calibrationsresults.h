#pragma once

#include "calibration/calibrationstypecollection.h"

#include "calibrationTable.h"
#include "parameters.h"

#include <map>
#include <vector>

// Traces measured per connection of an S-parameter calibration, kept apart from the run.
class CalibrationSresults
{
public:
    // Empties the store.
    void reset();
    // Replaces the connection's traces.
    void addResult(CalibrationConnectionType connection,
                   const std::vector<signalAnalyzer::ParameterXY> &traces);
    // The frequencies of the first trace of the lowest-numbered connection, each with a zero
    // correction; std::runtime_error "no calibration results" when there is none.
    signalAnalyzer::CalibrationTable::Points calibrationPoints() const;
    // The store takes nothing from a table.
    void setCalibrationTable(const signalAnalyzer::CalibrationTable &table);

private:
    std::map<CalibrationConnectionType, std::vector<signalAnalyzer::ParameterXY>> m_results;
};
