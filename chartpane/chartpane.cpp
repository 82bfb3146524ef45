/*
 * Draws curves stored by channel on a Qwt plot, with a grid, a checkable legend and a pre-rendered
 * picture for panning. The visibility and color setters store a value and emit a change signal,
 * and the connected draw slots do the work, so an unchanged value costs no redraw. Legend
 * refreshes and clicks share m_checkedLabels, whose pointers must not outlive the labels. A press
 * of the panning button goes through eventFilter to drawPix, which hands the panner its picture
 * before the base filter gets the event.
 */
#include "chartpane.h"

#include "columnreducedcurve.h"
#include "plotpanner.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_text.h>
#include <qwt_transform.h>

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>

namespace {

constexpr int defaultVisibleItemsCount = 4;
constexpr int gridMaxMajor = 5;
constexpr int gridMaxMinor = 2;
// The panning picture covers this many canvas sizes in each direction.
constexpr int pictureScale = 3;

const char *const enabledLabelStyle = "QwtLegendLabel{color:rgba(0, 0, 0, 1);}";
const char *const disabledLabelStyle = "QwtLegendLabel{color:rgba(0, 0, 0, 0.54);}";

// The scale interval of map widened so that, at the map's own resolution, it fills
// pictureSpan pixels with the visible interval in the middle. The widening is done in the
// map's transformed coordinates, so logarithmic axes widen by decades.
void widenedInterval(const QwtScaleMap &map, double pictureSpan, double &s1, double &s2)
{
    // A null transformation means a linear axis, whose scale values are used as they are.
    const QwtTransform *transform = map.transformation();
    double t1 = map.s1();
    double t2 = map.s2();
    if (transform) {
        t1 = transform->transform(t1);
        t2 = transform->transform(t2);
    }
    const double pixels = map.pDist();
    const double span = qAbs(t2 - t1);
    // A map of 100 pixels showing 0 to 10, widened to 300 pixels, gives (300 - 100) * 10 / 200 =
    // 10 and so -10 to 20. A map without extent is not widened, which avoids dividing by zero.
    const double widening = pixels > 0.0 ? (pictureSpan - pixels) * span / (2.0 * pixels) : 0.0;
    t1 -= widening;
    t2 += widening;
    if (transform) {
        // Back to scale values: a logarithmic axis showing 10 to 100 becomes 1 to 1000 at three
        // times the width.
        s1 = transform->invTransform(t1);
        s2 = transform->invTransform(t2);
    } else {
        s1 = t1;
        s2 = t2;
    }
}

} // namespace

class ChartPane::ChartPanePrivate
{
public:
    bool legendVisible = false;
    // A guarded pointer, because the plot owns the inserted legend and may delete it first.
    QPointer<QwtLegend> legend;
    // The maps of the last panning picture, refilled by drawPix; the canvas has its own.
    QwtScaleMap xMap;
    QwtScaleMap yMap;
    std::unique_ptr<QwtPlotGrid> grid = std::make_unique<QwtPlotGrid>();
    QwtPlot::LegendPosition legendPosition = QwtPlot::BottomLegend;
    PlotPanner *panner = nullptr;
    QColor backgroundColor = Qt::black;
    bool minorXGridLineVisible = true;
    bool minorYGridLineVisible = true;
    bool majorXGridLineVisible = true;
    bool majorYGridLineVisible = true;
    // The curves are attached to the plot as well. removeCurve and clearCurves delete them and
    // drop their keys; those left at the end are deleted by the plot.
    QHash<int, QwtPlotCurve *> curves;
};

