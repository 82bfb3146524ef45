/*
 * Builds a page around one plot in three phases: initialize() creates the widgets, setModel()
 * creates the plot, parameters and marker models and wires them, and onSetActive() adds or removes
 * the channel traces. While the page is active, onUpdate() pulls new data into the plot and then
 * refreshes the readings, the notice and the markers. The widgets must exist before a model
 * arrives, because setPlotModel() gives up when the plot, results table or tool bar is missing.
 * Subclasses fill in the hooks that these sequences call. The destructor cuts the ties between
 * objects that may outlive the page and the models it deletes.
 */
#include "pages/marker_content_widget_base.h"

#include "pages/markers_table_fit.h"

#include "base/funchelpers.h"
#include "base/iplotdata.h"
#include "engine/instrumentmodel.h"
#include "pages/marker_widget_base_slot_handler.h"
#include "pages/parameters_table.h"
#include "plots/annotatedplot.h"
#include "plots/markerstable.h"
#include "plots/markertoolbar.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotmodel.h"
#include "plots/spectrumplot.h"

#include <logger.h>

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

MarkerContentWidgetBase::MarkerContentWidgetBase(ContentWidgetType type, GraphTraceType traceType,
                                                 MarkerToolBarType markerToolBarType, QWidget *parent)
    : ContentWidgetBase(type, parent), m_graphTraceType(traceType), m_markerToolBarType(markerToolBarType)
{
    // setPlotModel() builds the marker model's object name from this one, so a subclass that
    // renames itself in its constructor renames the marker model too.
    setObjectName(
        QString("%1_%2_%3")
            .arg("MarkerContentWidgetBase", contentWidgetTypeToString(type), ModulationTypeName(traceType)));
}

MarkerContentWidgetBase::~MarkerContentWidgetBase()
{
    // First, so that a signal arriving during the teardown finds no page to forward to. Called
    // from a destructor, this runs the version of this class, not an override further down.
    removeSlotHandler();
    if (m_markerModel) {
        if (m_markerToolBar)
            m_markerToolBar->connectModel(nullptr);
        // The marker model goes later but reads the plot model, which goes now: it must not
        // hear the instrument model in between.
        if (InstrumentModel *instrument = m_markerModel->instrumentModel()) {
            // The null signal and null member match every connection from the instrument model to
            // the marker model, whoever made it.
            QObject::disconnect(instrument, nullptr, m_markerModel, nullptr);
            // Undoes the addStoredMarkers() call of setPlotModel().
            instrument->removeStoredMarkers(m_markerModel);
        }
        m_markerModel->deleteLater();
        m_markerModel = nullptr;
    }
    // The instrument model may have gone first and taken this child with it; the guarded pointer
    // then reads null, and deleting null does nothing.
    delete m_parametersModel.data();
    if (m_livePlot)
        m_livePlot->setModel(nullptr);
    // The page owns the plot model. The plot, if it still lives, has been told to let go of it
    // just above.
    delete m_plotModel;
    m_plotModel = nullptr;
}

// Clears the handler's page pointer first, so slots that are still queued do nothing. The
// disconnect() call cuts only what the handler itself emits; connections into it stay and end in
// that null check. A handler with a parent is left for the parent to delete. One without a parent
// is deleted by the event loop, which stays valid even if this call came from one of its slots.
void MarkerContentWidgetBase::removeSlotHandler()
{
    if (!m_slotHandler)
        return;
    m_slotHandler->setContentWidgetBase(nullptr);
    m_slotHandler->disconnect();
    if (!m_slotHandler->parent())
        m_slotHandler->deleteLater();
    m_slotHandler = nullptr;
}

// A repeated call keeps the existing handler, and with it the connections already made to it.
void MarkerContentWidgetBase::createSlotHandler()
{
    if (!m_slotHandler)
        m_slotHandler = new MarkerWidgetBaseSlotHandler(this, m_parentWidget);
}

