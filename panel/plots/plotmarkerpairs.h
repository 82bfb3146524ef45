#pragma once

#include <QPointF>

#include <functional>
#include <vector>

class ChartPane;
class MeasurementsTable;
class QwtPlotMarker;

// The marker symbols of a plot in pairs, a marker and its delta marker's anchor, numbered 1,
// 2, ... as they were added, and the two rows of the plot's corner that read the active marker
// and its nearest shown neighbour. A symbol is addressed by its code: 2 x pair + 0 for the
// marker, + 1 for the anchor. The plot owns the symbols once they are attached.
class PlotMarkerPairs
{
public:
    struct Markers
    {
        QwtPlotMarker *main = nullptr;
        QwtPlotMarker *delta = nullptr;
        bool isVisible() const;
    };

    // switchPicker turns the dragging of markers on (some marker shown) or off (none).
    PlotMarkerPairs(ChartPane *plot, MeasurementsTable *table, std::function<void(bool)> switchPicker);

    int pairCount() const { return static_cast<int>(m_markers.size()); }
    // The pairs whose marker is shown.
    int shownCount() const;
    // The count of shown markers as showing and hiding kept it.
    int count() const { return m_markerCount; }
    const Markers &pair(int index) const;
    // The pair of a code, the code left as the kind (0 marker, 1 anchor); -1 for no pair.
    int decode(int &code) const;
    // The corner's marker of row 0 or 1; -1 for none.
    int tableMarker(int row) const;
    // The corner's row of the marker, -1 when it has none.
    int rowOf(int markerIndex) const;

    // A new pair, its marker shown.
    void add();
    void show(int code, const QPointF &pt);
    void hide(int code);
    void hideAll();
    // Every pair gone: the next one is numbered 1 again.
    void clear();
    void setActive(int index);
    void setCount(int n);
    void pairTableMarkers();
    void blankUnreadRows();
    // The shown marker nearest the point in pixels; -1 for none.
    int nearest(const QPointF &pt) const;
    // Moves the marker of a pair (a drag) without reading it into the corner.
    void moveMarker(int index, const QPointF &pt);
    void setTableRow(int markerIndex, const QPointF &pt, bool delta);
    void setValueRow(int markerIndex, const QPointF &pt, int row);
    void setDeltaRow(int markerIndex, const QPointF &pt, int row);

private:
    QwtPlotMarker *makeSymbol(bool delta, int number) const;
    // The pair of a code and, in kind, 0 for its marker or 1 for its anchor; null for none.
    Markers *pairOf(int code, int &kind);

    ChartPane *m_plot;
    MeasurementsTable *m_table;
    std::function<void(bool)> m_switchPicker;
    std::vector<Markers> m_markers;
    int m_tableMarkers[2] = {-1, -1};
    int m_activeMarker = -1;
    int m_markerCount = 0;
};
