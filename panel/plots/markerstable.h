#pragma once

#include <QTableView>

class MarkerToolBarModel;

// Table of a plot's markers: picking a row makes that marker active, and a marker's
// position is typed in the plot's x unit.
class MarkersTable : public QTableView
{
    Q_OBJECT

public:
    static constexpr double minimumPosition = 1e-15;
    static constexpr double maximumPosition = 1e16;

    explicit MarkersTable(QWidget *parent = nullptr);

    void setModel(MarkerToolBarModel *model);

public slots:
    void onXunitChanged(const QString &unit);
    // Shows why a typed position was not taken, by the edited cell.
    void tellRefusal(const QString &message);

protected:
    void changeEvent(QEvent *event) override;

private:
    void setup();
    void sizeColumns();
    // Widens the reading columns to the rows first to last (the rows that changed).
    void fitReadings(int first, int last);
    int textWidth(const QString &text) const;
};
