#include "plots/annotatedplot.h"
#include "plots/axistopbox.h"
#include "plots/curveseriesview.h"

#include "plots/measurementstable.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotmarkersymbol.h"
#include "plots/plotsettings.h"
#include "plots/readablecolor.h"
#include "plots/scaledraw.h"
#include "plots/signaturegrid.h"
#include "plots/simpleplotpicker.h"
#include "plots/simplescaleengine.h"

#include "base/applicationoptions.h"
#include "base/curvepalette.h"
#include "base/iconprovider.h"
#include "base/iplotdata.h"
#include "chartpane.h"
#include "columnreducedcurve.h"
#include "controls/doublespinbox.h"
#include "controls/doublespinboxsetting.h"
#include "controls/editorrefresh.h"
#include "controls/settingedits.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "mathHelpers.h"
#include "measureCore.h"
#include "plotpanner.h"
#include "plots/plotdoublespinbox.h"
#include "plots/plotmodelinterface.h"
#include "plots/recordprogressmark.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The options' colour theme value of the light theme.
constexpr int lightThemeValue = 1;

// The plots' palette is the one the instrument model takes its channel colours from.
[[maybe_unused]] const bool paletteInstalled =
    (curvePalette::install({&AnnotatedPlot::numDefaultColors, &AnnotatedPlot::defaultCurveColor,
                            &AnnotatedPlot::setDefaultColor}),
     true);

// The level axis steps in 1-2-5 multiples, as an operator reads levels.
SimpleScaleEngine *levelScaleEngine()
{
    auto *engine = new SimpleScaleEngine();
    engine->setReadableSteps(true);
    return engine;
}

// The width of an axis editor: room for any value the axes show, without arrows.
int axisBoxWidth(const QWidget *box)
{
    return QFontMetrics(box->font()).horizontalAdvance(" -123456.789e+15 ");
}

// The value with that many significant digits.
double roundedToDigits(double value, int digits)
{
    return QString::asprintf("%.*e", digits - 1, value).toDouble();
}

// The y bounds keep three significant digits.
constexpr int boundDigits = 3;

// The bound a y box stands for. The box rounds to the decimals it shows, so a tiny bound (a
// noise floor in watts) reads as zero; the exact one is kept while the box still shows it.
// The decimals count in the prefixed unit the box shows (mW), its values are in the base unit.
double exactBound(const DoubleSpinBox *box)
{
    const double shown = box->value();
    const double exact = box->fixedValue();
    const double halfDigit = 0.5 * std::pow(10.0, 3 * box->factorOrder() - box->shownDecimals(exact));
    return std::fabs(shown - exact) <= halfDigit ? exact : shown;
}

// Slows the y axis drag zoom down for small ranges.
double getSlowDownK(double range)
{
    return std::log10(std::sqrt(range) + 7.0);
}

constexpr int activeCurveZ = 40;
constexpr int inactiveCurveZ = 10;
constexpr int markerZ = 100;
constexpr double nearestPointTolerance = 600.0;
constexpr double wheelDivisor = 40.0;
constexpr double wheelModifierStep = 20.0;

} // namespace

bool AnnotatedPlot::Markers::isVisible() const
{
    return main && main->isVisible();
}

AnnotatedPlot::AnnotatedPlot(QWidget *parent) : QWidget(parent)
{
    buildPlot();
    m_measurementsTable = new MeasurementsTable(m_plot);
    buildLayouts();
}

AnnotatedPlot::~AnnotatedPlot()
{
    unregisterSignatureEditors();
    // The table joins the plot, which then deletes it, only when first drawn.
    if (!m_measurementsTable->plot())
        delete m_measurementsTable;
}

AnnotatedPlot::PlotSettings &AnnotatedPlot::settings()
{
    static PlotSettings instance;
    return instance;
}

QColor AnnotatedPlot::defaultCurveColor(unsigned n)
{
    // The stored defaults suit the dark theme's black plots; on the light theme's white
    // ones a pale default turns deep enough to be seen.
    return readableCurveColor(settings().getCurveColor(n));
}

QColor AnnotatedPlot::readableCurveColor(const QColor &colour)
{
    if (!colour.isValid())
        return colour;
    const bool light = load_from_cache().color_theme == lightThemeValue;
    return readableColor::on(colour, light ? Qt::white : Qt::black);
}

int AnnotatedPlot::numDefaultColors()
{
    settings();
    return PlotSettings::colorCount;
}

void AnnotatedPlot::setDefaultColor(int n, const QColor &color)
{
    settings().setColorCurve(n, color);
}

void AnnotatedPlot::buildPlot()
{
    m_plot = new ChartPane(this);
    // A change of view (an axis, a curve's pen or place, a marker moved or shown) redraws by
    // itself: the page's ticks draw only new results.
    m_plot->setAutoReplot(true);
    m_plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_plot->installEventFilter(this);
    if (auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas()))
        canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, true);

    m_plot->setAxisScaleDraw(QwtPlot::yLeft, new ScaleDraw());
    installAxisMouseEventsFilter(QwtPlot::yLeft);

    connect(m_plot->panner(), &PlotPanner::plotMoveStarted, this, &AnnotatedPlot::onPlotPannerMoveStarted);
    connect(m_plot->panner(), &PlotPanner::plotAxisMoved, this, &AnnotatedPlot::onPlotAxisMoved);

    m_unitLabel = new QLabel(tr("dBm"), this);
    m_unitLabel->setContentsMargins(4, 0, 0, 0);

    m_yMinBox = new DoubleSpinBox(this);
    m_yMinBox->setObjectName("AnnotatedPlot_yAxisMinDoubleSpinBox");
    m_yMinBox->setDecimals(2);
    m_yMinBox->setAlignment(Qt::AlignRight);
    m_yMaxBox = new AxisTopBox(this);
    m_yMaxBox->setObjectName("AnnotatedPlot_yAxisMaxDoubleSpinBox");
    m_yMaxBox->setDecimals(2);
    const int boxWidth = axisBoxWidth(m_yMinBox);
    for (DoubleSpinBox *box : {m_yMinBox, static_cast<DoubleSpinBox *>(m_yMaxBox)}) {
        box->setMinimumWidth(boxWidth);
        box->setMaximumWidth(boxWidth);
        box->setRange(-1e20, 1e20);
        connect(box, &DoubleSpinBox::editingFinishedWithChanges, this,
                &AnnotatedPlot::onYAxisSpinBoxValueChanged);
    }

    m_plot->setAxisAutoScale(QwtPlot::yLeft, false);
    m_plot->setAxisAutoScale(QwtPlot::xBottom, false);
    m_plot->enableAxis(QwtPlot::xBottom, false);
    m_plot->setMinorXGridLineVisible(false);
    m_plot->setMinorYGridLineVisible(false);
    m_plot->setAxisScaleEngine(QwtPlot::xBottom, new SimpleScaleEngine());
    m_plot->setAxisScaleEngine(QwtPlot::yLeft, levelScaleEngine());
    if (QwtPlotGrid *grid = getGrid()) {
        const QColor color =
            IconProvider::instance()->isDark() ? QColor(255, 255, 255, 80) : QColor(0, 0, 0, 48);
        grid->setPen(color, 0.0, Qt::SolidLine);
    }

    m_picker = new SimplePlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                    QwtPicker::AlwaysOn, m_plot->canvas());
    switchMarkerPicker(false);
    m_progressMark = new RecordProgressMark(m_plot->canvas());

    // At once, with the new range: the engine's new span comes with its new run, whose first
    // trace may be taken at the next tick; a picture started later would throw that away.
    connect(this, &AnnotatedPlot::xaxisScaleChanged, this, &AnnotatedPlot::onXaxisScaleChanged);
}

