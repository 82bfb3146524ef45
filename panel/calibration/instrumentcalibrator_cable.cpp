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

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(' ');
}

// The number expression read backwards, one character at a time; every state but Dead
// has read the end of a number.
enum class NumberTail { Start, Digits, SignAfterDigits, Exponent, MantissaDigits, Point, IntegerDigits, Sign, Dead };

NumberTail stepBack(NumberTail state, QChar c)
{
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool sign = c == QLatin1Char('+') || c == QLatin1Char('-');
    const bool exponent = c == QLatin1Char('e') || c == QLatin1Char('E');
    const bool point = c == QLatin1Char('.');
    switch (state) {
    case NumberTail::Start:
        return digit ? NumberTail::Digits : point ? NumberTail::Point : sign ? NumberTail::Sign : NumberTail::Dead;
    case NumberTail::Digits: // of the fraction, the integer part or the exponent
        if (digit)
            return NumberTail::Digits;
        return point ? NumberTail::Point : sign ? NumberTail::SignAfterDigits
                                          : exponent ? NumberTail::Exponent : NumberTail::Dead;
    case NumberTail::SignAfterDigits: // of the exponent, or the number's own
        return exponent ? NumberTail::Exponent : NumberTail::Dead;
    case NumberTail::Exponent:
    case NumberTail::MantissaDigits:
        return digit ? NumberTail::MantissaDigits : point ? NumberTail::Point : sign ? NumberTail::Sign : NumberTail::Dead;
    case NumberTail::Point:
    case NumberTail::IntegerDigits:
        return digit ? NumberTail::IntegerDigits : sign ? NumberTail::Sign : NumberTail::Dead;
    case NumberTail::Sign:
    case NumberTail::Dead:
        break;
    }
    return NumberTail::Dead;
}

// Where the line expression's leftmost match starts, or -1 when the line has none. QRegExp
// tries one start after another and scans on from each, which on a long line of digits takes
// hours; started here it finds the same match in one scan. A match needs a separator, so
// there is one at the first separator at the latest, and a match starting before it is blanks,
// then a number that ends at that separator.
int leftmostMatchStart(const QString &line)
{
    int separator = 0;
    while (separator < line.size() && !isSeparator(line.at(separator)))
        ++separator;
    if (separator == line.size())
        return -1;
    int start = separator;
    for (NumberTail state = NumberTail::Start; start > 0; --start) {
        state = stepBack(state, line.at(start - 1));
        if (state == NumberTail::Dead)
            break;
    }
    while (start > 0 && line.at(start - 1).isSpace())
        --start;
    return start;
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
        const int start = leftmostMatchStart(line);
        const bool found = start >= 0 && expression.indexIn(line, start) >= 0;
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
