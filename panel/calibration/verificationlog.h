#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace verification {

// Tolerance of a point in percent of its gauge; each coefficient is -1 when unset.
struct Norm
{
    double readingCoefficient = -1;
    double rangeCoefficient = -1;
    double rangeValue = -1;

    bool ok() const;
    double percentNorm(double gauge) const;
};

struct Header
{
    QString title;
    QString serial;
    Norm norm;

    bool normSet() const;
    // Title, the serial when there is one, and a line end when anything was written.
    QString write() const;
};

// A log that could not be saved, and why. what() is the record for the program's log:
// "Error opening file <path>" or "Error writing file <path>"; text() tells the operator.
class LogNotWritten : public std::runtime_error
{
public:
    enum class Reason { FolderMissing, NotRegularFile, NoPermission, NotCreated, WriteFailed };

    // detail: the reason the road of the stored files gave, in the operator's language.
    LogNotWritten(const QString &path, Reason reason, const QString &detail = QString());

    Reason reason() const { return m_reason; }
    QString text() const;

private:
    QString m_path;
    Reason m_reason;
    QString m_detail;
};

// Points of a run in groups under headers, written as a column-aligned text file with
// the deviation of each point and a mark where it exceeds the norm.
class LogWriter
{
public:
    enum class Format { Text };

    struct Point
    {
        QString description;
        double gauge = 0;
        double measured = 0;
    };

    struct Group
    {
        Header header;
        QList<Point> points;
    };

    LogWriter() = default;

    void setPointDescLabel(const QString &label);
    bool pointDescDefined() const;
    void setHeader(Header header);
    void addGroup(Header header);
    void setGauge(double gauge);
    void addMeasurement(const QString &description, double measured);
    void addMeasurement(double measured);
    void reset();
    // Written whole or not at all, replacing the file the operator chose; throws LogNotWritten
    // when the file cannot be saved. Where another program wrote the file in the moment since,
    // that file stays and the log goes beside it: its name is the answer (empty otherwise).
    QString write(const QString &path) const;

    const QList<Group> &groups() const { return m_groups; }

private:
    QString writeText(const QString &path) const;

    Format m_format = Format::Text;
    QString m_label;
    Header m_header;
    QList<Group> m_groups;
    double m_gauge = 0;
};

} // namespace verification
