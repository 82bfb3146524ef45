/*
 * Draws numbered pairs of Qwt markers on a chart and feeds the readings of up to two of them into
 * a table. A code is resolved to a pair and a kind; showing or hiding a main marker then updates
 * the count first and the row pairing second, because the count sizes the table whose rows the
 * pairing blanks. Readings come last, since a marker without a row is not written. The count also
 * switches the picker as it leaves or reaches zero.
 */
#include "plots/plotmarkerpairs.h"

#include "chartpane.h"
#include "plots/measurementstable.h"
#include "plots/plotmarkersymbol.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_map.h>
#include <qwt_text.h>

#include <QColor>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

// Qwt draws higher z values later: pair 1 gets 100 and pair 3 gets 102, so later pairs lie over
// earlier ones.
constexpr int markerZ = 100;

} // namespace

bool PlotMarkerPairs::Markers::isVisible() const
{
    return main && main->isVisible();
}

PlotMarkerPairs::PlotMarkerPairs(ChartPane *plot, MeasurementsTable *table,
                                 std::function<void(bool)> switchPicker)
    : m_plot(plot), m_table(table), m_switchPicker(std::move(switchPicker))
{
}

int PlotMarkerPairs::shownCount() const
{
    return static_cast<int>(std::count_if(m_markers.begin(), m_markers.end(),
                                          [](const Markers &pair) { return pair.isVisible(); }));
}

const PlotMarkerPairs::Markers &PlotMarkerPairs::pair(int index) const
{
    // at() throws for an index out of range, including a negative one, which turns into a huge
    // size_t.
    return m_markers.at(static_cast<size_t>(index));
}

int PlotMarkerPairs::decode(int &code) const
{
    // With three pairs, code 5 gives index 2 and leaves 5 - 4 = 1, the anchor of the third pair.
    // Code 6 gives index 3, which is out of range, so the result is -1 and the code stays 6.
    const int index = code / 2;
    if (index >= 0 && index < pairCount()) {
        code -= 2 * index;
        return index;
    }
    return -1;
}

int PlotMarkerPairs::tableMarker(int row) const
{
    return (row == 0 || row == 1) ? m_tableMarkers[row] : -1;
}

// Expects a real pair index, because -1 also marks a row without a marker and would match it.
int PlotMarkerPairs::rowOf(int markerIndex) const
{
    if (markerIndex == m_tableMarkers[1])
        return 1;
    if (markerIndex == m_tableMarkers[0])
        return 0;
    return -1;
}

QwtPlotMarker *PlotMarkerPairs::makeSymbol(bool delta, int number) const
{
    auto *marker = new QwtPlotMarker(QString());
    marker->setLineStyle(QwtPlotMarker::Cross);
    // The transparent pen hides the cross lines, leaving just the symbol and its number.
    marker->setLinePen(QColor(Qt::transparent), 0.0, Qt::SolidLine);
    marker->setLabelAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QwtText label(QString("%1").arg(number));
    // Read once at creation, so a later palette change does not reach existing labels.
    label.setColor(m_plot->canvas()->palette().color(QPalette::WindowText));
    marker->setLabel(label);
    marker->setSymbol(new PlotMarkerSymbol(delta ? PlotMarkerSymbol::Fixed : PlotMarkerSymbol::Peak));
    marker->setZ(number - 1 + markerZ);
    marker->attach(m_plot);
    marker->setVisible(!delta);
    return marker;
}

// The new main marker is visible at once, yet m_markerCount stays as it was; show() counts only a
// marker that was hidden.
void PlotMarkerPairs::add()
{
    const int number = pairCount() + 1;
    Markers pair;
    pair.main = makeSymbol(false, number);
    pair.delta = makeSymbol(true, number);
    m_markers.push_back(pair);
}

// Decodes a copy, so the caller's code stays intact. The pointer leads into m_markers and must not
// be kept across add() or clear().
PlotMarkerPairs::Markers *PlotMarkerPairs::pairOf(int code, int &kind)
{
    kind = code;
    const int marker = decode(kind);
    return marker < 0 ? nullptr : &m_markers[static_cast<size_t>(marker)];
}

void PlotMarkerPairs::show(int code, const QPointF &pt)
{
    int kind = 0;
    Markers *pair = pairOf(code, kind);
    if (!pair)
        return;
    const int marker = code / 2;
    if (kind == 0) {
        pair->main->setValue(pt);
        if (!pair->main->isVisible()) {
            pair->main->setVisible(true);
            setCount(m_markerCount + 1);
            pairTableMarkers();
        }
        // Written after the pairing, which may only now have given this marker a row.
        setTableRow(marker, pt, false);
    } else if (kind == 1) {
        pair->delta->setValue(pt);
        pair->delta->setVisible(true);
        // The row shows main minus anchor: a main marker at (10, -20) with its anchor at (4, -50)
        // reads (6, 30).
        setTableRow(marker, pair->main->value() - pt, true);
    }
}

void PlotMarkerPairs::hide(int code)
{
    int kind = 0;
    Markers *pair = pairOf(code, kind);
    if (!pair)
        return;
    if (kind == 0) {
        // Only a marker that was shown lowers the count, so the count keeps matching
        // the markers on screen (and with it the picker and panner switch).
        if (pair->main->isVisible()) {
            pair->main->setVisible(false);
            setCount(m_markerCount - 1);
            pairTableMarkers();
        }
    } else if (kind == 1) {
        pair->delta->setVisible(false);
    }
}

