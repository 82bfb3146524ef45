#include "plots/signaturegrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QStyle>

#include <algorithm>
#include <tuple>

namespace {

// Stretch of a label column: the first takes little, the others push their editors apart,
// so that the outer ones sit at the plot's edges.
constexpr int firstLabelStretch = 1;
constexpr int otherLabelStretch = 10;
constexpr int editorStretch = 1;

} // namespace

SignatureGrid::SignatureGrid(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    // One spacing for the grid and for the measure of its arrangements.
    m_grid->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this));
    setColumnStretches(m_narrow);
}

void SignatureGrid::addCell(int row, int column, const QString &label, QWidget *editor)
{
    auto *text = new QLabel(label, this);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cells.push_back(Cell{row, column, text, editor});
    forgetLeastWidths();
    if (m_narrow) {
        // Two to a row, every cell's place depends on all of them.
        arrange(true);
        return;
    }
    // Three to a row, a cell's place is its own row and column; the layout settles at its
    // next request, once for all the cells added.
    m_grid->addWidget(text, row, 2 * column);
    m_grid->addWidget(editor, row, 2 * column + 1);
    updateGeometry();
}

// Where each cell stands, as a row and a column of label-and-editor pairs.
std::vector<SignatureGrid::Place> SignatureGrid::places(bool narrow) const
{
    std::vector<Place> result(m_cells.size());
    if (!narrow) {
        for (size_t i = 0; i < m_cells.size(); ++i)
            result[i] = Place{m_cells[i].row, m_cells[i].column};
        return result;
    }
    std::vector<size_t> order(m_cells.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto key = [this](size_t i) {
        const Cell &cell = m_cells[i];
        const bool outerOnTop = cell.row == 0 && (cell.column == 0 || cell.column == wideColumns - 1);
        return std::make_tuple(outerOnTop ? 0 : 1, cell.row, cell.column);
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    for (size_t n = 0; n < order.size(); ++n)
        result[order[n]] = Place{static_cast<int>(n) / narrowColumns, static_cast<int>(n) % narrowColumns};
    return result;
}

int SignatureGrid::leastWidth(bool narrow) const
{
    int &width = m_leastWidths[narrow ? 1 : 0];
    if (width < 0)
        width = measureLeastWidth(narrow);
    return width;
}

void SignatureGrid::forgetLeastWidths()
{
    m_leastWidths.fill(-1);
}

// The least width of an arrangement, as the grid's layout computes it, from a layout of
// stand-ins: the cells stay where they are.
int SignatureGrid::measureLeastWidth(bool narrow) const
{
    QGridLayout measure;
    measure.setContentsMargins(0, 0, 0, 0);
    measure.setHorizontalSpacing(m_grid->horizontalSpacing());
    const std::vector<Place> at = places(narrow);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        measure.addItem(new QWidgetItem(m_cells[i].label), at[i].row, 2 * at[i].column);
        measure.addItem(new QWidgetItem(m_cells[i].editor), at[i].row, 2 * at[i].column + 1);
    }
    return measure.minimumSize().width();
}

void SignatureGrid::arrange(bool narrow)
{
    m_arranging = true;
    m_narrow = narrow;
    for (const Cell &cell : m_cells) {
        m_grid->removeWidget(cell.label);
        m_grid->removeWidget(cell.editor);
    }
    const std::vector<Place> at = places(narrow);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        m_grid->addWidget(m_cells[i].label, at[i].row, 2 * at[i].column);
        m_grid->addWidget(m_cells[i].editor, at[i].row, 2 * at[i].column + 1);
    }
    setColumnStretches(narrow);
    m_grid->activate();
    updateGeometry();
    m_arranging = false;
}

void SignatureGrid::setColumnStretches(bool narrow)
{
    const int columns = narrow ? narrowColumns : wideColumns;
    for (int column = 0; column < wideColumns; ++column) {
        const bool used = column < columns;
        m_grid->setColumnStretch(2 * column,
                                 used ? (column == 0 ? firstLabelStretch : otherLabelStretch) : 0);
        m_grid->setColumnStretch(2 * column + 1, used ? editorStretch : 0);
    }
}

QSize SignatureGrid::minimumSizeHint() const
{
    return QSize(leastWidth(true), QWidget::minimumSizeHint().height());
}

void SignatureGrid::fitArrangement()
{
    if (m_arranging || m_cells.empty())
        return;
    const bool narrow = width() < leastWidth(false);
    if (narrow != m_narrow)
        arrange(narrow);
}

bool SignatureGrid::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest: // editors and labels that changed size (a theme's font, a language)
    case QEvent::FontChange:
    case QEvent::StyleChange:
        forgetLeastWidths();
        fitArrangement();
        break;
    case QEvent::Resize:
        fitArrangement();
        break;
    default:
        break;
    }
    return handled;
}
