/*
 * Pans a plot by sliding a prepared picture over the canvas and turns the final pixel shift into
 * new axis intervals. A press records the start point and shows the panner over the canvas, moves
 * only shift the picture, and the release hides the panner and emits panned. The constructor
 * connects panned to moveCanvas, which does the axis arithmetic; movePlot enters at the same
 * signal without a mouse. The release drops the picture, so each drag needs setPixmap again, and
 * setOffsets must match the canvas size before the first paint.
 */
#include "plotpanner.h"

#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>

#include <limits>

namespace {

// Bounds every index into m_axisEnabled, so it must equal that array's length.
constexpr int axisCount = 4;

bool isXAxis(int axis)
{
    return axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
}

// The part of a canvas of the given size that shows plot content: inside its border path
// and without its frame, as Qwt's plot panner masks it.
QBitmap canvasBorderMask(const QWidget *canvas, const QSize &size)
{
    const QRect rect(0, 0, size.width(), size.height());

    QPainterPath borderPath;
    // Called by name, so it works for any canvas class with an invokable borderPath; without one
    // the call fails and the path stays empty. The direct connection makes the result available at
    // once.
    QMetaObject::invokeMethod(const_cast<QWidget *>(canvas), "borderPath", Qt::DirectConnection,
                              Q_RETURN_ARG(QPainterPath, borderPath), Q_ARG(QRect, rect));

    if (borderPath.isEmpty()) {
        // A null bitmap means there is nothing to cut away, and paintEvent then sets no mask.
        if (canvas->contentsRect() == canvas->rect())
            return QBitmap();
        QBitmap mask(size);
        mask.fill(Qt::color0);
        QPainter painter(&mask);
        painter.fillRect(canvas->contentsRect(), Qt::color1);
        return mask;
    }

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::color0);

    QPainter painter(&image);
    painter.setClipPath(borderPath);
    painter.fillRect(rect, Qt::color1);

    // Erase the frame.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // Drawing the frame in DestinationOut mode makes its pixels transparent, so they no longer
    // match color1 when the mask is built below.
    if (canvas->testAttribute(Qt::WA_StyledBackground)) {
        QStyleOptionFrame option;
        option.initFrom(canvas);
        option.rect = rect;
        canvas->style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, canvas);
    } else {
        const QVariant borderRadius = canvas->property("borderRadius");
        const QVariant frameWidth = canvas->property("frameWidth");
        // A canvas without these properties yields invalid variants, and no frame is erased.
        if (borderRadius.type() == QVariant::Double && frameWidth.type() == QVariant::Int) {
            const double radius = borderRadius.toDouble();
            const int width = frameWidth.toInt();
            if (radius > 0.0 && width > 0) {
                painter.setPen(QPen(Qt::color1, width));
                painter.setBrush(Qt::NoBrush);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.drawPath(borderPath);
            }
        }
    }
    painter.end();

    // Monochrome images count their bits the other way round from bitmaps: keeping the
    // filled (color1) pixels takes MaskOutColor.
    return QBitmap::fromImage(image.createMaskFromColor(QColor(Qt::color1).rgb(), Qt::MaskOutColor));
}

} // namespace

// Until setBoundsX is called the bounds span the whole double range, so they hold back no pan. The
// lower one needs lowest(), as min() is the smallest positive double.
PlotPanner::PlotPanner(QWidget *canvas)
    : QwtPanner(canvas), m_minX(std::numeric_limits<double>::lowest()),
      m_maxX(std::numeric_limits<double>::max())
{
    if (canvas)
        m_cursorShape = canvas->cursor().shape();
    connect(this, &QwtPanner::panned, this, &PlotPanner::moveCanvas);
}

PlotPanner::~PlotPanner() = default;

void PlotPanner::setAxisEnabled(int axis, bool on)
{
    if (axis >= 0 && axis < axisCount)
        m_axisEnabled[axis] = on;
}

