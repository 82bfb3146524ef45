// The cable correction file of the amplitude calibrator: per frequency the loss of the
// cable between the reference generator and the measured input.
#include "resources/instrumentcalibrator.h"

#include <QFile>
#include <QTextStream>

#include <cmath>

namespace {

// All its parts are optional, so it also matches an empty text; regexDataToDouble() turns that
// away.
const QString numberPattern = QStringLiteral("[\\+\\-]?[0-9]*(\\.[0-9]*)?([eE][\\+\\-]?[0-9]+)?");

// Two numbers separated by exactly one tab, comma, semicolon or space.
QRegExp lineExpression()
{
    // A comma and a space are two separators: in "1e6, 0.5" the second number matches empty and
    // the line is skipped.
    return QRegExp(QStringLiteral("\\s*(%1)[\\t,; ](%1)\\s*").arg(numberPattern), Qt::CaseSensitive,
                   QRegExp::RegExp2);
}

// Groups count by opening bracket: 1 is the first number, 2 and 3 its fraction and exponent, 4 the
// second number.
constexpr int frequencyCapture = 1;
constexpr int coefficientCapture = 4;

} // namespace

bool InstrumentCalibrator::regexDataToDouble(const QRegExp &match, int capture, double &out)
{
    const QString text = match.cap(capture);
    if (text.isEmpty())
        return false;
    bool ok = false;
    out = text.toDouble(&ok);
    return ok;
}

void InstrumentCalibrator::onSetCableCalibrDataFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logUserMessage(tr("Not managed to open cable calibration data file"), LoggerUserMessageType::Error, 0);
        emit cableCalibrDataFileSet(QString(), false);
        return;
    }
    // Cleared only once the file is open, so a failed open leaves the previous table in use.
    m_cableData.clear();
    QTextStream in(&file);
    QRegExp expression = lineExpression();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        double frequency = 0;
        double coefficient = 0;
        const bool found = expression.indexIn(line) >= 0;
        if (!found || !regexDataToDouble(expression, frequencyCapture, frequency)
            || !regexDataToDouble(expression, coefficientCapture, coefficient)) {
            // A line that does not parse, such as a heading, is logged and skipped; the others
            // still count.
            Logger::instance().log(tr("Not managed to read line: %1").arg(line));
            continue;
        }
        m_cableData.append({frequency, coefficient});
    }
    file.close();
    if (m_cableData.isEmpty()) {
        logUserMessage(tr("Cable calibration data file is empty or has an invalid format"),
                       LoggerUserMessageType::Error, 0);
        emit cableCalibrDataFileSet(QString(), false);
        return;
    }
    emit cableCalibrDataFileSet(path, true);
}

void InstrumentCalibrator::onResetCableCalibrDataFile()
{
    m_cableData.clear();
}

double InstrumentCalibrator::getCableCalibrCoeff(double frequency, double tolerance) const
{
    // The first entry in file order within the tolerance wins, and nothing is interpolated. With
    // 1e9 and 1.001e9 listed in that order and a tolerance of 2e6, asking for 1.001e9 gives the
    // coefficient of 1e9.
    for (const auto &pair : m_cableData) {
        if (std::fabs(pair.first - frequency) <= tolerance) {
            Logger::instance().log(QStringLiteral("Applying cable calibr coeff: %1 for freq: %2")
                                       .arg(QString::number(pair.second), QString::number(frequency)));
            return pair.second;
        }
    }
    // Also the answer while no table is loaded; a listed coefficient of 0 reads the same.
    return 0;
}
