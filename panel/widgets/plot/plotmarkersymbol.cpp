/*
 * Draws a plot marker as a fixed-size pixmap chosen by its type; a type other than Peak or Fixed
 * stays without a symbol. The colour is kept in the brush, where color and setColorS read and
 * write it, while the pixmap is drawn unchanged.
 */
#include "widgets/plot/plotmarkersymbol.h"

#include "resources/iconprovider.h"

#include <QBrush>

PlotMarkerSymbol::PlotMarkerSymbol(MarkerType type)
    : QwtSymbol(QwtSymbol::NoSymbol)
{
    if (type == Peak)
        setPeakSymbol();
    else if (type == Fixed)
        setFixedSymbol();
}

void PlotMarkerSymbol::setPeakSymbol()
{
    setSize(symbolSide, symbolSide);
    setStyle(QwtSymbol::Pixmap);
    setPixmap(IconProvider::instance()->getPixmap("marker_symbol"));
}

void PlotMarkerSymbol::setFixedSymbol()
{
    setSize(symbolSide, symbolSide);
    setStyle(QwtSymbol::Pixmap);
    setPixmap(IconProvider::instance()->getPixmap("marker_flag"));
}

QColor PlotMarkerSymbol::color() const
{
    return brush().color();
}

void PlotMarkerSymbol::setColorS(const QColor &color)
{
    QBrush b = brush();
    b.setColor(color);
    setBrush(b);
}
