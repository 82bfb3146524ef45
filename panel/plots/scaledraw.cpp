#include "plots/scaledraw.h"

#include <QLocale>

QwtText ScaleDraw::label(double value) const
{
    return QwtText(QLocale().toString(m_factor * value, 'g', 6));
}

void ScaleDraw::setFactor(double factor)
{
    if (!(factor > 0.0) || factor == m_factor)
        return;
    m_factor = factor;
    // The labels drawn with the former factor are kept until the ticks change.
    invalidateCache();
}
