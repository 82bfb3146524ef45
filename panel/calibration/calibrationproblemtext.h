#pragma once

#include "calibrationTable.h"

#include <QObject>
#include <QString>

#include <vector>

// What the operator is told about a stored calibration the engine refused, read in part
// or could not store.
class CalibrationProblemText : public QObject
{
    Q_OBJECT
public:
    static QString text(const signalAnalyzer::CalibrationProblem &problem);
    // One line per problem; empty for none.
    static QString text(const std::vector<signalAnalyzer::CalibrationProblem> &problems);
    // Shows the problems to the operator as a warning that stays until dismissed.
    static void tellOperator(const std::vector<signalAnalyzer::CalibrationProblem> &problems);

private:
    static QString detail(const std::string &detail);
};
