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

    explicit ParametersTable(QWidget *parent = nullptr);

    ParametersModel *model() const;
    void fixHeight();
    void resizeColumns();
    int columnRefitCount() const { return m_columnAdjustments; }
    // Narrows the value columns when the row would run past the right edge: each gets an
    // equal share of the room the labels leave, never more than the default size; a value
    // wider than its share is elided.
    void fitValueColumns();

public slots:
    void onUpdate();

protected:
    void updateGeometries() override;

private:
    int m_columnAdjustments = 0;
    bool m_fittingColumns = false;
};