bool PlotPanner::isAxisEnabled(int axis) const
{
    if (axis >= 0 && axis < axisCount)
        return m_axisEnabled[axis];
    return true;
}

void PlotPanner::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
}

const QPixmap &PlotPanner::pixmap() const
{
    return m_pixmap;
}

// paintEvent also takes these as the size of the picture it composes, so a zero in either draws
// nothing.
void PlotPanner::setOffsets(double x, double y)
{
    m_offsetX = x;
    m_offsetY = y;
}

double PlotPanner::offsetX() const
{
    return m_offsetX;
}

double PlotPanner::offsetY() const
{
    return m_offsetY;
}

void PlotPanner::setBoundsX(double min, double max)
{
    m_minX = min;
    m_maxX = max;
}

bool PlotPanner::isActive() const
{
    return m_active;
}

void PlotPanner::setMouseButton(Qt::MouseButton button)
{
    m_button = button;
}

void PlotPanner::getMouseButton(Qt::MouseButton &button) const
{
    button = m_button;
}

// Shows no picture and leaves isActive() false; only the axis part of a drag runs.
void PlotPanner::movePlot(int dx, int dy)
{
    emit panned(dx, dy);
}

QWidget *PlotPanner::canvas()
{
    return parentWidget();
}

const QWidget *PlotPanner::canvas() const
{
    return parentWidget();
}

// Null unless the canvas is a direct child of a QwtPlot; moveCanvas then does nothing.
QwtPlot *PlotPanner::plot()
{
    QWidget *w = canvas();
    return w ? qobject_cast<QwtPlot *>(w->parentWidget()) : nullptr;
}

const QwtPlot *PlotPanner::plot() const
{
    const QWidget *w = canvas();
    return w ? qobject_cast<const QwtPlot *>(w->parentWidget()) : nullptr;
}

// A disabled orientation keeps the coordinate of the press: with only horizontal panning, a press
// at (50, 40) and a mouse at (70, 90) give (70, 40).
QPoint PlotPanner::lockedPosition(const QPoint &position) const
{
    QPoint locked = position;
    if (!isOrientationEnabled(Qt::Horizontal))
        locked.setX(m_initialPos.x());
    if (!isOrientationEnabled(Qt::Vertical))
        locked.setY(m_initialPos.y());
    return locked;
}

void PlotPanner::widgetMousePressEvent(QMouseEvent *event)
{
    if (event->button() != m_button || (event->modifiers() & Qt::ControlModifier))
        return;
    QWidget *w = parentWidget();
    if (!w)
        return;

    // Emitted before the panner is shown, so a directly connected receiver can still supply the
    // picture and the offsets for this drag.
    emit plotMoveStarted();
    m_active = true;
    m_pos = event->pos();
    m_initialPos = m_pos;

    // The geometry comes first because contentsMask() builds its mask for the panner's current
    // size.
    setGeometry(w->rect());
    m_contentsMask = contentsMask();

    m_cursorShape = w->cursor().shape();
    w->setCursor(Qt::ClosedHandCursor);
    show();
}

void PlotPanner::widgetMouseMoveEvent(QMouseEvent *event)
{
    // Visibility serves as the drag flag: only a press accepted above shows the panner.
    if (!isVisible())
        return;
    const QPoint pos = lockedPosition(event->pos());
    if (pos != m_pos && rect().contains(pos)) {
        m_pos = pos;
        // Only the panner repaints while dragging: the canvas is not replotted.
        update();
        // The shift is the total since the press, not the step since the last move.
        emit moved(m_pos.x() - m_initialPos.x(), m_pos.y() - m_initialPos.y());
    }
}

void PlotPanner::widgetMouseReleaseEvent(QMouseEvent *event)
{
    if (!isVisible())
        return;
    if (QWidget *w = parentWidget())
        w->setCursor(m_cursorShape);
    // Hidden before panned is emitted, so the replot in moveCanvas is not covered by the old
    // picture.
    hide();

    m_pos = lockedPosition(event->pos());
    m_pixmap = QPixmap();
    m_contentsMask = QBitmap();

    if (m_pos != m_initialPos)
        emit panned(m_pos.x() - m_initialPos.x(), m_pos.y() - m_initialPos.y());
    // Cleared last: slots run directly by panned, and by the signals moveCanvas emits, still see
    // isActive() as true.
    m_active = false;
}

