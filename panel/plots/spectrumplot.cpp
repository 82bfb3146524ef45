#include "plots/spectrumplot.h"

#include "engine/instrumentmodel.h"
#include "plots/axistopbox.h"
#include "plots/plotdoublespinbox.h"
#include "plots/plotmodel.h"
#include "plots/simpleplotpicker.h"

#include <cmath>

SpectrumPlot::SpectrumPlot(GraphTraceType type, QWidget *parent) : AnnotatedPlot(parent), m_traceType(type)
{
    setObjectName(QString("SpectrumPlot__%1").arg(parent ? parent->objectName() : QString("parentless")));
    m_xLow = new PlotDoubleSpinBox(this, UnitHertz);
    m_xHigh = new PlotDoubleSpinBox(this, UnitHertz);
    addSignature(0, 0, tr("<h3>F<sub>min</sub></h3>"), m_xLow);
    addSignature(0, 2, tr("<h3>F<sub>max</sub></h3>"), m_xHigh);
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
    m_model = static_cast<PlotModel *>(model);
    if (!m_model)
        return;
    if (InstrumentModel *instrument = m_model->instrumentModel())
        connect(instrument, &InstrumentModel::updateModel, this, &SpectrumPlot::onUpdateModel,
                Qt::UniqueConnection);
    connect(m_model, &PlotModel::yUnitChanged, this, &AnnotatedPlot::onYunitChanged, Qt::UniqueConnection);
    connect(m_model, &PlotModel::yUnitChanged, this, &SpectrumPlot::boundAxisTopByReferenceLevel,
            Qt::UniqueConnection);
    if (m_traceType == OscillogramTrace) {
        m_model->setRefLevelSetting("ref_level");
        bindReferenceLevel();
    }
    onUpdateModel();
}

// The top of the level axis and the reference level are one value: a new reference level
// moves the axis at once, measuring or not, and a top typed into the box becomes the
// reference level. The level is in dB against 1 mW, the axis in the amplitude unit.
void SpectrumPlot::bindReferenceLevel()
{
    setTopIsLevel(true);
    yAxisTopBox()->setStateHandler([this](double level) { onReferenceLevel(level); });
    connect(this, &AnnotatedPlot::axisTopTyped, this, &SpectrumPlot::onAxisTopEdited, Qt::UniqueConnection);
}

// A top typed beyond the reference level's range is taken as its bound and the operator is
// told, as in the side bar's editor: the axis never shows a top the engine does not keep, which
// a change of unit would then reveal as another level.
void SpectrumPlot::boundAxisTopByReferenceLevel()
{
    if (!m_model || m_model->refLevelSetting().isEmpty() || !m_model->instrumentModel())
        return;
    const signalAnalyzer::SettingHolder holder = m_model->instrumentModel()->info(m_model->refLevelSetting());
    const auto *setting = holder ? holder.get<signalAnalyzer::SettingDouble>() : nullptr;
    if (!setting)
        return;
    const double low = m_model->referenceLevelAsY(setting->low());
    const double high = m_model->referenceLevelAsY(setting->high());
    if (std::isfinite(low) && std::isfinite(high))
        yAxisTopBox()->setRange(low, high);
}

void SpectrumPlot::onReferenceLevel(double level)
{
    // The reference level is a setting of the page shown: a graph of a page left behind keeps
    // the level its page runs with.
    if (!m_model || !m_model->isActive() || !m_model->applyReferenceLevel(level))
        return;
    setYaxisScale(m_model->yLow(), m_model->yHigh());
    replot();
}

void SpectrumPlot::onAxisTopEdited()
{
    // The plot has taken the new top into its model; a refused one never comes here.
    if (!m_model || m_model->refLevelSetting().isEmpty() || !m_model->instrumentModel())
        return;
    const double level = m_model->yAsReferenceLevel(m_model->yHigh());
    if (std::isfinite(level))
        m_model->instrumentModel()->queueSetting<double>(m_model->refLevelSetting(), level);
}

PlotModel *SpectrumPlot::model() const
{
    return m_model;
}

void SpectrumPlot::onUpdateModel()
{
    if (!m_model)
        return;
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
    // Only where the axis top is the reference level: elsewhere (IQ, S-parameter graphs) the
    // box edits the graph's own axis and must not show another value.
    if (!m_model->refLevelSetting().isEmpty() && m_model->instrumentModel()) {
        m_model->instrumentModel()->addSettingWidget(m_model->refLevelSetting(), yAxisMaxDoubleSpinBox());
        boundAxisTopByReferenceLevel();
    }
}

void SpectrumPlot::onChangeXaxisScale(double min, double max)
{
    if (min < m_xLow->minimum() || max > m_xHigh->maximum())
        return;
    m_xLow->setValue(min);
    m_xHigh->setValue(max);
}

void SpectrumPlot::onMoveXpoint(double fromX, double toX)
{
    shiftXscale(fromX, toX, m_xLow->minimum(), m_xHigh->maximum());
}
