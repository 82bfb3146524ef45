/*
 * Fills the marker page base's hooks for phase noise; those with nothing to do here have empty
 * bodies.
 */
#pragma once

#include "pages/marker_content_widget_base.h"

#include <QCoreApplication>

class PhaseNoisePlot;

// The plot half of the phase-noise page: the phase-noise plot with markers (no peak
// functions) and four measured values in two rows.
class PhaseNoiseContentView : public MarkerContentWidgetBase
{
    Q_DECLARE_TR_FUNCTIONS(PhaseNoiseContentView)

public:
    // A value takes a label column and a value column, so four columns hold two values and the
    // four results fill two rows.
    static constexpr int kResultColumns = 4;

    PhaseNoiseContentView(ContentWidgetType type, GraphTraceType traceType,
                          MarkerToolBarType markerToolBarType, QWidget *parent);

    // Empty because the enclosing PhaseNoiseView provides the page title.
    QString widgetTitle() const override { return QString(); }
    PhaseNoisePlot *phaseNoisePlot() const { return m_phaseNoisePlot; }
    void onUpdate() override;

protected:
    QWidget *createContentView() override;
    void createPlot() override;
    void createPlotModel(InstrumentModel *model) override;
    void configureMarkersTable() override {}
    void setModelRange() override {}
    void configurePlotModel() override {}
    void updateParameters() override {}
    void setParametersInfo() override;
    void configureParametersModel(ParametersModel *model) override;
    void setParameterType() override;
    void setModelToMarkersTable(MarkerToolBarModel *markerModel) override;

private:
    // The same object as the base's m_plot; null until createPlot runs.
    PhaseNoisePlot *m_phaseNoisePlot = nullptr;
};
