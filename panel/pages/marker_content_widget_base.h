#pragma once

#include "base/graphtracetype.h"
#include "engine/parametersmodel.h"
#include "pages/content_widget_base.h"
#include "pages/marker_tool_bar_type.h"

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <vector>

class AnnotatedPlot;
class MarkerToolBar;
class MarkerToolBarModel;
class MarkersTable;
class MarkerWidgetBaseSlotHandler;
class ParametersTable;
class PlotModelInterface;

// A page whose content is one live plot with its marker tools and a table of
// measured values. It assembles the plot, plot model, marker model, tool bar,
// markers table and results table, wires them, and drives them on each tick.
class MarkerContentWidgetBase : public ContentWidgetBase
{
public:
    MarkerContentWidgetBase(ContentWidgetType type, GraphTraceType traceType,
                            MarkerToolBarType markerToolBarType, QWidget *parent);
    ~MarkerContentWidgetBase() override;

    void setModel(InstrumentModel *model, DriveWidget *driveWidget) override;
    void initialize() override;

    virtual void removeSlotHandler();
    virtual void createSlotHandler();
    virtual bool addPlotTrace(int channel, const QString &paramId, const QColor &color);
    virtual bool removePlotTrace(int channel, const QString &paramId);
    virtual bool updatePlotTrace(int channel, const QString &oldParamId, const QString &newParamId,
                                 const QColor &color);
    virtual ParametersTable *parametersTable() const;
    virtual MarkerToolBarModel *markerModel() const;
    virtual MarkerToolBar *markerToolBar() const;
    virtual PlotModelInterface *plotModel() const;
    virtual MarkersTable *markersTable() const;
    virtual AnnotatedPlot *plot() const;
    virtual MarkerWidgetBaseSlotHandler *slotHandler() const;

    virtual void onStart();
    virtual void onStop();
    virtual void onUpdate();
    virtual void onEnabledChannelsChanged();
    virtual void removePlotTraces();
    virtual QString defaultParameterType() const;
    // The name the graph's markers are stored under with the scheme's device settings.
    virtual QString markersStorageName() const;

    void setParamsModelInfo(const std::vector<ParametersModel::ParamInfo> &info);
    std::vector<ParametersModel::ParamInfo> paramsInfo() const;
    GraphTraceType graphTraceType() const { return m_graphTraceType; }
    MarkerToolBarType markerToolBarType() const { return m_markerToolBarType; }
    QString parameterType() const { return m_parameterType; }

protected:
    void createSettingsWidget() override {}
    void setModelToContentView(InstrumentModel *, DriveWidget *) override {}
    void configureViews() override {}
    void activateContentView(bool) override {}
    void activateSettingsView(bool) override {}
    void onSetActive() override;

    // Some curve of the plot holds points.
    bool showsPoints() const;
    // Asked on a tick while the plot draws nothing: why, when the graph knows that it draws
    // nothing of data that is measured (the text shown on the plot; its readings stay). Empty
    // otherwise: the readings go with the curves.
    virtual QString whyNoPoints() const { return QString(); }
    virtual void createPlot();
    virtual void createParametersView();
    virtual void createMarkerToolBar();
    virtual void initMarkers();
    virtual void createMarkersTable();
    virtual void configureMarkersTable() = 0;
    virtual void createLayout();
    virtual void setModelRange() = 0;
    virtual void createPlotModel(InstrumentModel *model);
    virtual void setPlotModel(PlotModelInterface *plotModel);
    virtual ParametersModel *createParametersModel(InstrumentModel *model);
    virtual void configurePlotModel() = 0;
    virtual void setParametersInfo() = 0;
    virtual void configureParametersModel(ParametersModel *model) = 0;
    virtual void connectMarkerToolbarModel(MarkerToolBarModel *markerModel);
    virtual void connectInstrumentModel(InstrumentModel *model);
    virtual void setParameterType() = 0;
    virtual void setModelToMarkersTable(MarkerToolBarModel *markerModel) = 0;
    virtual void updateParameters() = 0;

    // Enables or disables the subscriptions of a trace list's traces with the page.
    void activateTraceInfoSubscriptions(bool active);
    // Whether the plot, the marker tool bar with its model and the plot model are
    // all there to change the plot's traces; each missing one is logged for caller.
    bool canChangePlotTraces(const char *caller) const;

    GraphTraceType m_graphTraceType;
    MarkerToolBarType m_markerToolBarType;
    ParametersTable *m_parametersTable = nullptr;
    MarkerToolBarModel *m_markerModel = nullptr;
    MarkerToolBar *m_markerToolBar = nullptr;
    PlotModelInterface *m_plotModel = nullptr;
    MarkersTable *m_markersTable = nullptr;
    AnnotatedPlot *m_plot = nullptr;
    QString m_parameterType;
    std::vector<ParametersModel::ParamInfo> m_paramsInfo;
    MarkerWidgetBaseSlotHandler *m_slotHandler = nullptr;
    QMetaObject::Connection m_updateControlConnection;
    // The parameters model is a child of the instrument model; the page releases it
    // (and its subscriptions) when the page goes.
    QPointer<ParametersModel> m_parametersModel;
    // The plot may outlive the page (its parent owns it); it must not keep the
    // plot model the page deletes.
    QPointer<AnnotatedPlot> m_livePlot;
};