void PlotMarkerPairs::hideAll()
{
    for (Markers &pair : m_markers) {
        pair.main->setVisible(false);
        pair.delta->setVisible(false);
    }
    m_table->hide();
    setCount(0);
}

void PlotMarkerPairs::clear()
{
    for (Markers &pair : m_markers) {
        // The plot holds attached items, so each symbol is taken off it before being deleted here.
        pair.main->detach();
        delete pair.main;
        pair.delta->detach();
        delete pair.delta;
    }
    m_markers.clear();
    m_activeMarker = -1;
    m_table->hide();
    setCount(0);
}

void PlotMarkerPairs::setActive(int index)
{
    if (index < 0 || index >= pairCount())
        return;
    m_activeMarker = index;
    pairTableMarkers();
}

// The corner reads the active marker and its nearest shown neighbour, the next one first. Paired
// again whenever a marker comes onto the plot or leaves it.
void PlotMarkerPairs::pairTableMarkers()
{
    const int index = m_activeMarker;
    if (index < 0 || index >= pairCount())
        return;
    m_tableMarkers[0] = index;
    m_tableMarkers[1] = -1;
    // The loop stops at the first shown pair. With pairs 0, 2 and 3 shown and 2 active, the rows
    // read 2 and 3.
    for (int j = index + 1; j < pairCount() && m_tableMarkers[1] < 0; ++j) {
        if (m_markers[static_cast<size_t>(j)].isVisible())
            m_tableMarkers[1] = j;
    }
    // Runs only if no later pair is shown. The neighbour then takes row 0, so the lower number
    // stays on top: with 3 active and 2 shown, the rows again read 2 and 3.
    for (int j = index - 1; j >= 0 && m_tableMarkers[1] < 0; --j) {
        if (m_markers[static_cast<size_t>(j)].isVisible()) {
            m_tableMarkers[0] = j;
            m_tableMarkers[1] = index;
        }
    }
    blankUnreadRows();
}

// A row whose marker is off the plot, or that no marker reads into, shows nothing: neither the
// last reading of a marker that now reads none, nor another marker's before the pairing.
void PlotMarkerPairs::blankUnreadRows()
{
    if (m_markerCount <= 0)
        return;
    const int rows = std::min(m_table->rowCount(), 2);
    for (int row = 0; row < rows; ++row) {
        const int marker = m_tableMarkers[row];
        if (marker < 0 || !m_markers[static_cast<size_t>(marker)].main->isVisible())
            m_table->clearRow(row);
    }
}

void PlotMarkerPairs::setCount(int n)
{
    // The picker is switched only when the count crosses zero: 0 to 2 turns it on, 2 to 3 leaves
    // it alone, 3 to 0 turns it off. The callback runs before m_markerCount changes, so count()
    // still gives the old value inside it.
    const int previous = m_markerCount;
    if (previous > 0 && n <= 0)
        m_switchPicker(false);
    else if (previous <= 0 && n > 0)
        m_switchPicker(true);
    m_markerCount = n;
    const int rows = qBound(0, n, 2);
    if (rows == 0) {
        m_table->hide();
    } else {
        m_table->setRowCount(rows);
        m_table->show();
    }
}

int PlotMarkerPairs::nearest(const QPointF &pt) const
{
    // Distances are taken in pixels because the two axes can have different units and scales.
    const QwtScaleMap xMap = m_plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = m_plot->canvasMap(QwtPlot::yLeft);
    const double px = xMap.transform(pt.x());
    const double py = yMap.transform(pt.y());
    int best = -1;
    double bestDistance = DBL_MAX;
    for (int i = 0; i < pairCount(); ++i) {
        const Markers &pair = m_markers[static_cast<size_t>(i)];
        if (!pair.isVisible())
            continue;
        const double dx = xMap.transform(pair.main->xValue()) - px;
        const double dy = yMap.transform(pair.main->yValue()) - py;
        const double d = dx * dx + dy * dy;
        // Squared distances suffice for comparing: offsets (3, 4) give 25 and beat (6, 0) with 36.
        // On a tie the lower index stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The index is not checked, so it must lie between 0 and pairCount() - 1.
void PlotMarkerPairs::moveMarker(int index, const QPointF &pt)
{
    QwtPlotMarker *marker = m_markers[static_cast<size_t>(index)].main;
    marker->setValue(pt);
    marker->itemChanged();
}

void PlotMarkerPairs::setTableRow(int markerIndex, const QPointF &pt, bool delta)
{
    const int row = rowOf(markerIndex);
    if (row < 0)
        return;
    if (delta)
        setDeltaRow(markerIndex, pt, row);
    else
        setValueRow(markerIndex, pt, row);
}

void PlotMarkerPairs::setValueRow(int markerIndex, const QPointF &pt, int row)
{
    // Indexes start at 0 but labels at 1, matching the number drawn beside the symbol.
    m_table->setValue(QString("%1").arg(markerIndex + 1), pt, row);
}

void PlotMarkerPairs::setDeltaRow(int markerIndex, const QPointF &pt, int row)
{
    m_table->setDeltaValue(QString("%1 \u2206").arg(markerIndex + 1), pt, row);
}
