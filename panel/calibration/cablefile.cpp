#include "calibration/cablefile.h"

#include <QCoreApplication>
#include <QRegExp>
#include <QTextStream>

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
enum class NumberTail {
    Start,
    Digits,
    SignAfterDigits,
    Exponent,
    MantissaDigits,
    Point,
    IntegerDigits,
    Sign,
    Dead
};

NumberTail stepBack(NumberTail state, QChar c)
{
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool sign = c == QLatin1Char('+') || c == QLatin1Char('-');
    const bool exponent = c == QLatin1Char('e') || c == QLatin1Char('E');
    const bool point = c == QLatin1Char('.');
    switch (state) {
    case NumberTail::Start:
        return digit   ? NumberTail::Digits
               : point ? NumberTail::Point
               : sign  ? NumberTail::Sign
                       : NumberTail::Dead;
    case NumberTail::Digits: // of the fraction, the integer part or the exponent
        if (digit)
            return NumberTail::Digits;
        return point      ? NumberTail::Point
               : sign     ? NumberTail::SignAfterDigits
               : exponent ? NumberTail::Exponent
                          : NumberTail::Dead;
    case NumberTail::SignAfterDigits: // of the exponent, or the number's own
        return exponent ? NumberTail::Exponent : NumberTail::Dead;
    case NumberTail::Exponent:
    case NumberTail::MantissaDigits:
        return digit   ? NumberTail::MantissaDigits
               : point ? NumberTail::Point
               : sign  ? NumberTail::Sign
                       : NumberTail::Dead;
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

bool captureToDouble(const QRegExp &match, int capture, double &out)
{
    const QString text = match.cap(capture);
    if (text.isEmpty())
        return false;
    bool ok = false;
    out = text.toDouble(&ok);
    return ok;
}

} // namespace

namespace CableFile {

Content read(const QString &path)
{
    Content result;
    QByteArray bytes;
    result.status = StoredFile::read(path, maxBytes, bytes);
    if (result.status != StoredFile::ReadStatus::Ok)
        return result;
    QTextStream in(&bytes, QIODevice::ReadOnly);
    QRegExp expression = lineExpression();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        double frequency = 0;
        double coefficient = 0;
        const int start = leftmostMatchStart(line);
        const bool found = start >= 0 && expression.indexIn(line, start) >= 0;
        if (!found || !captureToDouble(expression, frequencyCapture, frequency) ||
            !captureToDouble(expression, coefficientCapture, coefficient)) {
            ++result.badLines;
            if (result.firstBadLines.size() < quotedBadLines)
                result.firstBadLines.append(line.left(quotedLineLength));
            continue;
        }
        result.pairs.append({frequency, coefficient});
    }
    return result;
}

QString badLinesReport(const Content &content)
{
    if (content.badLines == 0)
        return QString();
    QStringList quoted;
    for (const QString &line : content.firstBadLines)
        quoted.append(QStringLiteral("\"%1\"").arg(line));
    return QCoreApplication::translate("InstrumentCalibrator",
                                       "Not managed to read %n line(s) of the cable calibration data file, "
                                       "the first: %1",
                                       nullptr, content.badLines)
        .arg(quoted.join(QStringLiteral(", ")));
}

} // namespace CableFile
