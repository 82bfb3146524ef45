#pragma once

#include "chartpane.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Resizes the pane so that its canvas gets the given size (the axes take the rest).
inline void resizeCanvas(ChartPane &pane, const QSize &canvasSize)
{
    for (int attempt = 0; attempt < 4 && pane.canvas()->size() != canvasSize; ++attempt) {
        const QSize frame = pane.size() - pane.canvas()->size();
        pane.resize(canvasSize + frame);
        QApplication::processEvents();
    }
}

// A pane that counts its replots.
class CountingPane : public ChartPane
{
public:
    int replots = 0;
    void replot() override
    {
        ++replots;
        ChartPane::replot();
    }
};

// Column of the red pixels in the rows y - 10 to y + 10 of image, weighted by their
// redness (-1 when none). A band of rows, because grid lines are drawn over curves.
inline double redColumn(const QImage &image, int y)
{
    double sum = 0.0;
    double weight = 0.0;
    for (int row = qMax(0, y - 10); row <= qMin(image.height() - 1, y + 10); ++row) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, row);
            const int redness = c.red() - (c.green() + c.blue()) / 2;
            if (redness > 60) {
                sum += x * redness;
                weight += redness;
            }
        }
    }
    return weight > 0.0 ? sum / weight : -1.0;
}
