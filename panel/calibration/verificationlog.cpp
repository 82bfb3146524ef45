/*
 * Collects pairs of gauge and measured values in groups and saves them as a text table of
 * fixed-width columns. Each point takes the gauge in force when it is added, so setGauge() must
 * come before its measurements. write() builds the whole text in memory first and only then turns
 * to the file. It returns an empty string when the log is at the given path, the name it was kept
 * under otherwise, and throws LogNotWritten when the save fails.
 */
#include "calibration/verificationlog.h"

#include "base/storedfileroad.h"

#include <storedfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>

namespace verification {

namespace {

// A minimum: a longer text is not cut and pushes the rest of its row to the right.
constexpr int columnWidth = 10;
// What a save reads of a file it replaces: a log is far smaller; a larger file at the name is
// kept, and the log goes beside it.
constexpr qint64 maxReplacedBytes = 16 * 1024 * 1024;

QString objectText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

bool Norm::ok() const
{
    // A range coefficient alone passes even while rangeValue is 0; percentNorm() then still
    // answers -1, no norm.
    return readingCoefficient > 0 || rangeCoefficient > 0;
}

double Norm::percentNorm(double gauge) const
{
    double result = -1;
    if (readingCoefficient > 0)
        result = std::fabs(gauge) * readingCoefficient;
    // The range part alone must start from 0 and not from the -1 that means no norm: coefficient
    // 0.5 with range value 20 gives 10, not 9.
    if (rangeCoefficient > 0 && rangeValue > 0) {
        if (result < 0)
            result = 0;
        result += std::fabs(rangeValue) * rangeCoefficient;
    }
    return result;
}

bool Header::normSet() const
{
    return norm.ok();
}

QString Header::write() const
{
    QString text = title;
    if (!serial.isEmpty())
        text += objectText(QT_TRANSLATE_NOOP("QObject", "\t Serial: %1")).arg(serial);
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    return text;
}

namespace {

std::string recordText(const QString &path, LogNotWritten::Reason reason)
{
    const QString text = reason == LogNotWritten::Reason::WriteFailed
                             ? QStringLiteral("Error writing file %1")
                             : QStringLiteral("Error opening file %1");
    return text.arg(path).toStdString();
}

// Why a file could not be opened or made, from what is at its place.
LogNotWritten::Reason whyNotOpened(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // The folder comes first, as the later checks mean little without it.
    if (!folder.isDir())
        return LogNotWritten::Reason::FolderMissing;
    if (!StoredFile::isReplaceable(path))
        return LogNotWritten::Reason::NotRegularFile;
    if (!folder.isWritable())
        return LogNotWritten::Reason::NoPermission;
    return LogNotWritten::Reason::NotCreated;
}

} // namespace

LogNotWritten::LogNotWritten(const QString &path, Reason reason, const QString &detail)
    : std::runtime_error(recordText(path, reason)), m_path(path), m_reason(reason), m_detail(detail)
{
}

QString LogNotWritten::text() const
{
    // In the order of Reason.
    static const char *const reasons[] = {
        QT_TRANSLATE_NOOP("QObject", "the folder does not exist"),
        QT_TRANSLATE_NOOP("QObject", "it is not a regular file"),
        QT_TRANSLATE_NOOP("QObject", "no permission to write into the folder"),
        QT_TRANSLATE_NOOP("QObject", "the file cannot be created"),
        QT_TRANSLATE_NOOP("QObject", "writing failed, the disk may be full"),
    };
    // A detail replaces the general reason. Both places are filled by one arg() call, so a %2
    // inside the path stays as it is.
    return objectText(QT_TRANSLATE_NOOP("QObject", "Verification log %1 could not be saved: %2."))
        .arg(QDir::toNativeSeparators(m_path),
             m_detail.isEmpty() ? objectText(reasons[static_cast<int>(m_reason)]) : m_detail);
}

void LogWriter::setPointDescLabel(const QString &label)
{
    m_label = label;
}

bool LogWriter::pointDescDefined() const
{
    return !m_label.isEmpty();
}

void LogWriter::setHeader(Header header)
{
    m_header = std::move(header);
    // With a group in place, a log without points still gets its column headings.
    if (m_groups.isEmpty())
        m_groups.append(Group());
}

void LogWriter::addGroup(Header header)
{
    // The empty group made by setHeader() is reused, so no empty table precedes the first one; a
    // header whose group got no points is replaced.
    if (!m_groups.isEmpty() && m_groups.last().points.isEmpty())
        m_groups.last().header = std::move(header);
    else
        m_groups.append(Group{std::move(header), {}});
}

void LogWriter::setGauge(double gauge)
{
    m_gauge = gauge;
}

void LogWriter::addMeasurement(const QString &description, double measured)
{
    if (m_groups.isEmpty())
        m_groups.append(Group());
    // simplified() turns line breaks into spaces, which keeps a point on one row.
    m_groups.last().points.append(Point{description.simplified(), m_gauge, measured});
}

void LogWriter::addMeasurement(double measured)
{
    addMeasurement(QString(), measured);
}

void LogWriter::reset()
{
    // The header and the label stay for the next log.
    m_groups.clear();
    m_gauge = 0;
}

QString LogWriter::write(const QString &path) const
{
    switch (m_format) {
    case Format::Text:
        break;
    }
    return writeText(path);
}

QString LogWriter::writeText(const QString &path) const
{
    QByteArray content;
    QTextStream out(&content, QIODevice::WriteOnly);
    out << m_header.write();
    for (const Group &group : m_groups) {
        // A group's norm replaces the common one as a whole; the coefficients are not mixed.
        const Norm &norm = group.header.normSet() ? group.header.norm : m_header.norm;
        out << group.header.write();
        out.setFieldAlignment(QTextStream::AlignLeft);
        out.setFieldWidth(columnWidth);
        if (pointDescDefined())
            out << m_label;
        out << objectText(QT_TRANSLATE_NOOP("QObject", "gauge"))
            << objectText(QT_TRANSLATE_NOOP("QObject", "measured"))
            << objectText(QT_TRANSLATE_NOOP("QObject", "delta"))
            << objectText(QT_TRANSLATE_NOOP("QObject", "delta %"))
            << objectText(QT_TRANSLATE_NOOP("QObject", "norm %"));
        // The width pads every item written, the line break too, so it is dropped first.
        out.setFieldWidth(0);
        out << "\n";
        for (const Point &point : group.points) {
            out.setFieldWidth(columnWidth);
            if (pointDescDefined())
                out << point.description;
            const double delta = point.measured - point.gauge;
            const bool gaugeZero = point.gauge == 0;
            // Gauge 20 and measured 19 give delta -1 and 5 %. A zero gauge has no percentage, so
            // its cell stays blank and the row is never marked.
            const double deltaPercent = gaugeZero ? 0 : std::fabs(delta / point.gauge) * 100;
            const double percentNorm = norm.percentNorm(point.gauge);
            out << point.gauge << point.measured << delta;
            if (gaugeZero)
                out << " ";
            else
                out << deltaPercent;
            if (percentNorm > 0)
                out << percentNorm;
            else
                out << " ";
            if (percentNorm > 0 && !gaugeZero && percentNorm < deltaPercent)
                out << objectText(QT_TRANSLATE_NOOP("QObject", "DEVIATE"));
            out.setFieldWidth(0);
            out << "\n";
        }
    }
    // The stream buffers; without this, content could lack the end of the table.
    out.flush();
    // On the road of the stored files: written whole or not at all, never through a link onto a
    // FIFO or a device, over the file the operator chose to replace, not one another program
    // wrote in the moment since.
    const LogNotWritten::Reason beforehand = whyNotOpened(path);
    // Only these two stop the save early; any other answer, NotCreated for a sound path included,
    // is left to the attempt itself.
    if (beforehand == LogNotWritten::Reason::FolderMissing ||
        beforehand == LogNotWritten::Reason::NotRegularFile)
        throw LogNotWritten(path, beforehand);
    QString keptAs;
    const StoredFileRoad::Outcome outcome =
        StoredFileRoad::replaceAsItStands(path, content, maxReplacedBytes, &keptAs);
    if (outcome == StoredFileRoad::Outcome::Written)
        return QString();
    if (outcome == StoredFileRoad::Outcome::KeptBeside)
        return keptAs;
    throw LogNotWritten(path, LogNotWritten::Reason::WriteFailed, StoredFileRoad::failureOf(path));
}

} // namespace verification