void AnnotatedPlot::buildLayouts()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_topRow = new QHBoxLayout();
    m_topRow->setContentsMargins(0, 0, 0, 0);

    auto *yBox = new QVBoxLayout();
    yBox->setContentsMargins(0, 0, 0, 0);
    yBox->addStretch(1);
    auto *yRow = new QHBoxLayout();
    yRow->setContentsMargins(0, 0, 0, 0);
    yRow->addWidget(m_unitLabel);
    yRow->addWidget(m_yMinBox);
    auto *colon = new QLabel(":", this);
    colon->setAlignment(Qt::AlignCenter);
    yRow->addWidget(colon);
    yRow->addWidget(m_yMaxBox);
    yBox->addLayout(yRow);
    m_topRow->addLayout(yBox);
    m_topRow->addStretch(0);

    m_mainLayout->addLayout(m_topRow);
    m_mainLayout->addWidget(m_plot, 1);
}

// ---- model binding ----

void AnnotatedPlot::setModel(PlotModelInterface *model)
{
    m_model = model;
    if (!model)
        return;
    setYaxisScale(model->yLow(), model->yHigh());
    setAxisMinRange(QwtPlot::yLeft, model->minimumYRange());
    InstrumentModel *instrument = model->instrumentModel();
    m_instrumentModel = instrument;
    if (!instrument)
        return;
    settings().setConfigPath(instrument->pathInternalCalibrations());
    connect(instrument, &InstrumentModel::resetModel, this, &AnnotatedPlot::onResetModel,
            Qt::UniqueConnection);
    connect(instrument, &InstrumentModel::modelDeleted, this, &AnnotatedPlot::onDeleteInstrumentModel,
            Qt::UniqueConnection);
    connect(instrument, &InstrumentModel::activeChannelChanged, this, &AnnotatedPlot::onActiveChannelChanged,
            Qt::UniqueConnection);
}

PlotModelInterface *AnnotatedPlot::model() const
{
    return m_model;
}

void AnnotatedPlot::unregisterSignatureEditors()
{
    if (!m_instrumentModel)
        return;
    for (const LabeledWidget &cell : m_signatures) {
        if (auto *editor = dynamic_cast<ISettingWidget *>(cell.widget))
            m_instrumentModel->removeSettingWidget(editor);
    }
    if (auto *yMax = dynamic_cast<ISettingWidget *>(m_yMaxBox))
        m_instrumentModel->removeSettingWidget(yMax);
}

void AnnotatedPlot::onResetModel()
{
    unregisterSignatureEditors();
}

void AnnotatedPlot::onDeleteInstrumentModel()
{
    m_model = nullptr;
}

void AnnotatedPlot::onStart()
{
    if (!m_model)
        return;
    onRescale();
    setYaxisScale(m_model->yLow(), m_model->yHigh());
    resetData();
    m_model->onStart();
}

void AnnotatedPlot::onStop()
{
    // Nothing is measured any more: no result is on its way.
    m_progressMark->showProgress(false, -1);
}

void AnnotatedPlot::onUpdateModel() {}

void AnnotatedPlot::onUpdateControl()
{
    if (!m_model)
        return;
    emit updateControl(m_model->instrumentModel());
    if (m_model->updateControl())
        setYaxisScale(model()->yLow(), model()->yHigh());
    emit setYaxisType(settings().linearYScale ? 1 : 0);
}

// ---- curves and traces ----

int AnnotatedPlot::maxPlotTraceCount() const
{
    return m_maxPlotTraceCount;
}

void AnnotatedPlot::setMaxPlotTraceCount(int count)
{
    m_maxPlotTraceCount = count;
}

int AnnotatedPlot::availableTraceIndex() const
{
    for (int i = 0; i < maxPlotTraceCount(); ++i) {
        if (!data(i))
            return i;
    }
    return -1;
}

void AnnotatedPlot::addData(std::shared_ptr<IPlotData> data, int index, const QColor &color, bool active)
{
    // Drawn reduced to the canvas's pixel columns: a sweep's trace may hold a million points.
    auto *curve = new ColumnReducedCurve("channel");
    curve->setPen(color, 0.0, Qt::SolidLine);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine, true);
    curve->setVisible(true);
    curve->setZ(index + (active ? activeCurveZ : inactiveCurveZ));
    // The curve deletes its view; the series stays with the trace as well.
    curve->setData(new CurveSeriesView(std::move(data)));
    m_plot->addCurve(curve, index);
    emit plotDataChanged(index);
}

void AnnotatedPlot::addTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                                 const signalAnalyzer::SubscriptionOrder &order)
{
    if (!m_traceInfoWidget)
        return;
    m_traceInfoWidget->appendTraceInfo(PlotTraceInfoWidget::TraceInfo(index, info, color, order));
    m_traceInfoWidget->show();
}