ChartPane::ChartPane(QWidget *parent) : QwtPlot(parent), d(std::make_shared<ChartPanePrivate>())
{
    d->panner = new PlotPanner(canvas());
    d->grid->attach(this);
    d->panner->setMouseButton(Qt::LeftButton);
    // Replaces the black default by the canvas's own color, so that the style sheet written below
    // starts from it.
    d->backgroundColor = canvasBackground().color();

    connect(this, &ChartPane::legendVisibleChanged, this, &ChartPane::drawLegend, Qt::UniqueConnection);
    connect(this, &ChartPane::backgroundColorChanged, this, &ChartPane::drawBackground, Qt::UniqueConnection);
    // One slot serves all four grid signals, because drawGrid reads the four flags again and
    // ignores the argument.
    connect(this, &ChartPane::minorXGridLineVisibleChanged, this, &ChartPane::drawGrid, Qt::UniqueConnection);
    connect(this, &ChartPane::minorYGridLineVisibleChanged, this, &ChartPane::drawGrid, Qt::UniqueConnection);
    connect(this, &ChartPane::majorXGridLineVisibleChanged, this, &ChartPane::drawGrid, Qt::UniqueConnection);
    connect(this, &ChartPane::majorYGridLineVisibleChanged, this, &ChartPane::drawGrid, Qt::UniqueConnection);

    // The setters signal changes only, so the starting state has to be drawn by direct calls.
    drawLegend(d->legendVisible);
    drawBackground(d->backgroundColor);
    drawGrid();
    setFont(font());
    m_visibleItemsCount = defaultVisibleItemsCount;
}

ChartPane::~ChartPane()
{
    // The grid detaches itself here, before the plot deletes the curves still attached.
    d.reset();
}

QwtPlotCurve *ChartPane::addCurve(const QString &title, int channel)
{
    auto *curve = new ColumnReducedCurve(title);
    addCurve(curve, channel);
    return curve;
}

void ChartPane::addCurve(QwtPlotCurve *curve, int channel)
{
    if (!curve)
        return;
    // Attaching comes first, because legendUpdate goes through the curves attached to the plot.
    curve->attach(this);
    legendUpdate();
    d->curves.insert(channel, curve);
}

bool ChartPane::removeCurve(int channel)
{
    // Taking the curve out of the hash first means that no lookup by channel can return it once it
    // is deleted.
    QwtPlotCurve *curve = d->curves.take(channel);
    if (!curve)
        return false;
    // Its legend label goes with the curve.
    m_checkedLabels.removeAll(legendLabel(curve));
    // The label had to be looked up before this, since detaching takes the curve's entry out of
    // the legend.
    curve->detach();
    delete curve;
    return true;
}

bool ChartPane::updateCurveColor(int channel, const QColor &color)
{
    QwtPlotCurve *c = curve(channel);
    if (!c) {
        qDebug().noquote()
            << QStringLiteral("ChartPane::updateCurve, curve is null for chan %1").arg(channel);
        return false;
    }
    // Width 0 makes a cosmetic pen in Qt: one pixel wide whatever the painter's transformation.
    c->setPen(color, 0, Qt::SolidLine);
    return true;
}

int ChartPane::curveCount() const
{
    return d->curves.size();
}

QwtPlotCurve *ChartPane::curve(int channel) const
{
    return d->curves.value(channel, nullptr);
}

QList<int> ChartPane::curvesChannels() const
{
    return d->curves.keys();
}

void ChartPane::clearCurves()
{
    // Deleting a curve leaves the hash itself untouched, so the loop stays valid; clear() then
    // drops the stale pointers.
    for (QwtPlotCurve *curve : qAsConst(d->curves)) {
        curve->detach();
        delete curve;
    }
    d->curves.clear();
    m_checkedLabels.clear();
}

bool ChartPane::legendVisible() const
{
    return d->legendVisible;
}

QColor ChartPane::backgroundColor() const
{
    // d is null once the destructor has reset it, hence the fallback color.
    return d ? d->backgroundColor : QColor(Qt::white);
}

bool ChartPane::minorXGridLineVisible() const
{
    return d->minorXGridLineVisible;
}

bool ChartPane::minorYGridLineVisible() const
{
    return d->minorYGridLineVisible;
}

bool ChartPane::majorXGridLineVisible() const
{
    return d->majorXGridLineVisible;
}

bool ChartPane::majorYGridLineVisible() const
{
    return d->majorYGridLineVisible;
}

QwtPlot::LegendPosition ChartPane::legendPosition() const
{
    return d->legendPosition;
}

int ChartPane::legendVisibleItemsCount() const
{
    return m_visibleItemsCount;
}

PlotPanner *ChartPane::panner() const
{
    return d->panner;
}

void ChartPane::setLegendVisible(bool visible)
{
    if (d->legendVisible == visible)
        return;
    d->legendVisible = visible;
    emit legendVisibleChanged(visible);
}

