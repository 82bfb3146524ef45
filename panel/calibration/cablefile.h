#pragma once

#include <storedfile.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The cable correction file of the amplitude calibrator: per line a frequency and the loss
// of the cable between the reference generator and the measured input, two numbers
// separated by one tab, comma, semicolon or space, with a decimal point, or a decimal comma
// unless the comma separates them. A line is read whole; lines of any other form are skipped
// and counted.
namespace CableFile {

// Largest file read: a real one holds a few hundred short lines.
constexpr qint64 maxBytes = 4 * 1024 * 1024;
// Skipped lines quoted in the report; the rest are only counted.
constexpr int quotedBadLines = 5;
// Characters quoted of a skipped line.
constexpr int quotedLineLength = 80;

struct Content
{
    StoredFile::ReadStatus status = StoredFile::ReadStatus::Missing;
    QList<QPair<double, double>> pairs; // frequency, coefficient; in file order
    int badLines = 0;
    QStringList firstBadLines; // at most quotedBadLines, each cut to quotedLineLength
};

// Reads and parses the file within maxBytes, without blocking on a FIFO. Takes a while on
// a large file: called off the GUI thread.
Content read(const QString &path);

// One record for the skipped lines: their number and the first of them.
QString badLinesReport(const Content &content);

} // namespace CableFile