bool AnnotatedPlot::updateTraceInfo(int index, const signalAnalyzer::ParameterInfo &info, const QColor &color,
                                    const signalAnalyzer::SubscriptionOrder &order)
{
    if (!m_traceInfoWidget)
        return true;
    return m_traceInfoWidget->updateTraceInfo(index,
                                              PlotTraceInfoWidget::TraceInfo(index, info, color, order));
}

bool AnnotatedPlot::removeData(int index)
{
    const bool removed = m_plot->removeCurve(index);
    if (removed && m_traceInfoWidget)
        m_traceInfoWidget->removeTraceInfo(index);
    return removed;
}

bool AnnotatedPlot::addTraceInfoWidget(IGridViewWidget *gridWidget, int previewRows, int previewColumns)
{
    if (m_traceInfoWidget) {
        Logger::instance().info("PlotTraceInfoWidget already exists", LOGGER_LOCATION);
        return false;
    }
    m_traceInfoWidget = new PlotTraceInfoWidget(previewRows, previewColumns, gridWidget, this);
    m_topRow->addWidget(m_traceInfoWidget, 1);
    return true;
}

bool AnnotatedPlot::updateData(int index, const QColor &color)
{
    return m_plot->updateCurveColor(index, color);
}

IPlotData *AnnotatedPlot::data(int index)
{
    QwtPlotCurve *curve = m_plot->curve(index);
    if (!curve)
        return nullptr;
    if (const auto *view = dynamic_cast<const CurveSeriesView *>(curve->data()))
        return view->series();
    return dynamic_cast<IPlotData *>(curve->data());
}

const IPlotData *AnnotatedPlot::data(int index) const
{
    return const_cast<AnnotatedPlot *>(this)->data(index);
}

int AnnotatedPlot::curveCount() const
{
    return m_plot->curveCount();
}

QList<int> AnnotatedPlot::curvesChannels() const
{
    return m_plot->curvesChannels();
}

PlotTraceInfoWidget *AnnotatedPlot::traceInfoWidget() const
{
    return m_traceInfoWidget;
}

QColor AnnotatedPlot::spareCurveColor() const
{
    // Only plots with a trace list hand out spare colours.
    if (!m_traceInfoWidget)
        return QColor();
    for (int i = 0; i < numDefaultColors(); ++i) {
        const QColor color = defaultCurveColor(static_cast<unsigned>(i));
        if (!m_traceInfoWidget->checkTraceColorExists(color))
            return color;
    }
    return QColor();
}

void AnnotatedPlot::onCurveColorUpdated(int curveIndex, QColor newColor)
{
    setCurveColor(curveIndex, newColor, false);
}

void AnnotatedPlot::setCurveColor(int index, const QColor &color, bool saveAsDefault)
{
    if (saveAsDefault)
        settings().setColorCurve(index, color);
    if (QwtPlotCurve *curve = m_plot->curve(index)) {
        QPen pen = curve->pen();
        pen.setColor(color);
        curve->setPen(pen);
    }
}

void AnnotatedPlot::onActiveChannelChanged()
{
    if (!m_model || !m_model->instrumentModel())
        return;
    InstrumentModel *instrument = m_model->instrumentModel();
    const int count = static_cast<int>(instrument->channelCount());
    const int active = instrument->activeChannel();
    for (int c = 1; c <= count; ++c) {
        if (QwtPlotCurve *curve = m_plot->curve(c))
            curve->setZ(c == active ? count + activeCurveZ : c + inactiveCurveZ);
    }
}

void AnnotatedPlot::resetData()
{
    if (!m_model)
        return;
    for (int index : m_plot->curvesChannels()) {
        IPlotData *curveData = data(index);
        if (!curveData) {
            Logger::instance().critical(QString("IPlotData is empty for chan %1").arg(index),
                                        LOGGER_LOCATION);
            continue;
        }
        if (m_model->nsamplesMax() != 0)
            curveData->reset();
        else
            curveData->alloc(0);
        m_plot->curve(index)->itemChanged();
    }
    m_model->onStart();
    replot();
}

void AnnotatedPlot::replot()
{
    m_plot->replot();
}

void AnnotatedPlot::showResultWait()
{
    const bool overdue = m_model && m_model->resultOverdue();
    m_progressMark->showProgress(overdue, m_model ? m_model->recordProgress() : -1);
}

ChartPane *AnnotatedPlot::plotWidget() const
{
    return m_plot;
}

QObject *AnnotatedPlot::plotObject()
{
    return this;
}

void AnnotatedPlot::setChannelCurveColor(int channel, const QColor &color)
{
    if (QwtPlotCurve *curve = m_plot->curve(channel))
        curve->setPen(color, 0, Qt::SolidLine);
}

const ISerializable *AnnotatedPlot::storedTraceList() const
{
    return m_traceInfoWidget;
}

SimplePlotPicker *AnnotatedPlot::picker() const
{
    return m_picker;
}

QwtPlotGrid *AnnotatedPlot::getGrid() const
{
    for (QwtPlotItem *item : m_plot->itemList(QwtPlotItem::Rtti_PlotGrid))
        return static_cast<QwtPlotGrid *>(item);
    return nullptr;
}

DoubleSpinBoxSetting *AnnotatedPlot::yAxisMaxDoubleSpinBox() const
{
    return m_yMaxBox;
}

AxisTopBox *AnnotatedPlot::yAxisTopBox() const
{
    return m_yMaxBox;
}

DoubleSpinBox *AnnotatedPlot::yAxisMinDoubleSpinBox() const
{
    return m_yMinBox;
}

MeasurementsTable *AnnotatedPlot::measurementsTable() const
{
    return m_measurementsTable;
}

QString AnnotatedPlot::unitLabelText() const
{
    return m_unitLabel->text();
}

// ---- axes ----

void AnnotatedPlot::axisScale(int axis, double &lo, double &hi) const
{
    const QwtScaleDiv &div = m_plot->axisScaleDiv(axis);
    lo = div.lowerBound();
    hi = div.upperBound();
}

int AnnotatedPlot::Xdivisions() const
{
    return m_xDivisions;
}

int AnnotatedPlot::Ydivisions() const
{
    return m_yDivisions;
}

bool AnnotatedPlot::setAxisScale(int axis, double lo, double hi)
{
    double curLo = 0.0;
    double curHi = 0.0;
    axisScale(axis, curLo, curHi);
    if (signalAnalyzer::isEqualFloating(lo, curLo) && signalAnalyzer::isEqualFloating(hi, curHi))
        return false;
    if (lo >= hi)
        return false;
    setAxisScaleForce(axis, lo, hi, false);
    return true;
}

