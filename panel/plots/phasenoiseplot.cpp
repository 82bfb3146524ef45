/*
 * Draws phase-noise curves over a base-10 logarithmic offset axis. The constructor sets up the
 * axis and the grid, setModel() keeps a typed pointer to the model and connects its signals,
 * onStart() sets the y range and starts the model, and onUpdate() asks the model for data and
 * replots when there is some. The model has to be set before onStart() and onUpdate(), which
 * otherwise only log and return.
 */
#include "plots/phasenoiseplot.h"

#include "base/iconprovider.h"
#include "base/unitscale.h"
#include "chartpane.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "plotpanner.h"
#include "plots/plotmodel.h"

#include <qwt_plot_grid.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>

#include <QLocale>

namespace {

constexpr int maxMajorTicks = 6;
constexpr int maxMinorTicks = 9;

// Offsets on the logarithmic axis read in one form with their prefixed unit ("10 kHz",
// "1 MHz"), where the plain numbers switched to exponents at a million.
class OffsetScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override
    {
        // One order picks both the prefix and the factor, so the number and its unit stay in step.
        int order = UnitScale::decimalOrder(value);
        const QString unit = UnitScale(UnitHertz, 0).orderUnit(order);
        return QwtText(
            QStringLiteral("%1 %2").arg(QLocale().toString(value * UnitScale::factor(order), 'g', 4), unit));
    }
};

} // namespace

PhaseNoisePlot::PhaseNoisePlot(QWidget *parent) : AnnotatedPlot(parent)
{
    ChartPane *plot = plotWidget();
    plot->enableAxis(QwtPlot::xBottom, true);
    plot->setMinorXGridLineVisible(true);
    plot->setAxisMaxMajor(QwtPlot::xBottom, maxMajorTicks);
    plot->setAxisMaxMinor(QwtPlot::xBottom, maxMinorTicks);
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot->setAxisScaleDraw(QwtPlot::xBottom, new OffsetScaleDraw());
    // Three decades, 1 kHz to 1 MHz; a logarithmic axis needs both bounds above zero.
    plot->setAxisScale(QwtPlot::xBottom, initialLowOffset, initialHighOffset);
    plot->updateAxes();
    if (QwtPlotGrid *grid = getGrid()) {
        const QColor color =
            IconProvider::instance()->isDark() ? QColor(255, 255, 255, 80) : QColor(0, 0, 0, 48);
        // A pen of width 0 is cosmetic: it stays one pixel wide at any scale.
        grid->setPen(color, 0.0, Qt::SolidLine);
    }
}

void PhaseNoisePlot::setModel(PlotModelInterface *model)
{
    AnnotatedPlot::setModel(model);
    // The cast isn't checked at run time, so the model passed in has to be a PlotModel.
    m_model = static_cast<PlotModel *>(model);
    if (!m_model)
        return;
    // The unique connections keep a second call with the same model from running each slot twice.
    if (InstrumentModel *instrument = m_model->instrumentModel())
        connect(instrument, &InstrumentModel::updateModel, this, &PhaseNoisePlot::onUpdateModel,
                Qt::UniqueConnection);
    connect(m_model, &PlotModel::yUnitChanged, this, &AnnotatedPlot::onYunitChanged, Qt::UniqueConnection);
}

PlotModel *PhaseNoisePlot::model() const
{
    return m_model;
}

void PhaseNoisePlot::onStart()
{
    if (!m_model) {
        Logger::instance().critical("PhaseNoiseModel is nullptr!", LOGGER_LOCATION);
        return;
    }
    plotWidget()->panner()->setEnabled(false);
    setYaxisScale(m_model->yLow(), m_model->yHigh());
    m_model->onStart();
}

void PhaseNoisePlot::onStop()
{
    AnnotatedPlot::onStop();
}

void PhaseNoisePlot::onUpdate()
{
    if (!m_model) {
        Logger::instance().critical("PhaseNoiseModel is nullptr!", LOGGER_LOCATION);
        return;
    }
    // Only results draw: a record of 2^26 samples leaves many ticks without any.
    if (m_model->updatePlotData(this))
        replot();
    showResultWait();
}

void PhaseNoisePlot::onUpdateModel()
{
    if (m_model)
        emit m_model->xUnitChanged("Hz");
}
