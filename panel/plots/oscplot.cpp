/*
 * Keeps three time boxes (window start, step per division, window end) in agreement with the
 * plot's x axis. Edits of the start and end go to the base class's slots, an edit of the step
 * moves the end, and scale changes signalled by the base class are written back to the boxes. When
 * the instrument signals updateModel, the trace kind picks the y range, the y unit and the names
 * of the window settings. That slot does nothing until setModel has supplied a model.
 */
#include "plots/oscplot.h"

#include "engine/instrumentmodel.h"
#include "plots/plotdoublespinbox.h"
#include "plots/plotmodel.h"
#include "plots/simpleplotpicker.h"

namespace {

// timeAxes is indexed with the trace type's integer value, so its entries must keep the order of
// the enum and match the bound of 5 in the kind checks.
struct TimeAxis
{
    const char *t0;
    const char *t1;
};

// Window settings by trace kind 0 .. 4.
const TimeAxis timeAxes[] = {
    {"display_T0", "display_T1"}, {"AM_t0", "AM_t1"}, {"FM_t0", "FM_t1"},
    {"PM_t0", "PM_t1"},           {"IQ_t0", "IQ_t1"},
};

// Half heights of the y axis: 1.5 gives a range of -1.5 to 1.5.
constexpr double simulatorAmplitude = 1.5;
constexpr double hardwareAmplitude = 0.5;
constexpr double fmDeviationRange = 1e6;
constexpr double pmPhaseRange = 10.0;

constexpr double timeStep = 1e-6;
constexpr double timeValue = 0.01;
constexpr double timeMaximum = 10.0;

} // namespace

OscPlot::OscPlot(GraphTraceType type, QWidget *parent) : AnnotatedPlot(parent), m_traceType(type)
{
    setObjectName(QString("OscPlot_%1").arg(ModulationTypeName(type)));
    m_t0 = createTimeSetting();
    m_deltaT = createTimeSetting();
    m_t1 = createTimeSetting();
    addSignature(0, 0, "<h3>T<sub>0</sub></h3>", m_t0);
    addSignature(0, 1, QString("<h3><sub>%1</sub>T</h3>").arg(QChar(0x2206)), m_deltaT);
    addSignature(0, 2, "<h3>T<sub>1</sub></h3>", m_t1);
    distributeSignatures();
    picker()->setUnitScaleX(UnitScale(UnitSeconds, 3));
    // A kind without time window settings has nothing its labels could edit.
    const bool hasWindow = static_cast<int>(type) >= 0 && static_cast<int>(type) < 5;
    for (PlotDoubleSpinBox *box : {m_t0, m_deltaT, m_t1})
        box->setVisible(hasWindow);

    connect(m_deltaT, &DoubleSpinBox::editingFinishedWithChanges, this, &OscPlot::onGridStepChanged);
    connect(m_t0, &PlotDoubleSpinBox::settingsChanged, this, &AnnotatedPlot::onXlowChanged);
    connect(m_t1, &PlotDoubleSpinBox::settingsChanged, this, &AnnotatedPlot::onXhighChanged);
    connect(this, &AnnotatedPlot::changeXaxisScale, this, &OscPlot::onChangeXaxisScale);
    connect(this, &AnnotatedPlot::moveXpoint, this, &OscPlot::onMoveXpoint);
    connect(this, &AnnotatedPlot::xaxisScaleChanged, this, &OscPlot::onXaxisScaleChanged);
}

PlotDoubleSpinBox *OscPlot::createTimeSetting()
{
    auto *box = new PlotDoubleSpinBox(this, UnitSeconds);
    box->setSingleStep(timeStep);
    box->setValue(timeValue);
    box->setDecimals(3);
    box->setRange(0.0, timeMaximum);
    return box;
}

void OscPlot::setModel(PlotModelInterface *model)
{
    AnnotatedPlot::setModel(model);
    // The cast is unchecked, so a model that is not null must be a PlotModel.
    m_model = static_cast<PlotModel *>(model);
    if (!m_model)
        return;
    // The unique connections keep a repeated call with the same model from running the slots twice
    // per signal.
    if (InstrumentModel *instrument = m_model->instrumentModel())
        connect(instrument, &InstrumentModel::updateModel, this, &OscPlot::onUpdateModel,
                Qt::UniqueConnection);
    connect(m_model, &PlotModel::yUnitChanged, this, &AnnotatedPlot::onYunitChanged, Qt::UniqueConnection);
}

PlotModel *OscPlot::model() const
{
    return m_model;
}

void OscPlot::onUpdateModel()
{
    if (!m_model)
        return;
    const int kind = static_cast<int>(m_traceType);
    // For a kind outside 0 .. 4 both names stay empty and the y range and unit are left alone.
    QString t0;
    QString t1;
    if (kind >= 0 && kind < 5) {
        const bool simulator = m_model->instrumentModel() && m_model->instrumentModel()->isSimulator();
        const double r = simulator ? simulatorAmplitude : hardwareAmplitude;
        // Kinds other than FmTrace and PmTrace keep this range and volts.
        double range = r;
        UnitScale unit(QString("V"), 3);
        if (m_traceType == FmTrace) {
            range = fmDeviationRange;
            unit = UnitScale(QString("Hz"), 3);
        } else if (m_traceType == PmTrace) {
            range = pmPhaseRange;
            unit = UnitScale(tr("rad."), 3);
        }
        // A range the operator set (or that a saved layout restored) stays over a new
        // configuration once the traces have named their unit.
        if (m_model->yRangeUnit().isEmpty()) {
            m_model->setYlow(-range);
            m_model->setYhigh(range);
        }
        m_model->setDefaultYRange(-range, range);
        m_model->setYunitScale(unit);
        t0 = timeAxes[kind].t0;
        t1 = timeAxes[kind].t1;
    }
    createXlabel(m_t0, t0);
    createXlabel(m_t1, t1);
    m_model->setXlowParameterName(t0);
    m_model->setXhighParameterName(t1);
    emit m_model->xUnitChanged("s");
}

void OscPlot::onChangeXaxisScale(double min, double max)
{
    // A request that passes either limit is dropped whole, not clipped to fit.
    if (min < m_t0->minimum() || max > m_t1->maximum())
        return;
    // The window must never turn inverted between the two edits.
    if (m_model && m_model->xHigh() > min) {
        m_t0->setValue(min);
        m_t1->setValue(max);
    } else {
        // From a window of 1 to 2 s to one of 3 to 4 s, the old end 2 is not above 3, so the end
        // moves first; moving the start first would give 3 to 2.
        m_t1->setValue(max);
        m_t0->setValue(min);
    }
    updateStepControl(min, max);
}

void OscPlot::onXaxisScaleChanged(double min, double max)
{
    updateStepControl(min, max);
}

void OscPlot::updateStepControl(double min, double max)
{
    // A window of 20 ms over 10 divisions shows 2 ms.
    m_deltaT->fixValue((max - min) / Xdivisions());
}

void OscPlot::onGridStepChanged()
{
    const double step = m_deltaT->value();
    m_deltaT->fixValue(step);
    // The start stays and the end follows: from 5 ms, 10 divisions of 2 ms end at 25 ms.
    m_t1->setValue(m_t0->value() + Xdivisions() * step);
}

void OscPlot::onMoveXpoint(double fromX, double toX)
{
    shiftXscale(fromX, toX, m_t0->minimum(), m_t1->maximum());
}
