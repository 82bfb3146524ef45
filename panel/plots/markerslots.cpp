/*
 * Translates between marker slots and table rows by walking the marker vector and counting the
 * enabled entries. Nothing is cached, so each answer holds only until a marker is enabled or
 * disabled.
 */
#include "plots/markerslots.h"

namespace markerSlots {

int slotOfRow(const std::vector<MarkerData> &markers, int row)
{
    if (row < 0)
        return -1;
    // With slots on, off, on, row 1 skips slot 1 and yields slot 2.
    int seen = 0;
    for (size_t slot = 0; slot < markers.size(); ++slot) {
        if (!markers[slot].isEnabled())
            continue;
        if (seen == row)
            return static_cast<int>(slot);
        ++seen;
    }
    return -1;
}

int rowOfSlot(const std::vector<MarkerData> &markers, int slot)
{
    int enabled = 0;
    for (int i = 0; i <= slot && i < static_cast<int>(markers.size()); ++i) {
        if (markers[static_cast<size_t>(i)].isEnabled())
            ++enabled;
    }
    // A disabled slot gives the row of the nearest shown marker before it: with on, off, on, slot
    // 1 gives row 0.
    return enabled - 1;
}

int shownCount(const std::vector<MarkerData> &markers)
{
    int count = 0;
    for (const MarkerData &marker : markers) {
        if (marker.isEnabled())
            ++count;
    }
    return count;
}

int previousShown(const std::vector<MarkerData> &markers, int slot)
{
    const int size = static_cast<int>(markers.size());
    if (slot < 1 || slot > size - 1)
        return -1;
    for (int i = slot - 1; i >= 0; --i) {
        if (markers[static_cast<size_t>(i)].isEnabled())
            return i;
    }
    return -1;
}

int nextShown(const std::vector<MarkerData> &markers, int slot)
{
    // The signed size keeps size - 2 negative for an empty or one-marker vector, so the guard
    // below rejects every slot.
    const int size = static_cast<int>(markers.size());
    if (slot < 0 || slot > size - 2)
        return -1;
    for (int i = slot + 1; i < size; ++i) {
        if (markers[static_cast<size_t>(i)].isEnabled())
            return i;
    }
    return -1;
}

QString cellText(const MarkerData &marker, int slot, int column, bool forEditing)
{
    switch (column) {
    // Slots count from 0 but are numbered from 1 here, so a marker keeps its number when an
    // earlier one is disabled.
    case 0:
        return QString("%1 %2").arg(slot + 1).arg(marker.description());
    case 1:
        return forEditing ? QString("%1").arg(marker.value().x(), 0, 'g', -1) : marker.xValueStr();
    case 2:
        return forEditing ? QString("%1").arg(marker.value().y(), 0, 'g', -1) : marker.yValueStr();
    default:
        return QString();
    }
}

} // namespace markerSlots
