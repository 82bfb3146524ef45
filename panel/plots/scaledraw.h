#pragma once

#include <qwt_scale_draw.h>

// Y axis scale draw that prints every tick multiplied by a factor, so the labels read
// in the prefixed unit chosen for the axis (mV, kHz, ...).
class ScaleDraw : public QwtScaleDraw
{
public:
    ScaleDraw() = default;

    QwtText label(double value) const override;
    // Takes only a positive factor.
    void setFactor(double factor);
    double factor() const { return m_factor; }

private:
    double m_factor = 1.0;
};