void AnnotatedPlot::setAxisScaleForce(int axis, double lo, double hi, bool redivide)
{
    const int divisions = axis == QwtPlot::xBottom ? m_xDivisions : m_yDivisions;
    QwtScaleEngine *engine = m_plot->axisScaleEngine(axis);
    if (redivide && engine)
        m_plot->axisWidget(axis)->setScaleDiv(engine->divideScale(lo, hi, divisions + 1, 0, 0.0));
    const bool simple = dynamic_cast<SimpleScaleEngine *>(engine) != nullptr;
    m_plot->setAxisScale(axis, lo, hi, simple ? (hi - lo) / divisions : 0.0);
    m_plot->updateAxes();
}

bool AnnotatedPlot::setXaxisScale(double lo, double hi)
{
    if (!setAxisScale(QwtPlot::xBottom, lo, hi))
        return false;
    if (m_model && m_model->instrumentModel() && !m_model->instrumentModel()->isStartedCycle())
        replot();
    emit xaxisScaleChanged(lo, hi);
    return true;
}

bool AnnotatedPlot::setYaxisScale(double lo, double hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    lo = roundedToDigits(lo, boundDigits);
    // A top that is a level setting stays the level the engine keeps, in every unit: +20 dBm
    // is 2.2360680 V, and 2.24 V would be beyond the reference level's range.
    if (!m_topIsLevel)
        hi = roundedToDigits(hi, boundDigits);
    if (m_model) {
        // The model takes each bound only against the other: when the new range lies
        // wholly above the old top, the top must move first or the low is refused.
        if (lo >= m_model->yHigh()) {
            m_model->setYhigh(hi);
            m_model->setYlow(lo);
        } else {
            m_model->setYlow(lo);
            m_model->setYhigh(hi);
        }
    }
    // The prefix first: the axis labels its new ticks with it.
    const bool newPrefix = followLevelPrefix(lo, hi);
    if (!setAxisScale(QwtPlot::yLeft, lo, hi) && !newPrefix)
        return false;
    m_yMinBox->fixValue(lo);
    m_yMaxBox->fixValue(hi);
    return true;
}

// A level axis reads in the prefix of its range, as the level's other readings do: a top
// moved from 100 mV to 2.236 V reads 2.236 in V, not 2236.07 in mV.
bool AnnotatedPlot::followLevelPrefix(double lo, double hi)
{
    const UnitScale scale(m_yUnitBase, 3);
    if (scale.unitType() != UnitVolts && scale.unitType() != UnitWatts)
        return false;
    int order = 0;
    QString unit;
    scale.valueUnit(std::max(std::fabs(lo), std::fabs(hi)), unit, order);
    if (order == 3 * m_yMaxBox->factorOrder())
        return false;
    setYunit(m_yUnitBase, order);
    m_plot->axisWidget(QwtPlot::yLeft)->update();
    return true;
}

void AnnotatedPlot::onYAxisSpinBoxValueChanged(double value)
{
    // The box typed into holds the value typed, however far below the digits it shows (a
    // level in pW under a top in mW); the other the bound it stands for.
    auto *typed = qobject_cast<DoubleSpinBox *>(sender());
    const double lo = typed == m_yMinBox ? value : exactBound(m_yMinBox);
    const double hi = typed == m_yMaxBox ? value : exactBound(m_yMaxBox);
    // A bound typed past the other one is refused and told, never taken as the other end of
    // the range: the operator who typed a top would find it become the bottom, and a bottom
    // at or above a top that is a level setting would become a top the engine never takes.
    if (typed && lo >= hi) {
        refuseCrossedBound(typed);
        return;
    }
    setYaxisScale(lo, hi);
    replot();
    if (typed == m_yMaxBox)
        emit axisTopTyped();
}

void AnnotatedPlot::refuseCrossedBound(DoubleSpinBox *typed)
{
    // A box without a unit of its own (a scale the boxes do not know) reads in the label's.
    const QString unit = unitLabelText();
    const auto withUnit = [&unit](const DoubleSpinBox *box) {
        return box->hasUnit() ? box->text().trimmed()
                              : QStringLiteral("%1 %2").arg(box->text().trimmed(), unit);
    };
    const QString entry = withUnit(typed);
    double low = 0.0;
    double high = 0.0;
    axisScale(QwtPlot::yLeft, low, high);
    const bool top = typed == m_yMaxBox;
    typed->fixValue(top ? high : low);
    const QString message = top ? tr("\"%1\" is not above the axis bottom, %2; the top stays %3")
                                      .arg(entry, withUnit(m_yMinBox), withUnit(m_yMaxBox))
                                : tr("\"%1\" is not below the axis top, %2; the bottom stays %3")
                                      .arg(entry, withUnit(m_yMaxBox), withUnit(m_yMinBox));
    QToolTip::showText(typed->mapToGlobal(QPoint(0, typed->height())), message, typed);
}

void AnnotatedPlot::onRescale()
{
    if (m_model)
        setXaxisScale(m_model->xLow(), m_model->xHigh());
}

void AnnotatedPlot::onXlowChanged(double val)
{
    if (!m_model)
        return;
    // The next picture starts where its first block does (a spectrum's at the bin at or below
    // the span's start), never at the axis's low end.
    if (setXaxisScale(val, m_model->xHigh()))
        m_model->resetData();
}

void AnnotatedPlot::onXhighChanged(double val)
{
    if (!m_model)
        return;
    if (setXaxisScale(m_model->xLow(), val))
        m_model->resetData();
}

void AnnotatedPlot::onXaxisScaleChanged(double, double)
{
    if (m_model && m_model->instrumentModel() && m_model->instrumentModel()->isStarted())
        resetData();
}

void AnnotatedPlot::onSetYstep(double step)
{
    if (!m_model)
        return;
    double lo = 0.0;
    double top = 0.0;
    axisScale(QwtPlot::yLeft, lo, top);
    setYaxisScale(top - m_yDivisions * step, top);
    m_model->setYrange(m_yDivisions * step);
}

