/*
 * Lays out label and value pairs in a table whose even columns hold labels and odd columns hold
 * values. The constructor fixes the row pitch and the default and minimum column widths.
 * resizeColumns sets the height and fits the labels, then fitValueColumns shares the remaining
 * width among the values. Qt's updateGeometries runs that last step again whenever the geometry
 * changes, and a flag keeps the two from nesting.
 */
#include "pages/parameters_table.h"

#include "engine/parametersmodel.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

ParametersTable::ParametersTable(QWidget *parent) : QTableView(parent)
{
    setObjectName("ResultsTable");
    horizontalHeader()->setObjectName("ResultsTableHeader");
    verticalHeader()->hide();
    // Rows at the pitch the height is fixed by, so that the values' large font does not
    // make the rows taller than the table and bring up the scroll bar.
    verticalHeader()->setMinimumSectionSize(std::min(verticalHeader()->minimumSectionSize(), kRowHeight));
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Twice the width of a long sample reading. This is the upper limit fitValueColumns gives a
    // value column, and a tenth of it is the lower limit.
    const int sectionSize = 2 * QFontMetrics(font()).horizontalAdvance("-123.456789e-232 units");
    horizontalHeader()->setDefaultSectionSize(sectionSize);
    horizontalHeader()->setMinimumSectionSize(sectionSize / 10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
}

// Hides the base class's model() and returns null when the attached model is of another type.
ParametersModel *ParametersTable::model() const
{
    return qobject_cast<ParametersModel *>(QTableView::model());
}

// Counts rows through the base model(), so it works for any model type. Three rows give 90 pixels;
// no model or no rows hides the table.
void ParametersTable::fixHeight()
{
    const int rows = QTableView::model() ? QTableView::model()->rowCount(QModelIndex()) : 0;
    if (rows <= 0) {
        hide();
        return;
    }
    setFixedHeight(kRowHeight * rows);
    show();
}

void ParametersTable::resizeColumns()
{
    // Once the limit is reached the whole call is skipped, the height included; fixHeight can
    // still be called directly.
    if (m_columnAdjustments >= kMaxColumnRefits)
        return;
    fixHeight();
    QHeaderView *header = horizontalHeader();
    for (int column = 0; column < header->count(); column += 2)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // A header without columns does not use up a refit.
    if (header->count() > 0)
        ++m_columnAdjustments;
    fitValueColumns();
}

void ParametersTable::fitValueColumns()
{
    // Resizing a section can lead back here through updateGeometries; the flag ends such a nested
    // call.
    if (m_fittingColumns)
        return;
    QHeaderView *header = horizontalHeader();
    const int columns = header->count();
    const int valueColumns = columns / 2;
    if (valueColumns == 0)
        return;
    m_fittingColumns = true;
    int labelsWidth = 0;
    for (int column = 0; column < columns; column += 2)
        labelsWidth += header->sectionSize(column);
    // With a 800 pixel viewport, 200 pixels of labels and two value columns, each gets 300. A
    // share that is too small, even negative, is raised to the minimum size.
    const int share = (viewport()->width() - labelsWidth) / valueColumns;
    const int width = qBound(header->minimumSectionSize(), share, header->defaultSectionSize());
    for (int column = 1; column < columns; column += 2) {
        // Skipping equal widths lets a repeated pass change nothing, so it sets off no further
        // resizing.
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
    m_fittingColumns = false;
}

void ParametersTable::updateGeometries()
{
    // The base call comes first because the share is computed from the viewport width it settles.
    QTableView::updateGeometries();
    // Called whenever the size, the font or the model's shape changes.
    fitValueColumns();
}

void ParametersTable::onUpdate()
{
    if (ParametersModel *parameters = model())
        parameters->updateValues();
}
