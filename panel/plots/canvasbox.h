#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The look of the small boxes drawn over a plot's canvas (a record's progress, a notice), in
// the current colour theme.
struct CanvasBox
{
    QColor background;
    QColor ink;
    QColor frame;
    // A bar's unfilled part.
    QColor track;

    static CanvasBox ofTheme();
    // The box's rounded frame and background over rect; the painter left to write in ink.
    void paint(QPainter &painter, const QRect &rect) const;
};