void AnnotatedPlot::onSetYaxisType(int isLinear)
{
    const bool powerUnitDbm = load_from_cache().power_unit == 0;
    const bool logarithmic = !powerUnitDbm && isLinear == 0;
    const bool simpleNow =
        dynamic_cast<SimpleScaleEngine *>(m_plot->axisScaleEngine(QwtPlot::yLeft)) != nullptr;
    if (simpleNow != logarithmic)
        return;
    if (logarithmic) {
        m_plot->setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine(10));
        // A log axis cannot start at zero: it starts at the engine's noise floor (the
        // model's default bottom) and keeps the top.
        const double floor =
            m_model ? (m_model->yLow() > 0.0 ? m_model->yLow() : m_model->defaultYLow()) : 0.0;
        if (m_model && floor > 0.0 && m_model->yHigh() > floor)
            setYaxisScale(floor, m_model->yHigh());
        else
            setYaxisScale(1e-9, 1.0);
    } else {
        m_plot->setAxisScaleEngine(QwtPlot::yLeft, levelScaleEngine());
    }
    settings().linearYScale = !logarithmic;
    m_plot->updateAxes();
}

double AnnotatedPlot::xRange() const
{
    return m_model ? m_model->xHigh() - m_model->xLow() : defaultXRange;
}

// ---- units ----

void AnnotatedPlot::onYunitChanged(QString unitBase, int order)
{
    setYunit(unitBase, order);
    // Whether a log axis is offered depends on the unit: decibels always take a linear one.
    onSetYaxisType(settings().linearYScale ? 1 : 0);
    emit setYaxisType(settings().linearYScale ? 1 : 0);
    if (m_model)
        setAxisScaleForce(QwtPlot::yLeft, model()->yLow(), model()->yHigh(), true);
    setUnitScale(1, UnitScale(unitBase, 3));
    // The boxes only show the new bounds: written back, their rounding would move them.
    if (m_model) {
        m_yMinBox->fixValue(model()->yLow());
        m_yMaxBox->fixValue(model()->yHigh());
    }
}

void AnnotatedPlot::setYunit(const QString &unitBase, int order)
{
    m_yUnitBase = unitBase;
    // A unit the boxes do not know (degrees, none) leaves them plain numbers, not another
    // unit's suffix.
    for (DoubleSpinBox *box : {m_yMinBox, static_cast<DoubleSpinBox *>(m_yMaxBox)}) {
        if (!box->setUnitType(unitBase))
            box->setUnitType(UnitNone);
    }
    m_yMinBox->fixFactorOrder(order);
    int m = 3 * m_yMinBox->factorOrder();
    m_yMaxBox->fixFactorOrder(m);
    const int maxOrder = 3 * m_yMaxBox->factorOrder();
    if (maxOrder != m) {
        m_yMinBox->fixFactorOrder(maxOrder);
        m = maxOrder;
    }
    m_unitLabel->setText(UnitScale(unitBase, 3).orderUnit(m));
    m_picker->setUnitScaleY(UnitScale(unitBase, 3));
    if (auto *draw = dynamic_cast<ScaleDraw *>(m_plot->axisScaleDraw(QwtPlot::yLeft)))
        draw->setFactor(UnitScale::factor(m));
}

void AnnotatedPlot::onXunitChanged(QString unit)
{
    setUnitScale(0, UnitScale(unit, 3));
}

void AnnotatedPlot::setUnitScale(int index, const UnitScale &scale)
{
    m_measurementsTable->setUnitScale(index, scale);
}

// ---- signatures ----

void AnnotatedPlot::appendSignaturesRows(int n)
{
    for (int i = 0; i < n * m_signatureColumns; ++i)
        m_signatures.push_back(LabeledWidget());
}

AnnotatedPlot::LabeledWidget &AnnotatedPlot::addSignatureWidget(int row, int column, const QString &label,
                                                                QWidget *widget)
{
    const int rows = static_cast<int>(m_signatures.size()) / m_signatureColumns;
    if (row >= rows)
        appendSignaturesRows(row + 1 - rows);
    LabeledWidget &cell = m_signatures[static_cast<size_t>(row * m_signatureColumns + column)];
    cell.label = label;
    cell.widget = widget;
    return cell;
}

void AnnotatedPlot::addSignature(int row, int column, const QString &label, PlotDoubleSpinBox *box)
{
    addSignatureWidget(row, column, label, box);
    connect(box, &DoubleSpinBox::editingFinishedWithChanges, box,
            [box](double value) { box->setState(signalAnalyzer::SettingState(value)); });
}

void AnnotatedPlot::distributeSignatures()
{
    auto *grid = new SignatureGrid(this);
    for (size_t i = 0; i < m_signatures.size(); ++i) {
        const LabeledWidget &cell = m_signatures[i];
        if (!cell.widget)
            continue;
        grid->addCell(static_cast<int>(i) / m_signatureColumns, static_cast<int>(i) % m_signatureColumns,
                      cell.label, cell.widget);
        // Its width follows its font, which the theme sets only when it is polished.
        cell.widget->installEventFilter(this);
        fitSignatureWidth(cell.widget);
    }
    m_mainLayout->addWidget(grid);
}

// An axis editor may narrow down to what a long value of it needs ("-123.456 MHz"), not to
// the text of its whole range, so that a plot with three of them in a row can share a page
// with its markers table. The few pixels beyond the frames are the editor's inner margins.
void AnnotatedPlot::fitSignatureWidth(QWidget *widget)
{
    if (!qobject_cast<DoubleSpinBox *>(widget))
        return;
    const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    const int text = widget->fontMetrics().horizontalAdvance(QStringLiteral("-123.456 MHz"));
    widget->setMinimumWidth(text + 2 * frame + 8);
}

void AnnotatedPlot::createXlabel(PlotDoubleSpinBox *&box, const QString &settingName)
{
    if (!box || !m_model || !m_model->instrumentModel())
        return;
    InstrumentModel *instrument = m_model->instrumentModel();
    instrument->addSettingWidget(settingName, box);
    // Replaced at every binding, so that an edit reaches the model once however many
    // configurations have bound this label again.
    connectSettingEdits<double>(box, &DoubleSpinBox::editingFinishedWithChanges, instrument);
    connectEditorRefresh(this, &AnnotatedPlot::updateControl, box);
}

// ---- markers ----

int AnnotatedPlot::markersCount() const
{
    int count = 0;
    for (const Markers &pair : m_markers) {
        if (pair.isVisible())
            ++count;
    }
    return count;
}

int AnnotatedPlot::markerPairCount() const
{
    return static_cast<int>(m_markers.size());
}

