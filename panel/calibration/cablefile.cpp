#include "calibration/cablefile.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

// A separator other than the comma, which may also be a decimal mark.
bool isPlainSeparator(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char(';') || c == QLatin1Char(' ');
}

// The whole text is one number: an optional sign, digits with an optional fraction after a
// point (at least one digit in all), an optional exponent.
bool readNumber(const QString &text, double &out)
{
    const int size = text.size();
    int i = 0;
    if (i < size && isSign(text.at(i)))
        ++i;
    int digits = 0;
    for (; i < size && isDigit(text.at(i)); ++i)
        ++digits;
    if (i < size && text.at(i) == QLatin1Char('.')) {
        for (++i; i < size && isDigit(text.at(i)); ++i)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (i < size && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < size && isSign(text.at(i)))
            ++i;
        const int exponentStart = i;
        while (i < size && isDigit(text.at(i)))
            ++i;
        if (i == exponentStart)
            return false;
    }
    if (i != size)
        return false;
    bool ok = false;
    out = text.toDouble(&ok);
    return ok;
}

// A line is read whole: blanks, a frequency, one separator, a coefficient, blanks. With a
// tab, semicolon or space between them the numbers may carry a decimal comma, as a locale
// with a comma for the decimal mark writes them; a comma between them leaves only the point.
// A frequency has no minus sign: "-0,75" is a loss written with a decimal comma, not a pair.
bool readLine(const QString &line, double &frequency, double &coefficient)
{
    const QString text = line.trimmed();
    int separator = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (!isPlainSeparator(text.at(i)))
            continue;
        if (separator >= 0)
            return false;
        separator = i;
    }
    QString first;
    QString second;
    if (separator >= 0) {
        first = text.left(separator).replace(QLatin1Char(','), QLatin1Char('.'));
        second = text.mid(separator + 1).replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        separator = text.indexOf(QLatin1Char(','));
        if (separator < 0 || text.indexOf(QLatin1Char(','), separator + 1) >= 0)
            return false;
        first = text.left(separator);
        second = text.mid(separator + 1);
    }
    if (first.startsWith(QLatin1Char('-')))
        return false;
    return readNumber(first, frequency) && readNumber(second, coefficient);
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
    while (!in.atEnd()) {
        const QString line = in.readLine();
        double frequency = 0;
        double coefficient = 0;
        if (!readLine(line, frequency, coefficient)) {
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
