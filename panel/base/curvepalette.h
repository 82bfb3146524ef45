#pragma once

#include <QColor>

// The colours plot curves take, by channel number. The plots keep the palette (stored
// with their settings, adjusted to the colour theme) and install it here when the program
// starts; the instrument model takes its channel colours from it and hands a colour the
// operator chose back to it. Until a palette is installed the default colours serve.
namespace curvePalette {

constexpr int defaultCount = 21;

// The program's default colours, for the dark theme's black plots.
QColor defaultColor(int n);

struct Access
{
    int (*count)();
    QColor (*color)(unsigned n);
    void (*setColor)(int n, const QColor &color);
};

void install(const Access &access);

int count();
QColor color(unsigned n);
void setColor(int n, const QColor &color);

} // namespace curvePalette
