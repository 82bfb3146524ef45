#pragma once

#include "rawCapture.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

// What the operator is told about the raw oscillogram captures once the engine has
// written them or given them up.
class RawCaptureText
{
    Q_DECLARE_TR_FUNCTIONS(RawCaptureText)

public:
    static QString text(const signalAnalyzer::RawCapture &capture);
    // One line per capture; empty for none.
    static QString text(const std::vector<signalAnalyzer::RawCapture> &captures);
    // Shows the captures as a notice: information when every one was saved, a warning that
    // stays until dismissed otherwise.
    static void tellOperator(const std::vector<signalAnalyzer::RawCapture> &captures, int savedNoticeMs);

private:
    static QString reason(const signalAnalyzer::RawCapture &capture);
};
