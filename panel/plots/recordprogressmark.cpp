/*
 * A progress box laid over a plot's canvas as its child widget. showProgress stores the percent,
 * and both the text and the bar are drawn from that one value. The box also filters the canvas's
 * events, because a child is not moved when its parent is resized.
 */
#include "plots/recordprogressmark.h"

#include "plots/canvasbox.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int markPadding = 6;
constexpr int markBarHeight = 4;
constexpr int markMarginFromTop = 8;
constexpr int markWholeRecord = 100;
// The page buttons' blue, which both themes use for what is under way.
const QColor markBarColour(0x3d, 0xae, 0xe9);

} // namespace

RecordProgressMark::RecordProgressMark(QWidget *canvas) : QWidget(canvas)
{
    setObjectName("RecordProgressMark");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (canvas)
        canvas->installEventFilter(this);
}

QString RecordProgressMark::text() const
{
    if (m_percent < 0)
        return tr("Measuring…");
    // The record is in: its result is being computed.
    if (m_percent >= markWholeRecord)
        return tr("Computing…");
    return tr("Measuring… %1 %").arg(QLocale().toString(m_percent));
}

void RecordProgressMark::showProgress(bool shown, int percent)
{
    // Any negative percent becomes -1 and anything above 100 becomes 100, so equal states compare
    // equal below and cause no repaint.
    percent = percent < 0 ? -1 : std::min(percent, markWholeRecord);
    if (!shown) {
        m_percent = -1;
        hide();
        return;
    }
    // Read before show() changes it. isHidden() tells of this box's own hiding only, so a canvas
    // that is itself out of sight does not cause a new placing on each call.
    const bool changed = percent != m_percent || isHidden();
    m_percent = percent;
    if (isHidden()) {
        place();
        show();
        raise();
    }
    if (changed)
        update();
}

void RecordProgressMark::place()
{
    const QFontMetrics metrics(font());
    int textWidth = 0;
    // Measured over all the texts, with 99 as the widest number shown since 100 reads
    // "Computing…": the box keeps its size while the percent grows.
    for (const QString &text : {tr("Measuring…"), tr("Computing…"), tr("Measuring… %1 %").arg(99)})
        textWidth = std::max(textWidth, metrics.horizontalAdvance(text));
    const QSize size(textWidth + 2 * markPadding, metrics.height() + markBarHeight + 3 * markPadding);
    const QWidget *canvas = parentWidget();
    const int x = canvas ? (canvas->width() - size.width()) / 2 : 0;
    setGeometry(QRect(QPoint(std::max(x, 0), markMarginFromTop), size));
}

bool RecordProgressMark::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden box needs no move here: showProgress places it before showing it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QWidget::eventFilter(watched, event);
}

void RecordProgressMark::paintEvent(QPaintEvent *)
{
    const CanvasBox box = CanvasBox::ofTheme();
    QPainter painter(this);
    box.paint(painter, rect());

    const QFontMetrics metrics(font());
    const QRect textRect(markPadding, markPadding, width() - 2 * markPadding, metrics.height());
    painter.drawText(textRect, Qt::AlignCenter, text());

    const QRect bar(markPadding, textRect.bottom() + markPadding, width() - 2 * markPadding, markBarHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(box.track);
    painter.drawRect(bar);
    // Whole pixels, rounded down: 45 % of a 120 pixel bar fills 54. At 0 or -1 only the track
    // shows.
    if (m_percent > 0) {
        painter.setBrush(markBarColour);
        painter.drawRect(
            QRect(bar.topLeft(), QSize(bar.width() * m_percent / markWholeRecord, markBarHeight)));
    }
}
