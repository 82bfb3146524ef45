/*
 * Hands out curve colours by number, from installed functions or from a local array of defaults.
 * Each accessor tests its own function pointer, so one left null falls back to the defaults by
 * itself. Colours set in the array before install are not carried over to the installed palette.
 */
#include "base/curvepalette.h"

#include <array>

namespace {

const char *const defaultColorNames[curvePalette::defaultCount] = {
    "Cornsilk",      "LightSalmon", "Cyan",         "HotPink",   "Peru",     "PaleTurquoise",
    "SteelBlue",     "Yellow",      "Fuchsia",      "PaleGreen", "Maroon",   "Green",
    "Blue",          "Magenta",     "DarkMagenta",  "DarkGreen", "DarkBlue", "Aquamarine",
    "Darkgoldenrod", "Darkcyan",    "Darkslateblue"};

// Zero-initialised before any dynamic initialisation, so an installation made while the
// program's statics are built is never overwritten.
curvePalette::Access installed;

// The palette used until one is installed.
std::array<QColor, curvePalette::defaultCount> &fallback()
{
    static std::array<QColor, curvePalette::defaultCount> colours = [] {
        std::array<QColor, curvePalette::defaultCount> defaults;
        for (int i = 0; i < curvePalette::defaultCount; ++i)
            defaults[static_cast<size_t>(i)] = curvePalette::defaultColor(i);
        return defaults;
    }();
    return colours;
}

} // namespace

namespace curvePalette {

QColor defaultColor(int n)
{
    // The second modulo brings negative numbers into range: -1 becomes -1 + 21 = 20,
    // Darkslateblue, while 21 wraps to 0, Cornsilk.
    return QColor(defaultColorNames[((n % defaultCount) + defaultCount) % defaultCount]);
}

void install(const Access &access)
{
    installed = access;
}

int count()
{
    return installed.count ? installed.count() : defaultCount;
}

QColor color(unsigned n)
{
    return installed.color ? installed.color(n) : fallback()[n % defaultCount];
}

void setColor(int n, const QColor &color)
{
    // Without an installed setter a negative number is ignored, since its remainder could index
    // before the array.
    if (installed.setColor)
        installed.setColor(n, color);
    else if (n >= 0)
        fallback()[static_cast<size_t>(n % defaultCount)] = color;
}

} // namespace curvePalette
