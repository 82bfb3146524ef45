#pragma once

#include "pages/grid_widget_base.h"

class OscPlot;

// Grid graph of a signal against time: the plain oscillogram, the AM, FM or PM
// demodulated signal, or the IQ signal, with one measured value below it.
class DemodulationOscView : public GridWidgetBase
{
public:
    DemodulationOscView(ContentWidgetType contentType, GraphTraceType traceType,
                        MarkerToolBarType markerToolBarType, GridWidgetType gridType, QWidget *parent);

    QString widgetTitle() const override;
    AnnotatedPlot *plot() const override;
    QString gridWidgetTitle() const override;
    QWidget *gridWidget() override;

    // The smallest y span the plot may zoom to for a trace type, in the trace's unit.
    static double minimumYRange(GraphTraceType traceType);

protected:
    QWidget *createContentView() override;
    void createPlot() override;
    void configureMarkersTable() override {}
    void setModelRange() override;
    void configurePlotModel() override {}
    void setParametersInfo() override;
    void configureParametersModel(ParametersModel *model) override;
    void setParameterType() override;
    void setModelToMarkersTable(MarkerToolBarModel *markerModel) override;
    void updateParameters() override;
    // The demodulated waveforms begin after the filter's settling at the start of each
    // record: a window within it draws nothing while the depth is measured.
    QString whyNoPoints() const override;

private:
    OscPlot *m_oscPlot = nullptr;
};
