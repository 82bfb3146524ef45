#pragma once

#include "base/storeddevicesettings.h"

#include "pages/grid_widget_base.h"

class SpectrumPlot;

// Grid graph of a frequency-domain trace: the input spectrum, the spectrum of a
// demodulated or IQ signal, or the network analyser's S-parameter traces.
class PanoramaView : public GridWidgetBase
{
public:
    // The S-parameter graph holds at most this many user-made traces.
    static constexpr int kMaxSParameterTraces = graphTraceLimit;

    PanoramaView(ContentWidgetType contentType, GraphTraceType traceType, MarkerToolBarType markerToolBarType,
                 GridWidgetType gridType, QWidget *parent);

    QString widgetTitle() const override;
    AnnotatedPlot *plot() const override;
    QString gridWidgetTitle() const override;
    QWidget *gridWidget() override;
    void setInstrumentModel(InstrumentModel *model, DriveWidget *driveWidget,
                            SettingsWidget *settingsWidget) override;
    QString defaultParameterType() const override;
    bool isRestorePending() const { return m_restorePending; }

    // Results-table rows of a graph trace type on a page.
    static std::vector<ParametersModel::ParamInfo> resultRows(GraphTraceType traceType,
                                                              ContentWidgetType page);

protected:
    QWidget *createContentView() override;
    void createPlot() override;
    void configureMarkersTable() override {}
    void setModelRange() override;
    void configurePlotModel() override;
    void setParametersInfo() override;
    void configureParametersModel(ParametersModel *model) override;
    void setParameterType() override;
    void setModelToMarkersTable(MarkerToolBarModel *markerModel) override;
    void updateParameters() override;
    void activateContentView(bool active) override;

private:
    SpectrumPlot *m_spectrumPlot = nullptr;
    bool m_restorePending = false;
};
