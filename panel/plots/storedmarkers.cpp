/*
 * Converts a graph's markers to hash entries for storing and reads such entries back. Saving
 * builds one entry for each marker and wraps the list with the graph's own values; restoring takes
 * the list out again and checks each entry on its own. Flags and reference values that do not
 * apply are left out when writing, so the reading side gives a missing key a meaning of its own:
 * false, NaN or a fallback position.
 */
#include "plots/storedmarkers.h"

#include "plots/marker_data.h"

#include <cmath>
#include <limits>

namespace {

// Writing and reading share these keys. They are part of the stored form: after renaming one,
// values stored under the old name read as missing.
const char *const markersKey = "markers";
const char *const activeKey = "active";
const char *const tableKey = "table";
const char *const unitKey = "unit";
const char *const channelKey = "channel";
const char *const xKey = "x";
const char *const deltaKey = "delta";
const char *const referenceXKey = "referenceX";
const char *const referenceYKey = "referenceY";
const char *const followsPeakKey = "followsPeak";
const char *const onLineKey = "onLine";
const char *const referenceOnLineKey = "referenceOnLine";

// A stored number; NaN when the entry holds none (a level not read stays unread).
double storedNumber(const QVariant &value)
{
    // Infinity becomes NaN as well, so callers need to test for NaN only.
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

namespace storedMarkers {

QHash<QString, QVariant> entryOf(const MarkerData &marker)
{
    // Only the difference between free and not free is kept; which other behaviour the marker had
    // is not stored.
    QHash<QString, QVariant> entry{{channelKey, marker.channel()},
                                   {xKey, marker.placeX()},
                                   {followsPeakKey, marker.behaviour() != MarkerData::Free}};
    if (marker.standsOnLine())
        entry.insert(onLineKey, true);
    if (!marker.isDelta())
        return entry;
    const MarkerData::State state = marker.currentState();
    entry.insert(deltaKey, true);
    entry.insert(referenceXKey, state.refPosition.x());
    // A level not read (beyond the span) is read again after the restore.
    if (std::isfinite(state.refPosition.y()))
        entry.insert(referenceYKey, state.refPosition.y());
    if (marker.anchorOnLine())
        entry.insert(referenceOnLineKey, true);
    return entry;
}

QHash<QString, QVariant> graphEntry(const QVariantList &markers, int active, bool tableShown,
                                    const QString &unit)
{
    // Without markers the active index, the table flag and the unit are dropped too.
    if (markers.isEmpty())
        return {};
    return {{markersKey, markers}, {activeKey, active}, {tableKey, tableShown}, {unitKey, unit}};
}

// Channel and position are written before they are checked, so after false the marker is partly
// filled and should not be used.
bool read(const QHash<QString, QVariant> &stored, Marker &marker)
{
    bool channelOk = false;
    marker.channel = stored.value(channelKey).toInt(&channelOk);
    marker.x = storedNumber(stored.value(xKey));
    if (!channelOk || marker.channel < 0 || std::isnan(marker.x))
        return false;
    marker.onLine = stored.value(onLineKey).toBool();
    marker.followsPeak = stored.value(followsPeakKey).toBool();
    marker.delta = stored.value(deltaKey).toBool();
    const double referenceX = storedNumber(stored.value(referenceXKey));
    // A missing reference position falls back to the marker's own: a marker at 5 gets its
    // reference at 5, a distance of zero.
    marker.referenceX = std::isnan(referenceX) ? marker.x : referenceX;
    marker.referenceY = storedNumber(stored.value(referenceYKey));
    marker.referenceOnLine = stored.value(referenceOnLineKey).toBool();
    return true;
}

QVariantList markers(const QHash<QString, QVariant> &graph)
{
    // A missing list reads as an empty one, so a graph without stored markers needs no special
    // case.
    return graph.value(markersKey).toList();
}

int active(const QHash<QString, QVariant> &graph)
{
    bool ok = false;
    // The flag tells a missing index from a stored 0, which is the first marker. The index is not
    // compared with the length of the list.
    const int index = graph.value(activeKey).toInt(&ok);
    return ok ? index : -1;
}

bool tableShown(const QHash<QString, QVariant> &graph)
{
    return graph.value(tableKey).toBool();
}

QString unit(const QHash<QString, QVariant> &graph)
{
    return graph.value(unitKey).toString();
}

} // namespace storedMarkers
