/*
 * Supplies the light or dark colours and paints a box with them; the painter keeps the changed
 * pen, brush and antialiasing.
 */
#include "plots/canvasbox.h"

#include "base/iconprovider.h"

#include <QPainter>
#include <QRectF>

namespace {
constexpr int boxCornerRadius = 4;
} // namespace

CanvasBox CanvasBox::ofTheme()
{
    if (IconProvider::instance()->isDark())
        return {QColor(40, 40, 40, 230), QColor(235, 235, 235), QColor(255, 255, 255, 70),
                QColor(255, 255, 255, 40)};
    return {QColor(255, 255, 255, 235), QColor(30, 30, 30), QColor(0, 0, 0, 60), QColor(0, 0, 0, 25)};
}

void CanvasBox::paint(QPainter &painter, const QRect &rect) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(frame);
    painter.setBrush(background);
    // The half pixel inset centres the one pixel frame line on whole pixels, inside rect.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), boxCornerRadius, boxCornerRadius);
    painter.setPen(ink);
}
