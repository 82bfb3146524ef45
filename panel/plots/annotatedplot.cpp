#include "plots/annotatedplot.h"

#include "plots/axistopbox.h"
#include "plots/canvasnotice.h"
#include "plots/measurementstable.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotsettings.h"
#include "plots/readablecolor.h"
#include "plots/scaledraw.h"
#include "plots/signaturegrid.h"
#include "plots/simpleplotpicker.h"
#include "plots/simplescaleengine.h"

#include "base/applicationoptions.h"
#include "base/curvepalette.h"
#include "base/iconprovider.h"
#include "base/levelunits.h"
#include "chartpane.h"
#include "controls/doublespinbox.h"
#include "controls/doublespinboxsetting.h"
#include "controls/editorrefresh.h"
#include "controls/settingedits.h"
#include "engine/instrumentmodel.h"
#include "mathHelpers.h"
#include "measureCore.h"
#include "plotpanner.h"
#include "plots/plotdoublespinbox.h"
#include "plots/plotmodelinterface.h"
#include "plots/recordprogressmark.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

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

// The value with that many significant digits.
double roundedToDigits(double value, int digits)
{
    return QString::asprintf("%.*e", digits - 1, value).toDouble();
}

// The y bounds keep three significant digits.
constexpr int boundDigits = 3;

} // namespace

AnnotatedPlot::AnnotatedPlot(QWidget *parent) : QWidget(parent)
{
    buildPlot();
    m_measurementsTable = new MeasurementsTable(m_plot);
    m_markerPairs = std::make_unique<PlotMarkerPairs>(m_plot, m_measurementsTable,
                                                      [this](bool on) { switchMarkerPicker(on); });
    buildLayouts();
}

AnnotatedPlot::~AnnotatedPlot()
{
    // A y box that holds the focus ends its entry as it goes, after this plot's own members:
    // what it reports must not reach the plot it belonged to.
    for (DoubleSpinBox *box : {m_yRange->bottom(), static_cast<DoubleSpinBox *>(m_yRange->top())})
        disconnect(box, nullptr, this, nullptr);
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

    buildYRangeBoxes();
    buildAxes();
    buildGrid();

    m_picker = new SimplePlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                    QwtPicker::AlwaysOn, m_plot->canvas());
    switchMarkerPicker(false);
    m_progressMark = new RecordProgressMark(m_plot->canvas());
    m_canvasNotice = new CanvasNotice(m_plot->canvas());

    // At once, with the new range: the engine's new span comes with its new run, whose first
    // trace may be taken at the next tick; a picture started later would throw that away.
    connect(this, &AnnotatedPlot::xaxisScaleChanged, this, &AnnotatedPlot::onXaxisScaleChanged);
}

void AnnotatedPlot::buildYRangeBoxes()
{
    m_yRange = std::make_unique<YRangeBoxes>(this);
    for (DoubleSpinBox *box : {m_yRange->bottom(), static_cast<DoubleSpinBox *>(m_yRange->top())})
        connect(box, &DoubleSpinBox::editingFinishedWithChanges, this,
                &AnnotatedPlot::onYAxisSpinBoxValueChanged);
}

void AnnotatedPlot::buildAxes()
{
    m_plot->setAxisAutoScale(QwtPlot::yLeft, false);
    m_plot->setAxisAutoScale(QwtPlot::xBottom, false);
    m_plot->enableAxis(QwtPlot::xBottom, false);
    m_plot->setMinorXGridLineVisible(false);
    m_plot->setMinorYGridLineVisible(false);
    m_plot->setAxisScaleEngine(QwtPlot::xBottom, new SimpleScaleEngine());
    m_plot->setAxisScaleEngine(QwtPlot::yLeft, levelScaleEngine());
}

void AnnotatedPlot::buildGrid()
{
    if (QwtPlotGrid *grid = getGrid()) {
        const QColor color =
            IconProvider::instance()->isDark() ? QColor(255, 255, 255, 80) : QColor(0, 0, 0, 48);
        grid->setPen(color, 0.0, Qt::SolidLine);
    }
}

