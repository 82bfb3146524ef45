/*
 * Specialises the annotated plot for a frequency axis, with spin boxes for its limits and,
 * depending on the trace type, either centre and span or a reference value. setModel binds the
 * model, and onUpdateModel then ties each box to the setting name the model gives; it runs again
 * on each instrument update. Zooming and dragging on the plot come back through onChangeXaxisScale
 * and onMoveXpoint, which keep to the limits of the outer boxes.
 */
#include "widgets/plot/spectrumplot.h"

#include "models/instrumentmodel.h"
#include "models/plotmodel.h"
#include "widgets/plot/simpleplotpicker.h"
#include "widgets/plotdoublespinbox.h"

SpectrumPlot::SpectrumPlot(GraphTraceType type, QWidget *parent)
    : AnnotatedPlot(parent)
    , m_traceType(type)
{
    setObjectName(QString("SpectrumPlot__%1").arg(parent ? parent->objectName() : QString("parentless")));
    m_xLow = new PlotDoubleSpinBox(this, UnitHertz);
    m_xHigh = new PlotDoubleSpinBox(this, UnitHertz);
    addSignature(0, 0, tr("<h3>F<sub>min</sub></h3>"), m_xLow);
    addSignature(0, 2, tr("<h3>F<sub>max</sub></h3>"), m_xHigh);
    // Only the boxes that suit the type are created. The code below therefore tests m_reference,
    // or the trace type, before it uses them.
    switch (type) {
    case OscillogramTrace:
    case SParametersTrace:
        m_center = new PlotDoubleSpinBox(this, UnitHertz);
        m_span = new PlotDoubleSpinBox(this, UnitHertz);
        addSignature(0, 1, tr("<h3>F<sub>center</sub></h3>"), m_center);
        addSignature(1, 1, tr("<h4>span</h4>"), m_span);
        break;
    case AmTrace:
        m_reference = new PlotDoubleSpinBox(this, UnitPercent);
        break;
    case FmTrace:
        m_reference = new PlotDoubleSpinBox(this, UnitHertz);
        break;
    case PmTrace:
        m_reference = new PlotDoubleSpinBox(this, UnitRadians);
        break;
    default:
        break;
    }
    if (m_reference)
        addSignature(0, 1, tr("<h3>ref</h3>"), m_reference);
    // Comes after the last addSignature, so that the optional boxes take part in the layout too.
    distributeSignatures();
    picker()->setUnitScaleX(UnitScale(UnitHertz, 3));

    connect(m_xLow, &PlotDoubleSpinBox::settingsChanged, this, &AnnotatedPlot::onXlowChanged);
    connect(m_xHigh, &PlotDoubleSpinBox::settingsChanged, this, &AnnotatedPlot::onXhighChanged);
    connect(this, &AnnotatedPlot::changeXaxisScale, this, &SpectrumPlot::onChangeXaxisScale);
    connect(this, &AnnotatedPlot::moveXpoint, this, &SpectrumPlot::onMoveXpoint);
}

void SpectrumPlot::setModel(PlotModelInterface *model)
{
    AnnotatedPlot::setModel(model);
    // The cast is unchecked: the caller must pass a PlotModel or null.
    m_model = static_cast<PlotModel *>(model);
    if (!m_model)
        return;
    // Unique connections allow setModel to be called again with the same model without running the
    // slots twice per signal.
    if (InstrumentModel *instrument = m_model->instrumentModel())
        connect(instrument, &InstrumentModel::updateModel, this, &SpectrumPlot::onUpdateModel, Qt::UniqueConnection);
    connect(m_model, &PlotModel::yUnitChanged, this, &AnnotatedPlot::onYunitChanged, Qt::UniqueConnection);
    if (m_traceType == OscillogramTrace)
        m_model->setRefLevelSetting("ref_level");
    // Binds the boxes at once instead of waiting for the next instrument update.
    onUpdateModel();
}

PlotModel *SpectrumPlot::model() const
{
    return m_model;
}

void SpectrumPlot::onUpdateModel()
{
    if (!m_model)
        return;
    // The type is set before the names are asked for, so the model answers with this plot's type
    // already known.
    m_model->setModulationType(m_traceType);
    const QString low = m_model->xLowName();
    const QString high = m_model->xHighName();
    createXlabel(m_xLow, low);
    createXlabel(m_xHigh, high);
    m_model->setXlowParameterName(low);
    m_model->setXhighParameterName(high);
    emit m_model->xUnitChanged("Hz");
    if (m_traceType == OscillogramTrace || m_traceType == SParametersTrace) {
        createXlabel(m_center, "Fcenter");
        createXlabel(m_span, "Fspan");
    }
    const QString reference = m_model->xReferenceName();
    if (!reference.isEmpty())
        createXlabel(m_reference, reference);
    // Plots without a reference box, thus all but the AM, FM and PM ones, tie the upper y limit to
    // the reference level.
    if (!m_reference && m_model->instrumentModel())
        m_model->instrumentModel()->addSettingWidget("ref_level", yAxisMaxDoubleSpinBox());
}

void SpectrumPlot::onChangeXaxisScale(double min, double max)
{
    // A range that sticks out at either end is refused whole, not clipped: with limits 0 and 1000,
    // a request for -5 to 900 changes neither box.
    if (min < m_xLow->minimum() || max > m_xHigh->maximum())
        return;
    m_xLow->setValue(min);
    m_xHigh->setValue(max);
}

void SpectrumPlot::onMoveXpoint(double fromX, double toX)
{
    shiftXscale(fromX, toX, m_xLow->minimum(), m_xHigh->maximum());
}
