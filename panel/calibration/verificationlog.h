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

class RuntimeError : public std::runtime_error
{
public:
    explicit RuntimeError(const QString &message);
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
    // Throws RuntimeError when the file cannot be opened for writing.
    void write(const QString &path) const;

    const QList<Group> &groups() const { return m_groups; }

private:
    void writeText(const QString &path) const;

    Format m_format = Format::Text;
    QString m_label;
    Header m_header;
    QList<Group> m_groups;
    double m_gauge = 0;
};

} // namespace verification