// The order is a chain of dependencies: createPlot() may connect to the slot handler (PanoramaView
// does) and uses the content view as the plot's parent, and createLayout() places whatever widgets
// the earlier steps have left behind. No model is involved yet; setModel() brings it later.
void MarkerContentWidgetBase::initialize()
{
    createSlotHandler();
    m_contentView = createContentView();
    createPlot();
    // Set here and not in createPlot(), so that the destructor's guard also covers a plot made by
    // an override.
    m_livePlot = m_plot;
    createParametersView();
    createMarkerToolBar();
    initMarkers();
    createLayout();
}

void MarkerContentWidgetBase::createPlot()
{
    m_plot = new SpectrumPlot(m_graphTraceType, m_contentView);
}

void MarkerContentWidgetBase::createParametersView()
{
    m_parametersTable = new ParametersTable(m_parentWidget);
}

void MarkerContentWidgetBase::createMarkerToolBar()
{
    m_markerToolBar = new MarkerToolBar(m_parentWidget);
}

void MarkerContentWidgetBase::initMarkers()
{
    createMarkersTable();
    configureMarkersTable();
}

void MarkerContentWidgetBase::createMarkersTable()
{
    m_markersTable = new MarkersTable(m_parentWidget);
}

// The upper row holds the tool bar, the markers table and the plot; only the plot has a stretch
// factor, so it takes the spare width. The lower row holds the results table. The factors 10 and 0
// give spare height to the upper row. A widget that a subclass did not create is simply left out.
void MarkerContentWidgetBase::createLayout()
{
    if (!funcHelpers::checkObjectNotNull(m_contentView, LOGGER_LOCATION))
        return;
    auto *layout = new QVBoxLayout(m_contentView);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *upperRow = new QWidget(m_contentView);
    auto *upperLayout = new QHBoxLayout(upperRow);
    upperLayout->setSpacing(2);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    if (m_markerToolBar)
        upperLayout->addWidget(m_markerToolBar, 0, Qt::AlignTop);
    if (m_markersTable) {
        upperLayout->addWidget(m_markersTable, 0, Qt::AlignTop);
        // Not kept in a member: the helper becomes a child of the content view and is deleted with
        // it.
        new MarkersTableFit(m_contentView, m_markersTable);
    }
    if (m_plot)
        upperLayout->addWidget(m_plot, 1);
    layout->addWidget(upperRow, 10);

    auto *lowerRow = new QWidget(m_contentView);
    auto *lowerLayout = new QHBoxLayout(lowerRow);
    lowerLayout->setSpacing(0);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    if (m_parametersTable)
        lowerLayout->addWidget(m_parametersTable, 0);
    layout->addWidget(lowerRow, 0);
}

// Binds the page once. A model that arrives while a plot model exists is ignored, even after the
// instrument was released with null. A first call builds all the models, also on a null
// instrument.
void MarkerContentWidgetBase::setModel(InstrumentModel *model, DriveWidget *driveWidget)
{
    if (model && m_plotModel)
        return;
    m_driveWidget = driveWidget;
    // Only a null model gets this far when a plot model exists, so this branch releases the
    // instrument and keeps the plot model with its connections.
    if (m_plotModel) {
        m_plotModel->setInstrumentModel(model);
        m_model = model;
        return;
    }
    createPlotModel(model);
    // createPlotModel() hands its result over in m_plotModel, so an override has to set that
    // member.
    setPlotModel(m_plotModel);
}

void MarkerContentWidgetBase::createPlotModel(InstrumentModel *model)
{
    m_plotModel = new PlotModel(model);
}

ParametersModel *MarkerContentWidgetBase::createParametersModel(InstrumentModel *model)
{
    return new ParametersModel(model);
}

