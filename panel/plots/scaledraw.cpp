#include "plots/scaledraw.h"

#include <QLocale>

QwtText ScaleDraw::label(double value) const
{
    return QwtText(QLocale().toString(m_factor * value, 'g', 6));
}

void ScaleDraw::setFactor(double factor)
{
    if (factor > 0.0)
        m_factor = factor;
}
