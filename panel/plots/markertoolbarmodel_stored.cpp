// The marker toolbar model's markers as a configuration stores them.
#include "plots/markertoolbarmodel.h"

#include "base/storeddevicesettings.h"
#include "plots/storedmarkers.h"

#include <algorithm>
#include <cmath>
#include <limits>

QHash<QString, QVariant> MarkerToolBarModel::serialize() const
{
    QVariantList stored;
    int active = -1;
    for (size_t slot = 0; slot < m_markers.size(); ++slot) {
        const MarkerData &marker = m_markers[slot];
        if (!marker.isEnabled() || marker.isDummy())
            continue;
        if (static_cast<int>(slot) == m_activeMarker)
            active = stored.size();
        stored.append(storedMarkers::entryOf(marker));
    }
    return storedMarkers::graphEntry(stored, active, m_tableShown, storedUnit());
}

bool MarkerToolBarModel::deserialize(const QHash<QString, QVariant> &hash)
{
    if (!m_markers.empty())
        clearMarkerData();
    m_tableAutoShow = true;
    const QVariantList stored = storedMarkers::markers(hash);
    if (stored.isEmpty())
        return true;
    restoreMarkers(stored, shownUnit(storedMarkers::unit(hash)));
    const int active = storedMarkers::active(hash);
    const int count = static_cast<int>(m_markers.size());
    switchActiveMarker(active >= 0 && active < count ? active : count - 1);
    // A table the operator hid stays hidden; otherwise it shows from the third marker on.
    const bool table = storedMarkers::tableShown(hash);
    m_tableAutoShow = table || m_markerCount < m_minimumRows;
    showMarkersTable(table && m_markerCount > 0);
    emit updateToolBar();
    return true;
}

// What a graph holds, their levels in unit: the reader of the configuration named the rest
// and kept the file.
void MarkerToolBarModel::restoreMarkers(const QVariantList &stored, const QString &unit)
{
    m_restoredYUnit.clear();
    const bool carryLater = m_yUnit.isEmpty() && !unit.isEmpty();
    for (int i = 0; i < std::min<int>(stored.size(), graphMarkerLimit); ++i)
        restoreMarker(stored.at(i).toHash());
    if (carryLater)
        m_restoredYUnit = unit;
    else if (!unit.isEmpty() && unit != m_yUnit)
        carryLevelsToUnit(unit, m_yUnit);
}

bool MarkerToolBarModel::deserializeValue(const QString &, const QVariant &)
{
    return false;
}

bool MarkerToolBarModel::restoreMarker(const QHash<QString, QVariant> &stored)
{
    storedMarkers::Marker read;
    if (!storedMarkers::read(stored, read))
        return false;
    const int slot = addMarkerToVector();
    MarkerData &marker = m_markers[static_cast<size_t>(slot)];
    marker.disconnectFromPeak();
    marker.awaitTrace(read.channel, read.x);
    if (read.delta) {
        marker.setDelta(true);
        marker.setRefPosition(QPointF(read.referenceX, read.referenceY));
        if (std::isnan(marker.currentState().refPosition.y()))
            marker.rereadReferenceAtNextData();
        marker.setAnchorOnLine(read.referenceOnLine);
    }
    // Where it stood, with no level until its trace is read there. One that followed a peak
    // stood on the peak's line: read between a line's sample and the noise beside it (a trace
    // reduced to groups of bins), its place would read a level far below the line, and no peak
    // would be near enough for it to follow again.
    const QPointF place(read.x, std::numeric_limits<double>::quiet_NaN());
    if (read.onLine || read.followsPeak)
        marker.standOnLine(place);
    else
        marker.setPosition(place);
    marker.setBehaviour(read.followsPeak ? MarkerData::SeekPeak : MarkerData::Free);
    markerCountChanged();
    return true;
}