// Attaches a plot model to the widgets made by initialize(). The plot gets it first, then the
// subclass hooks set the range and names, and then the parameters model and the marker model are
// created on top of it. Until setParameterType() has run, m_parameterType is empty and
// onEnabledChannelsChanged() ignores channel changes. A null plot model only clears the plot and
// the stored pointers.
void MarkerContentWidgetBase::setPlotModel(PlotModelInterface *plotModel)
{
    // The single & evaluates all three checks, so each missing widget is reported; && would stop
    // at the first.
    const bool complete = funcHelpers::checkObjectNotNull(m_plot, LOGGER_LOCATION) &
                          funcHelpers::checkObjectNotNull(m_parametersTable, LOGGER_LOCATION) &
                          funcHelpers::checkObjectNotNull(m_markerToolBar, LOGGER_LOCATION);
    if (!complete)
        return;
    m_plotModel = plotModel;
    m_model = plotModel ? plotModel->instrumentModel() : nullptr;
    m_plot->setModel(plotModel);
    if (!plotModel)
        return;
    setModelRange();
    configurePlotModel();
    connectDriveWidget();
    // Must precede configureParametersModel(), which may fill the model from paramsInfo(), as
    // PanoramaView does.
    setParametersInfo();

    ParametersModel *parametersModel = createParametersModel(plotModel->instrumentModel());
    m_parametersModel = parametersModel;
    configureParametersModel(parametersModel);
    m_parametersTable->setModel(parametersModel);
    // The results under the plot are read from its pictures: new ones show none of the former.
    if (auto *model = dynamic_cast<PlotModel *>(plotModel); model && parametersModel)
        QObject::connect(model, &PlotModel::pictureStarted, parametersModel,
                         &ParametersModel::withdrawValues);

    m_markerModel = new MarkerToolBarModel(plotModel);
    m_markerModel->setObjectName(QString("MarkerToolBarModel__%1").arg(objectName()));
    connectMarkerToolbarModel(m_markerModel);
    connectInstrumentModel(m_model);
    setParameterType();
    if (m_markersTable)
        setModelToMarkersTable(m_markerModel);
    // The tool bar already has its model here, from connectMarkerToolbarModel().
    // MarkerToolBarWithPeaks passes true, MarkerToolBarWithoutPeaks false.
    m_markerToolBar->onSetUsePeaks(m_markerToolBarType == MarkerToolBarWithPeaks);
    m_parametersTable->fixHeight();
    if (m_model) {
        // Named before it is registered, so the instrument model never holds this marker model
        // without its storage name.
        m_markerModel->setStorageName(markersStorageName());
        m_model->addStoredMarkers(m_markerModel, m_markerModel);
    }
}

// Depends on the content type alone: two plots of the same type would share one name unless a
// subclass overrides this.
QString MarkerContentWidgetBase::markersStorageName() const
{
    return contentWidgetTypeToString(m_contentWidgetType);
}

