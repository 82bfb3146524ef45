/*
 * Shows a text in a box that sizes itself to its wrapped lines. setText stores the text, places
 * the box and shows it; place measures through textArea, and painting uses the same flags and
 * padding, so the lines break as measured. A filter on the canvas places the box again when the
 * canvas is resized.
 */
#include "plots/canvasnotice.h"

#include "plots/canvasbox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int noticePadding = 8;
constexpr int noticeMargin = 12;
// Widest line, in average character widths: a short paragraph rather than one long line.
constexpr int noticeLineCharacters = 56;
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

CanvasNotice::CanvasNotice(QWidget *canvas) : QWidget(canvas)
{
    setObjectName("CanvasNotice");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (canvas)
        canvas->installEventFilter(this);
}

void CanvasNotice::setText(const QString &text)
{
    if (text.isEmpty()) {
        m_text.clear();
        hide();
        return;
    }
    const bool changed = text != m_text;
    m_text = text;
    // Resizes are ignored while the box is hidden, so even an unchanged text needs placing again
    // before it is shown.
    if (changed || isHidden())
        place();
    if (isHidden()) {
        show();
        raise();
    }
    if (changed)
        update();
}

QRect CanvasNotice::textArea(int width) const
{
    const QFontMetrics metrics(font());
    // The height of 0 sets no limit: the returned rectangle grows to hold all wrapped lines.
    return metrics.boundingRect(QRect(0, 0, width, 0), textFlags, m_text);
}

void CanvasNotice::place()
{
    const QWidget *canvas = parentWidget();
    if (!canvas)
        return;
    const QFontMetrics metrics(font());
    const int room = canvas->width() - 2 * noticeMargin - 2 * noticePadding;
    // On a canvas 400 wide the room is 360; at 7 pixels a character the limit of 392 gives way to
    // it. At least 1 is kept for a very narrow canvas.
    const int widest = std::max(1, std::min(room, noticeLineCharacters * metrics.averageCharWidth()));
    const QRect text = textArea(widest);
    const QSize size(text.width() + 2 * noticePadding, text.height() + 2 * noticePadding);
    const QPoint topLeft((canvas->width() - size.width()) / 2, (canvas->height() - size.height()) / 2);
    // A box larger than the canvas starts at its top left corner, so the beginning of the text
    // stays visible.
    setGeometry(QRect(QPoint(std::max(topLeft.x(), 0), std::max(topLeft.y(), 0)), size));
}

bool CanvasNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QWidget::eventFilter(watched, event);
}

void CanvasNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    CanvasBox::ofTheme().paint(painter, rect());
    painter.drawText(rect().adjusted(noticePadding, noticePadding, -noticePadding, -noticePadding), textFlags,
                     m_text);
}
