#include "plots/plotmarkersymbol.h"

#include "base/iconprovider.h"

#include <QBrush>

PlotMarkerSymbol::PlotMarkerSymbol(MarkerType type) : QwtSymbol(QwtSymbol::NoSymbol)
{
    if (type == Peak)
        setPeakSymbol();
    else if (type == Fixed)
        setFixedSymbol();
}

namespace {

// Drawn at the symbol's own size: Qwt would otherwise scale the file's pixmap coarsely.
QPixmap markerPicture(const char *name)
{
    const QSize size(PlotMarkerSymbol::symbolSide, PlotMarkerSymbol::symbolSide);
    return renderSvgToPixmap(IconProvider::instance()->getIconName(QLatin1String(name)), size);
}

} // namespace

// Qwt centres a pixmap symbol on its point; both pictures put the marked point at their
// centre (the triangle's tip, the flag pole's foot).
void PlotMarkerSymbol::setPeakSymbol()
{
    setSize(symbolSide, symbolSide);
    setStyle(QwtSymbol::Pixmap);
    setPixmap(markerPicture("marker_symbol"));
}

void PlotMarkerSymbol::setFixedSymbol()
{
    setSize(symbolSide, symbolSide);
    setStyle(QwtSymbol::Pixmap);
    setPixmap(markerPicture("marker_flag"));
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