// Links both directions: the marker model's commands go to the plot, and the plot's marker moves
// and axis changes come back. The connections are not unique ones, so a second call with the same
// marker model would deliver each signal twice; setPlotModel() calls this once for each marker
// model it creates.
void MarkerContentWidgetBase::connectMarkerToolbarModel(MarkerToolBarModel *markerModel)
{
    if (!markerModel || !m_plot)
        return;
    QObject::connect(markerModel, &MarkerToolBarModel::hideMarker, m_plot, &AnnotatedPlot::onHideMarker);
    QObject::connect(markerModel, &MarkerToolBarModel::hideAllMarkers, m_plot,
                     &AnnotatedPlot::onHideAllMarkers);
    QObject::connect(markerModel, &MarkerToolBarModel::clearMarkers, m_plot, &AnnotatedPlot::onClearlMarkers);
    QObject::connect(markerModel, &MarkerToolBarModel::addMarker, m_plot, &AnnotatedPlot::onAddMarker);
    QObject::connect(markerModel, &MarkerToolBarModel::setActiveMarker, m_plot,
                     &AnnotatedPlot::onSetActiveMarker);
    QObject::connect(markerModel, &MarkerToolBarModel::showMarker, m_plot, &AnnotatedPlot::onShowMarker);
    QObject::connect(m_plot, &AnnotatedPlot::markerPositionChanged, markerModel,
                     &MarkerToolBarModel::onMarkerPositionChanged);
    QObject::connect(m_plot, &AnnotatedPlot::markerMoved, markerModel,
                     &MarkerToolBarModel::onDisconnectMarker);
    // Unit and picture signals are wired only when the plot model is a PlotModel. With another
    // implementation the cast gives null and the rest of the wiring still holds.
    if (auto *plotModel = dynamic_cast<PlotModel *>(m_plotModel)) {
        QObject::connect(plotModel, &PlotModel::yUnitChanged, markerModel,
                         &MarkerToolBarModel::onYunitChanged);
        QObject::connect(plotModel, &PlotModel::xUnitChanged, markerModel,
                         &MarkerToolBarModel::onXunitChanged);
        QObject::connect(plotModel, &PlotModel::xUnitChanged, m_plot, &AnnotatedPlot::onXunitChanged);
        // At once, not at the next tick: an empty plot shows no level of its former picture.
        QObject::connect(plotModel, &PlotModel::pictureStarted, markerModel,
                         &MarkerToolBarModel::onPictureStarted);
        if (m_markersTable)
            QObject::connect(plotModel, &PlotModel::xUnitChanged, m_markersTable,
                             &MarkersTable::onXunitChanged);
    }
    QObject::connect(m_plot, &AnnotatedPlot::xaxisScaleChanged, markerModel,
                     &MarkerToolBarModel::onXaxisScaleChanged);
    // Last, so the plot already listens to whatever the marker model emits while it is being
    // attached. The trace functions depend on this step: canChangePlotTraces() refuses while the
    // tool bar has no model.
    if (m_markerToolBar)
        m_markerToolBar->connectModel(markerModel);
}

void MarkerContentWidgetBase::connectInstrumentModel(InstrumentModel *model)
{
    // Without a slot handler the measurement type connection below is skipped as well, so
    // createSlotHandler() has to run before the model is set.
    if (!model || !m_slotHandler)
        return;
    QObject::connect(model, &InstrumentModel::enabledChannelsChanged, m_slotHandler,
                     &MarkerWidgetBaseSlotHandler::onEnabledChannelsChanged);
    // Curves of another measurement type are not this one's: they go, and new data draws anew.
    if (m_plot)
        QObject::connect(model, &InstrumentModel::measurementTypeChanged, m_plot, &AnnotatedPlot::resetData);
}

// The first curve with data decides; a channel with no data object or an empty one does not count.
// The plot must exist, which onUpdate() checks before it calls.
bool MarkerContentWidgetBase::showsPoints() const
{
    for (int index : m_plot->curvesChannels()) {
        const IPlotData *data = m_plot->data(index);
        if (data && data->dataSize() > 0)
            return true;
    }
    return false;
}

// Visits each trace slot of the plot and skips those without an order. If one slot of three has an
// order, that one is switched, and on activation the start button is enabled; with no order at all
// it is disabled. Deactivation leaves the button as it is. A plot without a trace list has nothing
// to do here.
void MarkerContentWidgetBase::activateTraceInfoSubscriptions(bool active)
{
    PlotTraceInfoWidget *traceInfo = m_plot->traceInfoWidget();
    if (!traceInfo)
        return;
    bool anySubscription = false;
    for (int index = 0; index < m_plot->maxPlotTraceCount(); ++index) {
        signalAnalyzer::SubscriptionOrder order = traceInfo->getTraceInfo(index).order;
        if (order.isEmpty())
            continue;
        order.setEnabled(active);
        anySubscription = true;
    }
    if (active)
        emit traceInfo->setDriveWidgetStartButtonEnabled(anySubscription);
}