void ChartPane::setBackgroundColor(const QColor &color)
{
    if (d->backgroundColor == color)
        return;
    d->backgroundColor = color;
    emit backgroundColorChanged(color);
}

void ChartPane::setMinorXGridLineVisible(bool visible)
{
    if (d->minorXGridLineVisible == visible)
        return;
    d->minorXGridLineVisible = visible;
    emit minorXGridLineVisibleChanged(visible);
}

void ChartPane::setMinorYGridLineVisible(bool visible)
{
    if (d->minorYGridLineVisible == visible)
        return;
    d->minorYGridLineVisible = visible;
    emit minorYGridLineVisibleChanged(visible);
}

void ChartPane::setMajorXGridLineVisible(bool visible)
{
    if (d->majorXGridLineVisible == visible)
        return;
    d->majorXGridLineVisible = visible;
    emit majorXGridLineVisibleChanged(visible);
}

void ChartPane::setMajorYGridLineVisible(bool visible)
{
    if (d->majorYGridLineVisible == visible)
        return;
    d->majorYGridLineVisible = visible;
    emit majorYGridLineVisibleChanged(visible);
}

void ChartPane::setLegendPosition(QwtPlot::LegendPosition position)
{
    d->legendPosition = position;
}

void ChartPane::setLegendVisibleItemsCount(int count)
{
    m_visibleItemsCount = count;
}

// Hides QWidget::setFont, which is not virtual: a call through a QWidget pointer sets the widget
// font but skips the steps for axes, titles and legend.
void ChartPane::setFont(const QFont &font)
{
    QWidget::setFont(font);
    setAxisFont(xBottom, font);
    setAxisFont(yLeft, font);
    for (const int axis : {int(xBottom), int(yLeft)}) {
        // axisTitle returns a copy, so the changed title has to be set back.
        QwtText title = axisTitle(axis);
        title.setFont(font);
        setAxisTitle(axis, title);
    }
    if (d->legend) {
        for (QwtPlotItem *item : itemList(QwtPlotItem::Rtti_PlotCurve)) {
            if (QwtLegendLabel *label = legendLabel(item))
                label->setFont(font);
        }
    }
}

void ChartPane::setCanvas(QWidget *newCanvas)
{
    // The panner watches its parent's events: move it, and its watch, to the new canvas.
    if (newCanvas && d->panner) {
        // Remembered so that a panner that was switched off stays off on the new canvas.
        const bool enabled = d->panner->isEnabled();
        d->panner->setEnabled(false);
        d->panner->setParent(newCanvas);
        d->panner->setEnabled(enabled);
    }
    // The plot deletes its old canvas here, and a panner still parented to it would be deleted
    // too.
    QwtPlot::setCanvas(newCanvas);
}

QwtLegendLabel *ChartPane::legendLabel(QwtPlotItem *item) const
{
    // The result is null without a legend, for a null item and for an entry that is not a
    // QwtLegendLabel, so callers check it before using the label.
    if (!d->legend || !item)
        return nullptr;
    return qobject_cast<QwtLegendLabel *>(d->legend->legendWidget(itemToInfo(item)));
}

void ChartPane::drawBackground(const QColor &color)
{
    // name() gives the color as #rrggbb, so the style sheet carries no alpha value.
    canvas()->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; border: 1px solid #dbdbdb; }").arg(color.name()));
    replot();
}

