#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

class MarkerData;

// The stored form of a graph's markers in a configuration: the shown markers in their order,
// each where it was put (a free marker's reading around that place changes with the noise),
// with the active one, whether the table shows and the level unit of their readings.
namespace storedMarkers {

// One marker as stored.
QHash<QString, QVariant> entryOf(const MarkerData &marker);
// The graph's entry; empty without markers.
QHash<QString, QVariant> graphEntry(const QVariantList &markers, int active, bool tableShown,
                                    const QString &unit);

// One stored marker as read.
struct Marker
{
    int channel = 0;
    double x = 0.0;
    bool onLine = false; // put on a line no peak list named: it reads that line again
    bool followsPeak = false;
    bool delta = false;
    double referenceX = 0.0;
    double referenceY = 0.0; // NaN: read again at the next data
    bool referenceOnLine = false;
};
// False when the entry holds no channel or no position.
bool read(const QHash<QString, QVariant> &stored, Marker &marker);

QVariantList markers(const QHash<QString, QVariant> &graph);
// The stored active marker's index; -1 when none is stored.
int active(const QHash<QString, QVariant> &graph);
bool tableShown(const QHash<QString, QVariant> &graph);
QString unit(const QHash<QString, QVariant> &graph);

} // namespace storedMarkers
