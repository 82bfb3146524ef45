// The cable correction file of the amplitude calibrator: per frequency the loss of the
// cable between the reference generator and the measured input.
#include "calibration/instrumentcalibrator.h"

#include "base/storedfilenotice.h"

#include <storedfile.h>

#include <QTextStream>

#include <cmath>

namespace {

const QString numberPattern = QStringLiteral("[\\+\\-]?[0-9]*(\\.[0-9]*)?([eE][\\+\\-]?[0-9]+)?");

// Two numbers separated by exactly one tab, comma, semicolon or space.
QRegExp lineExpression()
{
    return QRegExp(QStringLiteral("\\s*(%1)[\\t,; ](%1)\\s*").arg(numberPattern), Qt::CaseSensitive,
                   QRegExp::RegExp2);
}

constexpr int frequencyCapture = 1;
constexpr int coefficientCapture = 4;

// Largest cable file read: a real one holds a few hundred short lines.
constexpr qint64 maxCableFileBytes = 4 * 1024 * 1024;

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
    // Opened without blocking and read within a bound: the file may be a FIFO or a
    // link to a device.
    QByteArray content;
    const StoredFile::ReadStatus status = StoredFile::read(path, maxCableFileBytes, content);
    if (status != StoredFile::ReadStatus::Ok) {
        logUserMessage(tr("Not managed to open cable calibration data file") + QStringLiteral(": ")
                           + StoredFileNotice::reason(status),
                       LoggerUserMessageType::Error, 0);
        emit cableCalibrDataFileSet(QString(), false);
        return;
    }
    m_cableData.clear();
    QTextStream in(&content, QIODevice::ReadOnly);
    QRegExp expression = lineExpression();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        double frequency = 0;
        double coefficient = 0;
        const bool found = expression.indexIn(line) >= 0;
        if (!found || !regexDataToDouble(expression, frequencyCapture, frequency)
            || !regexDataToDouble(expression, coefficientCapture, coefficient)) {
            Logger::instance().log(tr("Not managed to read line: %1").arg(line));
            continue;
        }
        m_cableData.append({frequency, coefficient});
    }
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
    for (const auto &pair : m_cableData) {
        if (std::fabs(pair.first - frequency) <= tolerance) {
            Logger::instance().log(QStringLiteral("Applying cable calibr coeff: %1 for freq: %2")
                                       .arg(QString::number(pair.second), QString::number(frequency)));
            return pair.second;
        }
    }
    return 0;
}
