#pragma once

#include "base/graphtracetype.h"
#include "plots/annotatedplot.h"
#include "plots/plotmodel.h"

class PlotDoubleSpinBox;

// Annotated plot with a frequency axis; its labels edit the engine's frequency
// settings, and zooming or panning the axis becomes edits of them.
class SpectrumPlot : public AnnotatedPlot
{
    Q_OBJECT

public:
    explicit SpectrumPlot(GraphTraceType type, QWidget *parent = nullptr);

    void setModel(PlotModelInterface *model) override;
    PlotModel *model() const override;
    GraphTraceType traceType() const { return m_traceType; }
    PlotDoubleSpinBox *xLowEditor() const { return m_xLow; }
    PlotDoubleSpinBox *xHighEditor() const { return m_xHigh; }
    PlotDoubleSpinBox *centerEditor() const { return m_center; }
    PlotDoubleSpinBox *spanEditor() const { return m_span; }
    PlotDoubleSpinBox *referenceEditor() const { return m_reference; }

public slots:
    void onUpdateModel() override;
    void onChangeXaxisScale(double min, double max);
    void onMoveXpoint(double fromX, double toX);

protected:
    bool showsLevelSpectra() const override { return true; }

private:
    void bindReferenceLevel();
    // The box above the axis takes the reference level's range, in the axis unit.
    void boundAxisTopByReferenceLevel();
    void onReferenceLevel(double level);
    void onAxisTopEdited();

    PlotModel *m_model = nullptr;
    GraphTraceType m_traceType;
    PlotDoubleSpinBox *m_xLow = nullptr;
    PlotDoubleSpinBox *m_xHigh = nullptr;
    PlotDoubleSpinBox *m_center = nullptr;
    PlotDoubleSpinBox *m_span = nullptr;
    PlotDoubleSpinBox *m_reference = nullptr;
};
