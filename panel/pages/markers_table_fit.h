#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a markers table beside its plot from crowding the plot out of a narrow page: below
// a page width it marks the table compact (the themes give it a smaller font, and it sizes
// its columns to that font), so that the plot keeps room for its axis editors and the
// readings under it stay whole.
class MarkersTableFit : public QObject
{
public:
    // The page narrower than this shows a compact table (1280 pixel screens with a side bar).
    static constexpr int compactBelowWidth = 1100;

    MarkersTableFit(QWidget *page, QWidget *table);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit(int pageWidth);

    QPointer<QWidget> m_table;
};
