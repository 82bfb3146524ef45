#pragma once

#include <QTableView>

class ParametersModel;

// Compact table of measured values under a plot: no headers, no grid, no sideways
// scrolling, as high as its rows, hidden while empty.
class ParametersTable : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 30;
    // Label columns are refitted at most this many times in a table's life.
    static constexpr int kMaxColumnRefits = 5;

    explicit ParametersTable(QWidget* parent = nullptr);

    ParametersModel* model() const;
    void fixHeight();
    void resizeColumns();
    int columnRefitCount() const { return m_columnAdjustments; }

public slots:
    void onUpdate();

private:
    int m_columnAdjustments = 0;
};