// Takes m_active as the state to bring about. Traces are added or removed before the plot,
// parameters and marker models are switched, and the subclass follows at the end.
void MarkerContentWidgetBase::onSetActive()
{
    const bool complete = funcHelpers::checkObjectNotNull(m_plotModel, LOGGER_LOCATION) &
                          funcHelpers::checkObjectNotNull(m_parametersTable, LOGGER_LOCATION);
    if (!complete)
        return;
    // This can already run a whole onUpdate() when a trace is added, ahead of the setActive()
    // calls below.
    if (m_active)
        onEnabledChannelsChanged();
    else
        removePlotTraces();
    // Told again by the first tick of the next activation.
    if (m_plot && !m_active)
        m_plot->setCanvasNotice(QString());
    if (m_plot)
        activateTraceInfoSubscriptions(m_active);
    m_plotModel->setActive(m_active);
    if (m_plot)
        m_plot->showResultWait();
    if (ParametersModel *parameters = m_parametersTable->model())
        parameters->setActive(m_active);
    if (m_markerModel)
        m_markerModel->setActive(m_active);
    if (m_active) {
        m_parametersTable->resizeColumns();
        InstrumentModel *model = m_plotModel->instrumentModel();
        // The stored connection prevents a second one when the page is activated twice in a row,
        // which would deliver each update twice. The connection is queued, so the plot reacts from
        // the event loop and not inside the instrument model's emit.
        if (model && m_plot && !m_updateControlConnection) {
            m_updateControlConnection =
                QObject::connect(model, &InstrumentModel::updateControl, m_plot,
                                 &AnnotatedPlot::onUpdateControl, Qt::QueuedConnection);
        }
    } else if (m_updateControlConnection) {
        QObject::disconnect(m_updateControlConnection);
        m_updateControlConnection = {};
    }
    // Last, so an override finds the models already switched; PanoramaView may add its first trace
    // here.
    activateContentView(m_active);
}

// Brings the traces in line with the enabled channels, which count from 1. With 4 channels and 1
// and 3 enabled, it asks for 1 and 3 to be added and for 2 and 4 to be removed. An update follows
// only if one of these calls reports a change.
void MarkerContentWidgetBase::onEnabledChannelsChanged()
{
    if (!m_active || !m_model || !m_plot || m_parameterType.isEmpty())
        return;
    const QList<int> enabled = m_model->enabledChannels();
    bool changed = false;
    const int channelCount = m_model->channelCount();
    for (int channel = 1; channel <= channelCount; ++channel) {
        // The |= operator does not short-circuit, so the remaining channels are still handled
        // after the first change.
        if (enabled.contains(channel))
            changed |= addPlotTrace(channel, m_parameterType, m_model->channelColor(channel));
        else
            changed |= removePlotTrace(channel, m_parameterType);
    }
    if (changed)
        onUpdate();
}

// Asks for removal on all channels, enabled or not, because the enabled set may have changed since
// the traces were added.
void MarkerContentWidgetBase::removePlotTraces()
{
    if (!m_plotModel || !m_markerToolBar || m_parameterType.isEmpty())
        return;
    InstrumentModel *model = m_plotModel->instrumentModel();
    if (!model)
        return;
    const int channelCount = model->channelCount();
    for (int channel = 1; channel <= channelCount; ++channel)
        removePlotTrace(channel, m_parameterType);
}

// The order matters: the tool bar is checked before its model() is read, and && stops the chain at
// the first missing object.
bool MarkerContentWidgetBase::canChangePlotTraces(const char *caller) const
{
    return funcHelpers::checkObjectNotNull(m_plot, LOGGER_LOCATION_OF(caller)) &&
           funcHelpers::checkObjectNotNull(m_markerToolBar, LOGGER_LOCATION_OF(caller)) &&
           funcHelpers::checkObjectNotNull(m_markerToolBar->model(), LOGGER_LOCATION_OF(caller)) &&
           funcHelpers::checkObjectNotNull(m_plotModel, LOGGER_LOCATION_OF(caller));
}

