#pragma once

#include <QColor>

// Colours of thin plot lines against the plot's background.
namespace readableColor {

// The contrast ratio of two colours from their relative luminances, 1 (none) to 21.
double contrast(const QColor &a, const QColor &b);

// The colour with its hue and saturation, its lightness moved away from the background's
// until the two contrast at least minimumContrast: a pale trace on white turns deep, a
// dark one on black turns bright. A colour that already contrasts comes back unchanged.
QColor on(const QColor &colour, const QColor &background, double minimumContrast = 3.0);

} // namespace readableColor