const AnnotatedPlot::Markers &AnnotatedPlot::markerPair(int index) const
{
    return m_markers.at(static_cast<size_t>(index));
}

int AnnotatedPlot::tableMarker(int row) const
{
    return (row == 0 || row == 1) ? m_tableMarkers[row] : -1;
}

int AnnotatedPlot::encodeIndex(int &code) const
{
    const int index = code / 2;
    if (index >= 0 && index < markerPairCount()) {
        code -= 2 * index;
        return index;
    }
    return -1;
}

void AnnotatedPlot::onAddMarker()
{
    addMarker();
    setMarkerCount(m_markerCount + 1);
}

void AnnotatedPlot::addMarker()
{
    const int n = markerPairCount();
    const QColor textColor = m_plot->canvas()->palette().color(QPalette::WindowText);
    auto makeMarker = [&](PlotMarkerSymbol::MarkerType type, bool visible) {
        auto *marker = new QwtPlotMarker(QString());
        marker->setLineStyle(QwtPlotMarker::Cross);
        marker->setLinePen(QColor(Qt::transparent), 0.0, Qt::SolidLine);
        marker->setLabelAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QwtText label(QString("%1").arg(n + 1));
        label.setColor(textColor);
        marker->setLabel(label);
        marker->setSymbol(new PlotMarkerSymbol(type));
        marker->setZ(n + markerZ);
        marker->attach(m_plot);
        marker->setVisible(visible);
        return marker;
    };
    Markers pair;
    pair.main = makeMarker(PlotMarkerSymbol::Peak, true);
    pair.delta = makeMarker(PlotMarkerSymbol::Fixed, false);
    m_markers.push_back(pair);
}

void AnnotatedPlot::onShowMarker(int index, QPointF pt)
{
    int kind = index;
    const int marker = encodeIndex(kind);
    if (marker < 0)
        return;
    Markers &pair = m_markers[static_cast<size_t>(marker)];
    if (kind == 0) {
        pair.main->setValue(pt);
        if (!pair.main->isVisible()) {
            pair.main->setVisible(true);
            setMarkerCount(m_markerCount + 1);
            pairTableMarkers();
        }
        setMeasurementsTable(marker, pt, false);
    } else if (kind == 1) {
        pair.delta->setValue(pt);
        pair.delta->setVisible(true);
        setMeasurementsTable(marker, pair.main->value() - pt, true);
    }
    // The markers' model shows every marker on each tick: one that stays where it was
    // draws nothing (a marker moved or shown redraws the plot by itself).
}

void AnnotatedPlot::onHideMarker(int index)
{
    int kind = index;
    const int marker = encodeIndex(kind);
    if (marker < 0)
        return;
    Markers &pair = m_markers[static_cast<size_t>(marker)];
    if (kind == 0) {
        // Only a marker that was shown lowers the count, so the count keeps matching
        // the markers on screen (and with it the picker and panner switch).
        if (pair.main->isVisible()) {
            pair.main->setVisible(false);
            setMarkerCount(m_markerCount - 1);
            pairTableMarkers();
        }
    } else if (kind == 1) {
        pair.delta->setVisible(false);
    }
}

void AnnotatedPlot::onHideAllMarkers()
{
    for (Markers &pair : m_markers) {
        pair.main->setVisible(false);
        pair.delta->setVisible(false);
    }
    m_measurementsTable->hide();
    setMarkerCount(0);
    replot();
}

void AnnotatedPlot::onClearlMarkers()
{
    for (Markers &pair : m_markers) {
        pair.main->detach();
        delete pair.main;
        pair.delta->detach();
        delete pair.delta;
    }
    m_markers.clear();
    m_movingMarker = -1;
    m_activeMarker = -1;
    m_measurementsTable->hide();
    setMarkerCount(0);
    replot();
}

void AnnotatedPlot::onSetActiveMarker(int index)
{
    if (index < 0 || index >= markerPairCount())
        return;
    m_activeMarker = index;
    pairTableMarkers();
}

// The corner reads the active marker and its nearest shown neighbour, the next one first. Paired
// again whenever a marker comes onto the plot or leaves it.
void AnnotatedPlot::pairTableMarkers()
{
    const int index = m_activeMarker;
    if (index < 0 || index >= markerPairCount())
        return;
    m_tableMarkers[0] = index;
    m_tableMarkers[1] = -1;
    for (int j = index + 1; j < markerPairCount() && m_tableMarkers[1] < 0; ++j) {
        if (m_markers[static_cast<size_t>(j)].isVisible())
            m_tableMarkers[1] = j;
    }
    for (int j = index - 1; j >= 0 && m_tableMarkers[1] < 0; --j) {
        if (m_markers[static_cast<size_t>(j)].isVisible()) {
            m_tableMarkers[0] = j;
            m_tableMarkers[1] = index;
        }
    }
    blankUnreadRows();
}

// A row whose marker is off the plot, or that no marker reads into, shows nothing: neither the
// last reading of a marker that now reads none, nor another marker's before the pairing.
void AnnotatedPlot::blankUnreadRows()
{
    if (m_markerCount <= 0)
        return;
    const int rows = std::min(m_measurementsTable->rowCount(), 2);
    for (int row = 0; row < rows; ++row) {
        const int marker = m_tableMarkers[row];
        if (marker < 0 || !m_markers[static_cast<size_t>(marker)].main->isVisible())
            m_measurementsTable->clearRow(row);
    }
}

void AnnotatedPlot::setMarkerCount(int n)
{
    const int previous = m_markerCount;
    if (previous > 0 && n <= 0)
        switchMarkerPicker(false);
    else if (previous <= 0 && n > 0)
        switchMarkerPicker(true);
    m_markerCount = n;
    const int rows = qBound(0, n, 2);
    if (rows == 0) {
        m_measurementsTable->hide();
    } else {
        m_measurementsTable->setRowCount(rows);
        m_measurementsTable->show();
    }
}

void AnnotatedPlot::switchMarkerPicker(bool on)
{
    if (on) {
        connect(m_picker, &QwtPlotPicker::moved, this, &AnnotatedPlot::onPickerMoved, Qt::UniqueConnection);
        connect(m_picker, qOverload<const QPointF &>(&QwtPlotPicker::selected), this,
                &AnnotatedPlot::onPickerSelected, Qt::UniqueConnection);
    } else {
        disconnect(m_picker, &QwtPlotPicker::moved, this, &AnnotatedPlot::onPickerMoved);
        disconnect(m_picker, qOverload<const QPointF &>(&QwtPlotPicker::selected), this,
                   &AnnotatedPlot::onPickerSelected);
    }
    m_plot->panner()->setEnabled(!on);
    m_markerPickerOn = on;
}