void AnnotatedPlot::buildLayouts()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_topRow = new QHBoxLayout();
    m_topRow->setContentsMargins(0, 0, 0, 0);
    m_topRow->addLayout(m_yRange->makeRow(this));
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
    for (const LabeledWidget &cell : m_signatures.cells()) {
        if (auto *editor = dynamic_cast<ISettingWidget *>(cell.widget))
            m_instrumentModel->removeSettingWidget(editor);
    }
    if (auto *yMax = dynamic_cast<ISettingWidget *>(m_yRange->top()))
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

void AnnotatedPlot::replot()
{
    m_plot->replot();
}

void AnnotatedPlot::showResultWait()
{
    const bool overdue = m_model && m_model->resultOverdue();
    m_progressMark->showProgress(overdue, m_model ? m_model->recordProgress() : -1);
}

void AnnotatedPlot::setCanvasNotice(const QString &text)
{
    m_canvasNotice->setText(text);
}

QString AnnotatedPlot::canvasNotice() const
{
    return m_canvasNotice->text();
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
    return m_yRange->top();
}

AxisTopBox *AnnotatedPlot::yAxisTopBox() const
{
    return m_yRange->top();
}

DoubleSpinBox *AnnotatedPlot::yAxisMinDoubleSpinBox() const
{
    return m_yRange->bottom();
}

MeasurementsTable *AnnotatedPlot::measurementsTable() const
{
    return m_measurementsTable;
}

QString AnnotatedPlot::unitLabelText() const
{
    return m_yRange->unitLabel()->text();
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
    m_yRange->show(lo, hi);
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
    if (order == m_yRange->order())
        return false;
    setYunit(m_yUnitBase, order);
    m_plot->axisWidget(QwtPlot::yLeft)->update();
    return true;
}

void AnnotatedPlot::onYAxisSpinBoxValueChanged(double value)
{
    auto *typed = qobject_cast<DoubleSpinBox *>(sender());
    const auto [lo, hi] = m_yRange->bounds(typed, value);
    // A bound typed past the other one is refused and told, never taken as the other end of
    // the range: the operator who typed a top would find it become the bottom, and a bottom
    // at or above a top that is a level setting would become a top the engine never takes.
    if (typed && lo >= hi) {
        refuseCrossedBound(typed);
        return;
    }
    setYaxisScale(lo, hi);
    replot();
    if (typed == m_yRange->top())
        emit axisTopTyped();
}

void AnnotatedPlot::refuseCrossedBound(DoubleSpinBox *typed)
{
    double low = 0.0;
    double high = 0.0;
    axisScale(QwtPlot::yLeft, low, high);
    m_yRange->refuseCrossed(typed, low, high);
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
    // The choice is one for all plots; it takes only where the plot's own values are levels
    // in volts or watts. Decibels (dBm, dBc/Hz, an S parameter) and the waveforms' signed
    // values have no logarithm: on a log axis their curves would vanish.
    const levelUnits::LevelUnit unit = levelUnits::levelUnitOf(m_yUnitBase);
    const bool linearLevels = unit == levelUnits::LevelUnit::Volt || unit == levelUnits::LevelUnit::Watt;
    const bool logarithmic = showsLevelSpectra() && linearLevels && isLinear == 0;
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
    if (m_model)
        m_yRange->show(model()->yLow(), model()->yHigh());
}

void AnnotatedPlot::setYunit(const QString &unitBase, int order)
{
    m_yUnitBase = unitBase;
    const int m = m_yRange->setUnit(unitBase, order);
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
    m_signatures.appendRows(n);
}

AnnotatedPlot::LabeledWidget &AnnotatedPlot::addSignatureWidget(int row, int column, const QString &label,
                                                                QWidget *widget)
{
    return m_signatures.set(row, column, label, widget);
}

void AnnotatedPlot::addSignature(int row, int column, const QString &label, PlotDoubleSpinBox *box)
{
    addSignatureWidget(row, column, label, box);
    connect(box, &DoubleSpinBox::editingFinishedWithChanges, box,
            [box](double value) { box->setState(signalAnalyzer::SettingState(value)); });
}

void AnnotatedPlot::distributeSignatures()
{
    m_mainLayout->addWidget(m_signatures.makeGrid(this, this));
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
