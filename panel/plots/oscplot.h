#pragma once

#include "base/graphtracetype.h"
#include "plots/annotatedplot.h"
#include "plots/plotmodel.h"

class PlotDoubleSpinBox;

// Annotated plot with a time axis: its labels edit the time window, a third label
// the time per grid division; the y range and unit follow the signal kind.
class OscPlot : public AnnotatedPlot
{
    Q_OBJECT

public:
    explicit OscPlot(GraphTraceType type, QWidget *parent = nullptr);

    void setModel(PlotModelInterface *model) override;
    PlotModel *model() const override;
    GraphTraceType traceType() const { return m_traceType; }
    PlotDoubleSpinBox *t0Editor() const { return m_t0; }
    PlotDoubleSpinBox *t1Editor() const { return m_t1; }
    PlotDoubleSpinBox *deltaTEditor() const { return m_deltaT; }
    PlotDoubleSpinBox *createTimeSetting();
    void updateStepControl(double min, double max);

public slots:
    void onUpdateModel() override;
    void onGridStepChanged();
    void onChangeXaxisScale(double min, double max);
    void onXaxisScaleChanged(double min, double max);
    void onMoveXpoint(double fromX, double toX);

private:
    PlotModel *m_model = nullptr;
    GraphTraceType m_traceType;
    PlotDoubleSpinBox *m_t0 = nullptr;
    PlotDoubleSpinBox *m_t1 = nullptr;
    PlotDoubleSpinBox *m_deltaT = nullptr;
};