bool MarkerContentWidgetBase::addPlotTrace(int channel, const QString &paramId, const QColor &color)
{
    if (!canChangePlotTraces(__func__))
        return false;
    if (!m_plotModel->addTrace(m_plot, m_markerToolBar->model(), paramId, channel, color))
        return false;
    // Traces can also be requested through the slot handler, outside onSetActive(), so the plot
    // model is activated again for them here.
    m_plotModel->setActive(true);
    return true;
}

bool MarkerContentWidgetBase::removePlotTrace(int channel, const QString &paramId)
{
    if (!canChangePlotTraces(__func__))
        return false;
    return m_plotModel->removeTrace(m_plot, m_markerToolBar->model(), paramId, channel);
}

// Changes the parameter and colour of a trace in place. Unlike adding and removing, it passes no
// marker model, and updateTrace() takes the channel last.
bool MarkerContentWidgetBase::updatePlotTrace(int channel, const QString &oldParamId,
                                              const QString &newParamId, const QColor &color)
{
    if (!canChangePlotTraces(__func__))
        return false;
    return m_plotModel->updateTrace(m_plot, oldParamId, newParamId, color, channel);
}

void MarkerContentWidgetBase::onStart()
{
    if (m_plot)
        m_plot->onStart();
}

void MarkerContentWidgetBase::onStop()
{
    if (m_plot)
        m_plot->onStop();
}

// One tick of the active page. The data comes first because the test for points and the markers
// depend on it. A tick without new data skips only the replot; the notice, the wait display and
// the markers are still refreshed.
void MarkerContentWidgetBase::onUpdate()
{
    if (!m_active || !m_plotModel)
        return;
    const bool news = m_plotModel->updatePlotData(m_plot);
    updateParameters();
    // Readings belong to the curves they were measured on: a graph that draws nothing
    // (another measurement type gives it no data) reads nothing either, unless it can tell
    // why it draws nothing of what is measured.
    const bool drawsNothing = m_plot && !showsPoints();
    // There are three outcomes. Curves with points give an empty text, which clears any notice. No
    // points but a reason shows the reason and keeps the readings. No points and no reason
    // withdraws the readings, which is why this comes after updateParameters().
    const QString why = drawsNothing ? whyNoPoints() : QString();
    if (drawsNothing && why.isEmpty() && m_parametersTable && m_parametersTable->model())
        m_parametersTable->model()->withdrawValues();
    if (m_plot)
        m_plot->setCanvasNotice(why);
    // A tick without results draws nothing: a long record's page waits seconds for its next
    // one, and a change of view replots by itself (AnnotatedPlot).
    if (m_plot && news)
        m_plot->replot();
    if (m_plot)
        m_plot->showResultWait();
    if (m_markerModel)
        m_markerModel->onUpdate();
}

// Empty means no preference; PanoramaView::activateContentView() then takes any parameter on
// offer.
QString MarkerContentWidgetBase::defaultParameterType() const
{
    return QString();
}

// Only stores the rows. They reach the table when configureParametersModel() passes them on, so a
// later call changes nothing on screen by itself.
void MarkerContentWidgetBase::setParamsModelInfo(const std::vector<ParametersModel::ParamInfo> &info)
{
    m_paramsInfo = info;
}

std::vector<ParametersModel::ParamInfo> MarkerContentWidgetBase::paramsInfo() const
{
    return m_paramsInfo;
}

ParametersTable *MarkerContentWidgetBase::parametersTable() const
{
    return m_parametersTable;
}
MarkerToolBarModel *MarkerContentWidgetBase::markerModel() const
{
    return m_markerModel;
}
MarkerToolBar *MarkerContentWidgetBase::markerToolBar() const
{
    return m_markerToolBar;
}
PlotModelInterface *MarkerContentWidgetBase::plotModel() const
{
    return m_plotModel;
}
MarkersTable *MarkerContentWidgetBase::markersTable() const
{
    return m_markersTable;
}
AnnotatedPlot *MarkerContentWidgetBase::plot() const
{
    return m_plot;
}
MarkerWidgetBaseSlotHandler *MarkerContentWidgetBase::slotHandler() const
{
    return m_slotHandler;
}