void ChartPane::drawGrid()
{
    QwtPlotGrid *grid = d->grid.get();
    grid->enableX(d->majorXGridLineVisible);
    grid->enableY(d->majorYGridLineVisible);
    grid->enableXMin(d->minorXGridLineVisible);
    grid->enableYMin(d->minorYGridLineVisible);

    const QBrush brush(Qt::gray);
    grid->setMajorPen(QPen(brush, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    grid->setMinorPen(QPen(brush, 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));

    // drawPix reads these limits back and raises the major one to suit its wider picture.
    for (const int axis : {int(xBottom), int(yLeft)}) {
        setAxisMaxMajor(axis, gridMaxMajor);
        setAxisMaxMinor(axis, gridMaxMinor);
    }
}

void ChartPane::drawLegend(bool visible)
{
    if (visible) {
        auto *legend = new QwtLegend(this);
        // Checkable entries make the legend emit checked(), which legendCheckedHandler turns into
        // showing and hiding curves.
        legend->setDefaultItemMode(QwtLegendData::Checkable);
        // Stored before the refresh below, because legendUpdate and legendLabel find the legend
        // through this pointer.
        d->legend = legend;
        connect(legend, &QwtLegend::checked, this, &ChartPane::legendCheckedHandler, Qt::UniqueConnection);
        insertLegend(legend, d->legendPosition);
        // The refresh also requires legendVisible to be set, which setLegendVisible does before it
        // emits the signal.
        legendUpdate();
        return;
    }
    if (d->legend)
        disconnect(d->legend, &QwtLegend::checked, this, &ChartPane::legendCheckedHandler);
    // The plot deletes the legend, and with it the labels.
    insertLegend(nullptr);
    d->legend = nullptr;
    m_checkedLabels.clear();
}

void ChartPane::legendUpdate()
{
    if (!d->legend || !d->legendVisible)
        return;
    replot();
    // The list is built anew in the plot's item order. With a limit of 4 and six curves, the first
    // four labels are checked and the other two disabled; with two curves, both are checked and
    // none is disabled.
    m_checkedLabels.clear();
    // Entries disabled by an earlier refresh start enabled again, so that whatever is
    // checked now can be unchecked.
    setLegendItemsEnable(true);
    for (QwtPlotItem *item : itemList(QwtPlotItem::Rtti_PlotCurve)) {
        QwtLegendLabel *label = legendLabel(item);
        if (!label)
            continue;
        if (m_checkedLabels.size() < m_visibleItemsCount && !m_checkedLabels.contains(label)) {
            m_checkedLabels.append(label);
            label->setChecked(true);
        }
        // Labels created since the last setFont get the current font here.
        label->setFont(font());
    }
    if (m_checkedLabels.size() >= m_visibleItemsCount)
        setLegendItemsEnable(false);
}

void ChartPane::legendCheckedHandler(const QVariant &itemInfo, bool on, int)
{
    QwtPlotItem *item = infoToItem(itemInfo);
    if (!item)
        return;
    if (QwtLegendLabel *label = legendLabel(item)) {
        if (on) {
            // The label joins the list before the others are disabled; otherwise it would be
            // disabled too and could not be unchecked. With a limit of 4, checking the fourth
            // entry locks the unchecked ones.
            m_checkedLabels.append(label);
            if (m_checkedLabels.size() >= m_visibleItemsCount)
                setLegendItemsEnable(false);
        } else {
            // Going from four checked entries to three falls below a limit of 4, so the locked
            // entries open again.
            m_checkedLabels.removeAll(label);
            if (m_checkedLabels.size() < m_visibleItemsCount)
                setLegendItemsEnable(true);
        }
    }
    // The curve follows the click even when no label was found for it; the bookkeeping above
    // concerns the labels alone.
    item->setVisible(on);
    replot();
}

void ChartPane::setLegendItemsEnable(bool enable)
{
    for (QwtPlotItem *item : itemList(QwtPlotItem::Rtti_PlotCurve)) {
        QwtLegendLabel *label = legendLabel(item);
        if (!label)
            continue;
        if (enable) {
            label->setEnabled(true);
            label->setStyleSheet(QString::fromLatin1(enabledLabelStyle));
        } else if (!m_checkedLabels.contains(label)) {
            // Checked labels are spared, since unchecking one of them is how a user makes room for
            // another.
            label->setEnabled(false);
            label->setStyleSheet(QString::fromLatin1(disabledLabelStyle));
        }
    }
}

// QwtPlot installs itself as event filter on its canvas, so canvas events arrive here before the
// canvas handles them.
bool ChartPane::eventFilter(QObject *object, QEvent *event)
{
    // d can be null already while the destructor is dropping the private data; such events go
    // straight to the base class.
    if (!d || object != canvas())
        return QwtPlot::eventFilter(object, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        Qt::MouseButton button = Qt::NoButton;
        // The button is asked for each time, because callers can reach the panner through panner()
        // and change it.
        d->panner->getMouseButton(button);
        if (static_cast<QMouseEvent *>(event)->button() == button && d->panner->isEnabled())
            drawPix();
        break;
    }
    case QEvent::Resize: {
        // The base filter is called by hand, because this case returns true itself and never
        // reaches the call after the switch.
        QwtPlot::eventFilter(object, event);
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        d->panner->resize(size);
        d->panner->setOffsets(size.width(), size.height());
        // A drag in progress needs a picture that fits the new canvas size.
        if (d->panner->isActive())
            drawPix();
        const bool legendAtRight = d->legendVisible && d->legend && d->legendPosition == RightLegend;
        // A hidden legend, or one that is not at the right, is reported as 0 by 0.
        emit legendSizeChanged(legendAtRight ? d->legend->size() : QSize(0, 0));
        return true;
    }
    default:
        break;
    }
    return QwtPlot::eventFilter(object, event);
}

void ChartPane::drawPix()
{
    const QWidget *cv = canvas();
    // These are copies. The widened intervals go into d->xMap and d->yMap, so the plot's axes stay
    // as they are.
    const QwtScaleMap xCanvasMap = canvasMap(xBottom);
    const QwtScaleMap yCanvasMap = canvasMap(yLeft);

    const int width = cv->width();
    const int height = cv->height();
    const int pictureWidth = pictureScale * width;
    const int pictureHeight = pictureScale * height;
    // One canvas size is the margin the picture has on each side: a canvas of 400 by 300 gets a
    // picture of 1200 by 900, with 400 columns and 300 rows around the middle part.
    d->panner->setOffsets(width, height);

    QPixmap picture(pictureWidth, pictureHeight);
    picture.fill(d->backgroundColor);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The picture keeps the canvas resolution, so the visible interval lands in its middle.
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    // If the map covers 400 pixels and shows 0 to 10, x1 is -10 and x2 is 20 over 1200 pixels,
    // which puts 0 at pixel 400, the left edge of the middle part.
    widenedInterval(xCanvasMap, pictureWidth, x1, x2);
    widenedInterval(yCanvasMap, pictureHeight, y1, y2);
    // The scale engine returns a new copy at each call and the map takes ownership of it, so each
    // map needs its own.
    d->xMap.setTransformation(axisScaleEngine(xBottom)->transformation());
    d->xMap.setScaleInterval(x1, x2);
    d->xMap.setPaintInterval(0, pictureWidth);
    d->yMap.setTransformation(axisScaleEngine(yLeft)->transformation());
    d->yMap.setScaleInterval(y1, y2);
    // The interval is reversed because pixel rows count downwards: y1 belongs to the bottom row
    // and y2 to row 0.
    d->yMap.setPaintInterval(pictureHeight, 0);

    const QRectF rect(QPointF(0, 0), QPointF(pictureWidth, pictureHeight));
    // In Qwt the range 0 to -1 means the whole series, so samples outside the visible interval
    // reach the picture's margins.
    for (QwtPlotCurve *curve : qAsConst(d->curves)) {
        if (curve && curve->isVisible())
            curve->drawSeries(&painter, d->xMap, d->yMap, rect, 0, -1);
    }

    // With the limit set by drawGrid this allows 5 * 3 + 2 = 17 major steps. A step size set on
    // the axis is passed along; at 0 the engine works one out.
    const QwtScaleDiv yDiv = axisScaleEngine(yLeft)->divideScale(
        y1, y2, axisMaxMajor(yLeft) * pictureScale + 2, axisMaxMinor(yLeft), axisStepSize(yLeft));
    const QwtScaleDiv xDiv = axisScaleEngine(xBottom)->divideScale(
        x1, x2, axisMaxMajor(xBottom) * pictureScale + 2, axisMaxMinor(xBottom), axisStepSize(xBottom));
    // This is the plot's own grid: it holds the picture's divisions until a replot gives it those
    // of the axes again.
    d->grid->setXDiv(xDiv);
    d->grid->setYDiv(yDiv);

    // Grid lines run straight along rows and columns, where antialiasing could only blur them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    d->grid->draw(&painter, d->xMap, d->yMap, rect);
    // Painting has to end before the pixmap is handed on.
    painter.end();

    d->panner->setPixmap(picture);
}
