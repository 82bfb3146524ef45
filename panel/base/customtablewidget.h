#pragma once

#include <QHash>
#include <QList>
#include <QTableWidget>
#include <QVariant>

#include <utility>

// A table whose columns are declared once (titles and width shares) and whose contents
// live as row data beside the displayed items: callers change cells and then rebuild
// the display in one go with updateTable().
class CustomTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit CustomTableWidget(QWidget *parent = nullptr);

    void setupColumns(const QList<std::pair<QString, int>> &columns);
    void setupColumns(const QList<QString> &titles);
    void setRowData(int row, const QHash<int, QVariant> &data);
    void setCellData(int row, int column, const QVariant &value);
    void appendRowData(const QHash<int, QVariant> &data);
    void updateTable();
    void clearTableContents();
    void setColumnTextAlignment(int column, Qt::Alignment alignment);
    void setDefaultTableTextAlignment(Qt::Alignment alignment);
    QString getCellData(int row, int column) const;

private:
    void setupTableColumns(const QList<std::pair<QString, int>> &columns);
    void insertRowWithData(int row);
    void stretchLastSection();

    QHash<int, QHash<int, QVariant>> m_rowData;
    QList<std::pair<QString, int>> m_columns;
    QHash<int, Qt::Alignment> m_columnAlignments;
    Qt::Alignment m_defaultAlignment = Qt::AlignLeft;
};
