#pragma once

#include "plots/marker_data.h"

#include <QString>

#include <vector>

// The slots of a plot's markers: a deleted marker stays in its slot, disabled, and the
// table lists the shown (enabled) ones in slot order. Row r is the (r + 1)-th shown marker.
namespace markerSlots {

// The slot of the table's row; -1 when fewer markers show.
int slotOfRow(const std::vector<MarkerData> &markers, int row);
// The row of the slot: the shown markers up to and including it, less one; -1 when none.
int rowOfSlot(const std::vector<MarkerData> &markers, int slot);
int shownCount(const std::vector<MarkerData> &markers);
// The nearest shown slot below (above) slot; -1 when slot is the first (last) or none shows.
int previousShown(const std::vector<MarkerData> &markers, int slot);
int nextShown(const std::vector<MarkerData> &markers, int slot);
// A cell of the marker table: column 0 the marker's number and kind, 1 its x and 2 its level,
// as shown or as the plain number an editor starts from.
QString cellText(const MarkerData &marker, int slot, int column, bool forEditing);

} // namespace markerSlots
