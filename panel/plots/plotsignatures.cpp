#include "plots/plotsignatures.h"

#include "controls/doublespinbox.h"
#include "plots/signaturegrid.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

PlotSignatures::Cell &PlotSignatures::set(int row, int column, const QString &label, QWidget *widget)
{
    const int rows = static_cast<int>(m_cells.size()) / m_columns;
    if (row >= rows)
        appendRows(row + 1 - rows);
    Cell &cell = m_cells[static_cast<size_t>(row * m_columns + column)];
    cell.label = label;
    cell.widget = widget;
    return cell;
}

void PlotSignatures::appendRows(int n)
{
    for (int i = 0; i < n * m_columns; ++i)
        m_cells.push_back(Cell());
}

SignatureGrid *PlotSignatures::makeGrid(QWidget *owner, QObject *fontWatcher) const
{
    auto *grid = new SignatureGrid(owner);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Cell &cell = m_cells[i];
        if (!cell.widget)
            continue;
        grid->addCell(static_cast<int>(i) / m_columns, static_cast<int>(i) % m_columns, cell.label,
                      cell.widget);
        // Its width follows its font, which the theme sets only when it is polished.
        cell.widget->installEventFilter(fontWatcher);
        fitWidth(cell.widget);
    }
    return grid;
}

// An axis editor may narrow down to what a long value of it needs ("-123.456 MHz"), not to
// the text of its whole range, so that a plot with three of them in a row can share a page
// with its markers table. The few pixels beyond the frames are the editor's inner margins.
void PlotSignatures::fitWidth(QWidget *widget)
{
    if (!qobject_cast<DoubleSpinBox *>(widget))
        return;
    const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    const int text = widget->fontMetrics().horizontalAdvance(QStringLiteral("-123.456 MHz"));
    widget->setMinimumWidth(text + 2 * frame + 8);
}
