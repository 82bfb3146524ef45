#pragma once

#include "plots/annotatedplot.h"
#include "plots/plotmodel.h"

// Annotated plot of phase-noise curves over a logarithmic offset axis; its axis is
// changed only by rescaling from the model, never by zoom or pan.
class PhaseNoisePlot : public AnnotatedPlot
{
    Q_OBJECT

public:
    static constexpr double initialLowOffset = 1000.0;
    static constexpr double initialHighOffset = 1e6;

    explicit PhaseNoisePlot(QWidget *parent = nullptr);

    void setModel(PlotModelInterface *model) override;
    PlotModel *model() const override;

public slots:
    void onStart() override;
    void onStop() override;
    void onUpdate();
    void onUpdateModel() override;

private:
    PlotModel *m_model = nullptr;
};
