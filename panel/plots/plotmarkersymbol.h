#pragma once

#include <qwt_symbol.h>

#include <QColor>
#include <QObject>

// Pixmap symbol of a marker pair: a downward triangle for the main marker, a flag
// for the delta marker.
class PlotMarkerSymbol : public QwtSymbol
{
    Q_GADGET
    Q_PROPERTY(QColor symbolColor READ color WRITE setColorS)

public:
    enum MarkerType { Peak = 0, Fixed = 1 };
    Q_ENUM(MarkerType)

    static constexpr int symbolSide = 24;

    explicit PlotMarkerSymbol(MarkerType type);

    void setPeakSymbol();
    void setFixedSymbol();
    QColor color() const;
    void setColorS(const QColor &color);
};
