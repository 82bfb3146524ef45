/*
 * Computes the contrast ratio of two colours from their relative luminances and, where a line
 * colour falls short of a minimum, walks its HSL lightness away from the background until the
 * ratio is reached.
 */
#include "plots/readablecolor.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// Lightness moves in steps of this size: fine enough to stop close to the limit.
constexpr double lightnessStep = 0.02;

} // namespace

double readableColor::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableColor::on(const QColor &colour, const QColor &background, double minimumContrast)
{
    if (!colour.isValid() || !background.isValid() || contrast(colour, background) >= minimumContrast)
        return colour;
    // Decided once from the background, so every step goes the same way.
    const bool darken = luminance(background) > 0.5;
    const QColor hsl = colour.toHsl();
    QColor result = colour;
    // Tested before the step, so the last one may overshoot: 0.01 darkened gives -0.01, clamped to
    // 0. Black or white thus ends the search whatever the contrast.
    for (double lightness = hsl.lightnessF(); lightness >= 0.0 && lightness <= 1.0;) {
        lightness += darken ? -lightnessStep : lightnessStep;
        result =
            QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), qBound(0.0, lightness, 1.0), hsl.alphaF());
        if (contrast(result, background) >= minimumContrast)
            break;
    }
    return result.toRgb();
}
