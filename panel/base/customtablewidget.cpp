/*
 * Keeps row data in a hash and builds the displayed items from it. Setters change only the hash,
 * and updateTable then rebuilds every row; appendRowData stores and shows one row at once. Columns
 * have to be set up before rows are built, because a row gets one item for each column the table
 * has at that moment.
 */
#include "base/customtablewidget.h"

#include "base/tableheader.h"
#include "logger.h"

#include <QHeaderView>

namespace {
constexpr int plainStretchFactor = 1;
}

CustomTableWidget::CustomTableWidget(QWidget *parent) : QTableWidget(parent)
{
    // Goes first, since the modes set below belong to the header object in place;
    // setupTableColumns also needs a TableHeader to pass the width shares to.
    setHorizontalHeader(new TableHeader(Qt::Horizontal, this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void CustomTableWidget::setupColumns(const QList<std::pair<QString, int>> &columns)
{
    setupTableColumns(columns);
}

void CustomTableWidget::setupColumns(const QList<QString> &titles)
{
    QList<std::pair<QString, int>> columns;
    for (const QString &title : titles)
        columns.append({title, plainStretchFactor});
    setupTableColumns(columns);
}

void CustomTableWidget::setupTableColumns(const QList<std::pair<QString, int>> &columns)
{
    m_columns = columns;
    setColumnCount(columns.size());
    QStringList titles;
    QVector<int> factors;
    for (const auto &column : columns) {
        titles.append(column.first);
        factors.append(column.second);
    }
    setHorizontalHeaderLabels(titles);
    // With a header of another class the cast gives null: the titles stay and the width shares are
    // dropped.
    if (auto *header = qobject_cast<TableHeader *>(horizontalHeader()))
        header->setStretchFactor(factors);
    stretchLastSection();
}

void CustomTableWidget::stretchLastSection()
{
    horizontalHeader()->setStretchLastSection(true);
}

void CustomTableWidget::setRowData(int row, const QHash<int, QVariant> &data)
{
    m_rowData[row] = data;
}

void CustomTableWidget::setCellData(int row, int column, const QVariant &value)
{
    // Creates the row's record when there is none yet.
    m_rowData[row][column] = value;
}

void CustomTableWidget::appendRowData(const QHash<int, QVariant> &data)
{
    const int row = rowCount();
    // The index is the number of displayed rows, so data stored under it but not yet shown is
    // replaced.
    m_rowData[row] = data;
    insertRowWithData(row);
    stretchLastSection();
}

void CustomTableWidget::updateTable()
{
    clearContents();
    setRowCount(0);
    const bool sorting = isSortingEnabled();
    // Rows go in by index; sorting them while they arrive would scramble the indexes.
    setSortingEnabled(false);
    // Row keys have to run from 0 without gaps. With keys 0, 1 and 3 the size is 3: row 2 comes
    // out blank with warnings, and row 3 is not shown.
    const int rows = m_rowData.size();
    for (int row = 0; row < rows; ++row)
        insertRowWithData(row);
    stretchLastSection();
    setSortingEnabled(sorting);
}

void CustomTableWidget::insertRowWithData(int row)
{
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        auto *item = new QTableWidgetItem(getCellData(row, column));
        item->setTextAlignment(m_columnAlignments.value(column, m_defaultAlignment));
        setItem(row, column, item);
    }
}

void CustomTableWidget::clearTableContents()
{
    clearContents();
    setRowCount(0);
    // Dropping the data too keeps the next updateTable from bringing the old rows back; columns
    // and alignments stay.
    m_rowData.clear();
}

void CustomTableWidget::setColumnTextAlignment(int column, Qt::Alignment alignment)
{
    // Read only when an item is made, so rows already shown keep their alignment until
    // updateTable.
    m_columnAlignments[column] = alignment;
}

void CustomTableWidget::setDefaultTableTextAlignment(Qt::Alignment alignment)
{
    m_defaultAlignment = alignment;
}

QString CustomTableWidget::getCellData(int row, int column) const
{
    const auto rowData = m_rowData.constFind(row);
    // A row stored with no cells counts as missing, and gives one warning for each column when it
    // is built.
    if (rowData == m_rowData.constEnd() || rowData->isEmpty()) {
        Logger::instance().warning(QString("Row data is empty for row: %1").arg(row), LOGGER_LOCATION);
        return QString();
    }
    // A cell never given is a fault of the caller; one given an empty text (a value that is
    // not known, such as a driver's version without a version resource) is not.
    const auto value = rowData->constFind(column);
    if (value == rowData->constEnd()) {
        Logger::instance().warning(
            QString("Column data is empty for row: %1, column: %2").arg(row).arg(column), LOGGER_LOCATION);
        return QString();
    }
    return value->toString();
}