void PlotPanner::paintEvent(QPaintEvent *event)
{
    // The mask taken at the press serves every frame of the drag; only a canvas resized
    // since then needs a new one.
    QWidget *w = parentWidget();
    if (!w)
        m_contentsMask = QBitmap();
    else if (m_contentsMask.size() != w->size())
        m_contentsMask = canvasBorderMask(w, w->size());

    const int dx = m_pos.x() - m_initialPos.x();
    const int dy = m_pos.y() - m_initialPos.y();

    // The picture holds the canvas in its middle third: shift it back by the offsets and
    // forward by the drag.
    QRect target(0, 0, m_pixmap.width(), m_pixmap.height());
    // With a 400 pixel wide canvas, a 1200 pixel wide picture and dx = 20, the target starts at 20
    // - 400 = -380, so the canvas part, at 400 in the picture, lands at 20.
    target.moveCenter(QPoint(target.center().x() + dx - static_cast<int>(m_offsetX),
                             target.center().y() + dy - static_cast<int>(m_offsetY)));

    QPixmap canvasPicture(static_cast<int>(m_offsetX), static_cast<int>(m_offsetY));
    if (canvasPicture.isNull())
        return;
    QwtPainter::fillPixmap(w, canvasPicture);
    {
        // The inner scope ends this painter before setMask, which may not be called on a pixmap
        // still being painted on.
        QPainter painter(&canvasPicture);
        painter.drawPixmap(target, m_pixmap);
    }
    // setMask needs a mask of exactly the pixmap's size.
    if (!m_contentsMask.isNull() && m_contentsMask.size() == canvasPicture.size())
        canvasPicture.setMask(m_contentsMask);

    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, canvasPicture);
}

QBitmap PlotPanner::contentsMask() const
{
    if (const QWidget *w = canvas())
        return canvasBorderMask(w, size());
    return QwtPanner::contentsMask();
}

void PlotPanner::moveCanvas(int dx, int dy)
{
    QwtPlot *p = plot();
    if ((dx == 0 && dy == 0) || !p)
        return;

    // Receivers of plotAxisMoved may set several axes; with auto replot off, the plot is redrawn
    // once at the end instead of once per axis.
    const bool autoReplot = p->autoReplot();
    p->setAutoReplot(false);

    for (int axis = 0; axis < axisCount; ++axis) {
        if (!m_axisEnabled[axis])
            continue;
        const QwtScaleMap map = p->canvasMap(axis);
        const QwtScaleDiv &div = p->axisScaleDiv(axis);
        const double p1 = map.transform(div.lowerBound());
        const double p2 = map.transform(div.upperBound());
        const int shift = isXAxis(axis) ? dx : dy;
        // Shifting in pixels and mapping back also suits scales that are not linear. An x axis
        // 0..100 over 400 pixels dragged right by 20 becomes invTransform(-20)..invTransform(380),
        // that is -5..95.
        double min = map.invTransform(p1 - shift);
        double max = map.invTransform(p2 - shift);
        if (isXAxis(axis)) {
            // At a bound the interval moves back whole, so panning never changes the zoom: with a
            // lower bound of 0, -5..95 becomes 0..100.
            const double span = max - min;
            if (min < m_minX) {
                min = m_minX;
                max = m_minX + span;
            }
            if (max > m_maxX) {
                max = m_maxX;
                min = m_maxX - span;
            }
        }
        emit plotAxisMoved(axis, min, max);
    }

    p->setAutoReplot(autoReplot);
    // Needed even when auto replot is on, as changes made while it was off have not been drawn.
    p->replot();
    emit plotMoveFinished(dx, dy);
}
