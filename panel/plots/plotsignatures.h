#pragma once

#include <QString>

#include <vector>

class QObject;
class QWidget;
class SignatureGrid;

// The labelled editors of the x axis quantities under a plot (the signatures), row by row, a
// fixed number of cells to a row; an empty cell has no editor.
class PlotSignatures
{
public:
    struct Cell
    {
        QString label;
        QWidget *widget = nullptr;
    };

    static constexpr int columns = 3;

    // The cell, whole empty rows added until its row exists.
    Cell &set(int row, int column, const QString &label, QWidget *widget);
    void appendRows(int n);
    const std::vector<Cell> &cells() const { return m_cells; }
    // The grid of the cells' labels and editors; fontWatcher gets each editor's events, so that
    // its width follows the font the theme gives it (fitWidth).
    SignatureGrid *makeGrid(QWidget *owner, QObject *fontWatcher) const;
    // An axis editor may narrow down to what a long value of it needs ("-123.456 MHz").
    static void fitWidth(QWidget *widget);

private:
    std::vector<Cell> m_cells;
    int m_columns = columns;
};