void AnnotatedPlot::onPickerMoved(QPointF pt)
{
    if (m_movingMarker < 0) {
        m_movingMarker = getNearestMarker(pt);
        if (m_movingMarker >= 0)
            emit markerMoved(m_movingMarker);
        return;
    }
    QwtPlotMarker *marker = m_markers[static_cast<size_t>(m_movingMarker)].main;
    marker->setValue(pt);
    marker->itemChanged();
    replot();
}

void AnnotatedPlot::onPickerSelected(QPointF pt)
{
    if (m_movingMarker >= 0 && m_movingMarker < markerPairCount()) {
        int channel =
            (m_model && m_model->instrumentModel()) ? m_model->instrumentModel()->activeChannel() : -1;
        const QPointF p = getNearestPoint(pt, channel);
        emit markerPositionChanged(m_movingMarker, p, channel);
    }
    m_movingMarker = -1;
}

int AnnotatedPlot::getNearestMarker(const QPointF &pt) const
{
    const QwtScaleMap xMap = m_plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = m_plot->canvasMap(QwtPlot::yLeft);
    const double px = xMap.transform(pt.x());
    const double py = yMap.transform(pt.y());
    int best = -1;
    double bestDistance = DBL_MAX;
    for (int i = 0; i < markerPairCount(); ++i) {
        const Markers &pair = m_markers[static_cast<size_t>(i)];
        if (!pair.isVisible())
            continue;
        const double dx = xMap.transform(pair.main->xValue()) - px;
        const double dy = yMap.transform(pair.main->yValue()) - py;
        const double d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

QPointF AnnotatedPlot::getNearestPoint(const QPointF &pt, int &channel) const
{
    double best = DBL_MAX;
    QPointF result = pt;
    if (m_traceInfoWidget) {
        const double tolerance = xRange() / nearestPointTolerance;
        for (int i = 0; i < maxPlotTraceCount(); ++i) {
            const IPlotData *curveData = data(i);
            if (!curveData)
                continue;
            const QPointF p = curveData->precisePointValue(pt, tolerance);
            const double d = (p.x() - pt.x()) * (p.x() - pt.x()) + (p.y() - pt.y()) * (p.y() - pt.y());
            if (d < best) {
                result = p;
                channel = i;
                best = d;
            }
        }
        return result;
    }
    if (!m_model || !m_model->instrumentModel())
        return result;
    InstrumentModel *instrument = m_model->instrumentModel();
    const QList<int> enabled = instrument->enabledChannels();
    const int count = static_cast<int>(instrument->channelCount());
    for (int ch = 1; ch <= count; ++ch) {
        if (!enabled.contains(ch))
            continue;
        double dist = DBL_MAX;
        const QPointF q = getNearestPointForChannel(pt, ch, &dist);
        if (dist < best) {
            result = q;
            channel = ch;
            best = dist;
        }
    }
    return result;
}

QPointF AnnotatedPlot::getNearestPointForChannel(const QPointF &pt, int channel, double *dist) const
{
    QwtPlotCurve *curve = m_plot->curve(channel);
    if (!curve)
        return pt;
    return getNearestCurvePoint(pt, curve, dist);
}

QPointF AnnotatedPlot::getNearestCurvePoint(const QPointF &pt, QwtPlotCurve *curve, double *dist) const
{
    if (!curve)
        return pt;
    const QwtScaleMap xMap = m_plot->canvasMap(curve->xAxis());
    const QwtScaleMap yMap = m_plot->canvasMap(curve->yAxis());
    const QPoint pixel(static_cast<int>(xMap.transform(pt.x())), static_cast<int>(yMap.transform(pt.y())));
    const int index = curve->closestPoint(pixel, dist);
    if (index >= 0)
        return curve->sample(index);
    if (dist)
        *dist = DBL_MAX;
    return pt;
}

int AnnotatedPlot::measurementsTableRowOf(int markerIndex) const
{
    if (markerIndex == m_tableMarkers[1])
        return 1;
    if (markerIndex == m_tableMarkers[0])
        return 0;
    return -1;
}

void AnnotatedPlot::setMeasurementsTable(int markerIndex, const QPointF &pt, bool delta)
{
    const int row = measurementsTableRowOf(markerIndex);
    if (row < 0)
        return;
    if (delta)
        setMeasurementsTableDeltaRow(markerIndex, pt, row);
    else
        setMeasurementsTableRow(markerIndex, pt, row);
}

void AnnotatedPlot::setMeasurementsTableRow(int markerIndex, const QPointF &pt, int row)
{
    m_measurementsTable->setValue(QString("%1").arg(markerIndex + 1), pt, row);
}

void AnnotatedPlot::setMeasurementsTableDeltaRow(int markerIndex, const QPointF &pt, int row)
{
    m_measurementsTable->setDeltaValue(QString("%1 \u2206").arg(markerIndex + 1), pt, row);
}

// ---- zoom and pan ----

bool AnnotatedPlot::installAxisMouseEventsFilter(int axis)
{
    if (m_axisWidgets.contains(axis)) {
        Logger::instance().info(QString("AxisWidgets already contains widget for axis: %1").arg(axis),
                                LOGGER_LOCATION);
        return false;
    }
    QWidget *widget = m_plot->axisWidget(axis);
    if (!widget) {
        Logger::instance().warning(QString("No widget for axis: %1").arg(axis), LOGGER_LOCATION);
        return false;
    }
    widget->installEventFilter(this);
    m_axisWidgets.insert(axis, widget);
    return true;
}

bool AnnotatedPlot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitSignatureWidth(qobject_cast<QWidget *>(watched));
    const int axis = m_axisWidgets.key(qobject_cast<QWidget *>(watched), -1);
    if (axis >= 0) {
        QWidget *widget = m_axisWidgets.value(axis);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            onPlotAxisMousePressed(axis, static_cast<QMouseEvent *>(event)->localPos(), widget->height());
            break;
        case QEvent::MouseMove:
            onPlotAxisMouseMoved(axis, static_cast<QMouseEvent *>(event)->localPos(), widget->height());
            break;
        case QEvent::MouseButtonRelease:
            onPlotAxisMouseReleased(axis, static_cast<QMouseEvent *>(event)->localPos(), widget->height());
            break;
        case QEvent::MouseButtonDblClick:
            onPlotAxisDoubleClicked(axis, static_cast<QMouseEvent *>(event)->localPos());
            break;
        case QEvent::Enter:
            m_savedCursorShape = cursor().shape();
            setCursor(axis == QwtPlot::yLeft || axis == QwtPlot::yRight ? Qt::SizeVerCursor
                                                                        : Qt::SizeHorCursor);
            break;
        case QEvent::Leave:
            setCursor(static_cast<Qt::CursorShape>(m_savedCursorShape));
            break;
        default:
            break;
        }
    } else if (watched == m_plot) {
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // The modifiers travel with the event, so synthetic events carry them too.
            m_wheelModifiers = wheel->modifiers();
            if (wheel->angleDelta().y() > 0)
                onPlotScrolledUp();
            else if (wheel->angleDelta().y() < 0)
                onPlotScrolledDown();
            wheel->accept();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            onPlotDoubleClicked();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnnotatedPlot::requestWheelZoom(bool forward)
{
    double lo = 0.0;
    double hi = 0.0;
    axisScale(QwtPlot::xBottom, lo, hi);
    double divisor = wheelDivisor;
    if (m_wheelModifiers & Qt::ShiftModifier)
        divisor -= wheelModifierStep;
    if (m_wheelModifiers & Qt::ControlModifier)
        divisor += wheelModifierStep;
    const double step = (hi - lo) / divisor;
    if (forward)
        emit changeXaxisScale(lo + step, hi - step);
    else
        emit changeXaxisScale(lo - step, hi + step);
}

void AnnotatedPlot::onPlotScrolledUp()
{
    requestWheelZoom(true);
}

void AnnotatedPlot::onPlotScrolledDown()
{
    requestWheelZoom(false);
}

void AnnotatedPlot::onPlotDoubleClicked()
{
    double lo = 0.0;
    double hi = 0.0;
    axisScale(QwtPlot::xBottom, lo, hi);
    emit moveXpoint(mousePlotPositionX(), (lo + hi) / 2.0);
}

void AnnotatedPlot::onPlotPannerMoveStarted()
{
    m_panStartX = mousePlotPositionX();
}

void AnnotatedPlot::onPlotAxisMoved(int axis, double min, double max)
{
    if (axis == QwtPlot::yLeft)
        setYaxisScale(min, max);
    else if (axis == QwtPlot::xBottom)
        emit moveXpoint(m_panStartX, mousePlotPositionX());
}

double AnnotatedPlot::mousePlotPositionX() const
{
    return m_plot->invTransform(QwtPlot::xBottom, m_picker->trackerPosition().x());
}

void AnnotatedPlot::shiftXscale(double fromX, double toX, double xMin, double xMax)
{
    double lo = 0.0;
    double hi = 0.0;
    axisScale(QwtPlot::xBottom, lo, hi);
    double w = hi - lo;
    const double t = (toX - lo) / w;
    if (t < 0.0 || t > 1.0 || fromX < lo || fromX > hi)
        return;
    double newLo = fromX - t * w;
    if (m_model && m_model->instrumentModel() && m_model->instrumentModel()->isStartedCycle()) {
        if (xMin > newLo) {
            newLo = xMin;
            // A target at the very edge gives no width to keep: take the allowed range.
            w = t > 0.0 ? std::max(0.1 * w, (fromX - xMin) / t) : xMax - xMin;
        } else if (newLo + w > xMax) {
            if (t < 1.0) {
                w = std::max(0.1 * w, (xMax - fromX) / (1.0 - t));
                newLo = xMax - w;
            } else {
                newLo = xMin;
                w = xMax - xMin;
            }
        }
    }
    emit changeXaxisScale(newLo, newLo + w);
}

void AnnotatedPlot::setAxisMinRange(int axis, double minRange)
{
    if (axis < 0)
        return;
    while (m_axisMinRanges.size() <= axis)
        m_axisMinRanges.append(-1.0);
    m_axisMinRanges[axis] = minRange;
}

void AnnotatedPlot::onPlotAxisMousePressed(int axis, QPointF pt, int axisHeight)
{
    if (axis != QwtPlot::yLeft)
        return;
    axisScale(QwtPlot::yLeft, m_axisPressLow, m_axisPressHigh);
    m_axisPressPoint = pt;
    m_axisPixelsPerUnit = axisHeight / (m_axisPressHigh - m_axisPressLow);
    m_axisDragging = true;
}

void AnnotatedPlot::onPlotAxisMouseMoved(int axis, QPointF pt, int)
{
    if (axis == QwtPlot::yLeft && m_axisDragging)
        updateYAxisScale(axis, pt);
}

void AnnotatedPlot::onPlotAxisMouseReleased(int axis, QPointF pt, int)
{
    if (axis != QwtPlot::yLeft || !m_axisDragging)
        return;
    updateYAxisScale(axis, pt);
    m_axisDragging = false;
}

void AnnotatedPlot::onPlotAxisDoubleClicked(int axis, QPointF)
{
    if (axis != QwtPlot::yLeft)
        return;
    resetYaxisScale();
    m_axisDragging = false;
}

void AnnotatedPlot::resetYaxisScale()
{
    if (!m_model)
        return;
    m_model->resetYScale();
    setYaxisScale(m_model->yLow(), m_model->yHigh());
}

void AnnotatedPlot::updateYAxisScale(int axis, const QPointF &pt)
{
    const double range = m_axisPressHigh - m_axisPressLow;
    if (range < 0.0) {
        m_axisDragging = false;
        return;
    }
    const double minRange = axis < m_axisMinRanges.size() ? m_axisMinRanges[axis] : -1.0;
    const double k = std::fabs(getSlowDownK(range));
    const double d = (m_axisPressPoint.y() - pt.y()) / m_axisPixelsPerUnit * k;
    const double newLo = m_axisPressLow + d;
    const double newHi = m_axisPressHigh - d;
    const double newRange = newHi - newLo;
    if (range / 100.0 > newRange || newRange < 0.0 || (minRange > 0.0 && minRange > newRange)) {
        m_axisDragging = false;
        return;
    }
    setYaxisScale(newLo, newHi);
}
