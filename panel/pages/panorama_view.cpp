/*
 * Adapts the plot page to one cell of a grid. The grid type selects a PanoramaKind, whose strings
 * name the trace parameter, the x range parameters and the peak list for the setup steps of the
 * base class. The S-parameter type also has a trace list inside the plot, and its requests reach
 * the page through the slot handler. On activation that list is restored or, if it is still empty,
 * given a first trace. A type that panoramaKind() does not list makes gridWidgetTitle() and
 * setParameterType() throw, while the other lookups pass over it.
 */
#include "pages/panorama_view.h"

#include "base/funchelpers.h"
#include "base/gridwidgettype.h"
#include "controls/drivewidget.h"
#include "controls/settingswidget.h"
#include "engine/instrumentmodel.h"
#include "engine/parameterscalecontroller.h"
#include "pages/marker_widget_base_slot_handler.h"
#include "pages/parameters_table.h"
#include "plots/markerstable.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/plotmodel.h"
#include "plots/spectrumplot.h"
#include "plots/trace_creation_widget.h"

#include <logger.h>

#include <QCoreApplication>

#include <stdexcept>

namespace {

// A level reads with the decimals the markers and the plot's corner read it with: one level,
// one text.
constexpr int levelDecimals = 3;
// What differs between the panorama kinds; the title is the one the list of graphs offers
// (gridWidgetTypeDisplayName).
struct PanoramaKind
{
    // Becomes m_parameterType, of which the base class asks for one trace per enabled channel.
    const char *parameterType;
    // The first choice when an empty trace list needs a trace, see activateContentView().
    const char *defaultParameterType;
    const char *peakSubscription; // null: no peak list
    // The names of the parameters that bound the x axis, passed on in configurePlotModel().
    const char *xLow;
    const char *xHigh;
};

// The result points to static data, so callers may keep it, but they must handle null for an
// unlisted type. For example, 8 gives the PM kind with PM_f0 and PM_f1, and 2 gives null.
const PanoramaKind *panoramaKind(GridWidgetType type)
{
    static const PanoramaKind spectrum{"spectrum", "spectrum", "peaks", "F0", "F1"};
    static const PanoramaKind am{"spectrumAM", "spectrumAM", "peaks_AM", "AM_f0", "AM_f1"};
    static const PanoramaKind fm{"spectrumFM", "spectrumFM", "peaks_FM", "FM_f0", "FM_f1"};
    static const PanoramaKind pm{"spectrumPM", "spectrumPM", "peaks_PM", "PM_f0", "PM_f1"};
    static const PanoramaKind iq{"spectrumIQ", "spectrumIQ", "peaks_IQ", "F0", "F1"};
    static const PanoramaKind sParameters{"", "S11_log", nullptr, "F0", "F1"};
    switch (static_cast<int>(type)) {
    case 1:
        return &spectrum;
    case 6:
        return &am;
    case 7:
        return &fm;
    case 8:
        return &pm;
    case 9:
        return &iq;
    case 12:
        return &sParameters;
    default:
        return nullptr;
    }
}

// Has to match the case label of sParameters in panoramaKind(); nothing ties the two together.
constexpr int kSParametersGridType = 12;
constexpr int kSpectrumPage = 2;
constexpr double kMinimumYRange = 2.0;
constexpr int kMaxResultColumns = 6;
constexpr int kTraceInfoPreviewRows = 4;
constexpr int kTraceInfoPreviewColumns = 6;
constexpr int kHzToMHz = 6;
constexpr int kEngineUnit = ParametersModel::kEngineUnit;
} // namespace

PanoramaView::PanoramaView(ContentWidgetType contentType, GraphTraceType traceType,
                           MarkerToolBarType markerToolBarType, GridWidgetType gridType, QWidget *parent)
    : GridWidgetBase(contentType, traceType, markerToolBarType, gridType, parent)
{
    // Runs after the base constructors and so replaces the name they set. widgetTitle() and the
    // content view's name follow this one.
    setObjectName(
        QString("%1_%2_%3")
            .arg("PanoramaView", contentWidgetTypeToString(contentType), ModulationTypeName(traceType)));
}

QString PanoramaView::widgetTitle() const
{
    return objectName();
}

AnnotatedPlot *PanoramaView::plot() const
{
    return m_plot;
}

// The lookup serves only as a check; the text itself comes from gridWidgetTypeDisplayName().
QString PanoramaView::gridWidgetTitle() const
{
    const PanoramaKind *kind = panoramaKind(m_gridWidgetType);
    if (!kind)
        throw std::logic_error("unknown grid widget type");
    return gridWidgetTypeDisplayName(m_gridWidgetType);
}

QWidget *PanoramaView::gridWidget()
{
    m_contentView = createContentView();
    return m_contentView;
}

// Both gridWidget() and initialize() store this result in m_contentView. Whichever runs first
// creates the widget, and the other gets the same one back.
QWidget *PanoramaView::createContentView()
{
    if (m_contentView)
        return m_contentView;
    auto *view = new QWidget(m_parentWidget);
    view->setObjectName(QString("ContentWidget_%1").arg(objectName()));
    return view;
}

void PanoramaView::createPlot()
{
    m_spectrumPlot = new SpectrumPlot(m_graphTraceType, m_contentView);
    m_plot = m_spectrumPlot;
    // The trace list that follows belongs to the S-parameter type alone. Its connections need
    // m_slotHandler, which initialize() creates before it calls this method.
    if (static_cast<int>(m_gridWidgetType) != kSParametersGridType)
        return;
    m_plot->addTraceInfoWidget(this, kTraceInfoPreviewRows, kTraceInfoPreviewColumns);
    if (PlotTraceInfoWidget *traceInfo = m_plot->traceInfoWidget()) {
        // The trace index the list carries takes the place of the channel.
        QObject::connect(traceInfo, &PlotTraceInfoWidget::addPlotTraceRequest, m_slotHandler,
                         &MarkerWidgetBaseSlotHandler::onAddPlotTrace);
        QObject::connect(traceInfo, &PlotTraceInfoWidget::removePlotTraceRequest, m_slotHandler,
                         &MarkerWidgetBaseSlotHandler::onRemovePlotTrace);
        QObject::connect(traceInfo, &PlotTraceInfoWidget::traceUpdateRequested, m_slotHandler,
                         &MarkerWidgetBaseSlotHandler::onUpdatePlotTrace);
    }
    m_plot->setMaxPlotTraceCount(kMaxSParameterTraces);
}

void PanoramaView::setInstrumentModel(InstrumentModel *model, DriveWidget *driveWidget,
                                      SettingsWidget *settingsWidget)
{
    // Called first, so that a plot model set by the base class is in place when m_plot->model() is
    // read below. The unique connections keep a repeated call with the same objects from doubling
    // the signals.
    GridWidgetBase::setInstrumentModel(model, driveWidget, settingsWidget);
    if (!m_plot)
        return;
    PlotTraceInfoWidget *traceInfo = m_plot->traceInfoWidget();
    if (driveWidget && traceInfo) {
        QObject::connect(traceInfo, &PlotTraceInfoWidget::setDriveWidgetStartButtonEnabled, driveWidget,
                         &DriveWidget::setStartButtonEnabled, Qt::UniqueConnection);
    }
    if (!settingsWidget)
        return;
    if (auto *plotModel = dynamic_cast<PlotModel *>(m_plot->model())) {
        QObject::connect(settingsWidget, &SettingsWidget::setHoldType, plotModel, &PlotModel::onHolderChanged,
                         Qt::UniqueConnection);
    }
    // The y axis type is linked in both directions: it can be changed in the settings or on the
    // plot, and the other side is told.
    QObject::connect(settingsWidget, &SettingsWidget::setYaxisType, m_plot, &AnnotatedPlot::onSetYaxisType,
                     Qt::UniqueConnection);
    QObject::connect(m_plot, &AnnotatedPlot::setYaxisType, settingsWidget, &SettingsWidget::updatetYaxisType,
                     Qt::UniqueConnection);
}

void PanoramaView::setModelRange()
{
    if (funcHelpers::checkObjectNotNull(m_plotModel, LOGGER_LOCATION))
        m_plotModel->setMinimumYRange(kMinimumYRange);
}

void PanoramaView::configurePlotModel()
{
    if (!funcHelpers::checkObjectNotNull(m_plotModel, LOGGER_LOCATION))
        return;
    if (const PanoramaKind *kind = panoramaKind(m_gridWidgetType)) {
        m_plotModel->setXlowParameterName(kind->xLow);
        m_plotModel->setXhighParameterName(kind->xHigh);
    }
    PlotTraceInfoWidget *traceInfo = m_plot ? m_plot->traceInfoWidget() : nullptr;
    if (!traceInfo)
        return;
    traceInfo->setPlotModel(m_plotModel);
    InstrumentModel *model = m_plotModel->instrumentModel();
    // The creator can offer only what the scale controller knows, so without an instrument model
    // or controller its list is not filled here.
    if (traceInfo->traceCreator() && model && model->paramsScaleController())
        traceInfo->traceCreator()->setAvailableParameters(model->paramsScaleController()->scaledParamsIds(),
                                                          true);
    // The request to restore moves from the page's flag into m_restorePending. The restore itself
    // waits for activateContentView(), which can try it on more than one activation.
    m_restorePending = deserializationNeeded();
    setDeserializationNeeded(false);
}

// Each row gives the parameter name, the decimals, the label and the unit. Only trace type 0 looks
// at the page: on kSpectrumPage it lists frequency, amplitude and power, elsewhere just frequency
// and power. A type without a case gives no rows.
std::vector<ParametersModel::ParamInfo> PanoramaView::resultRows(GraphTraceType traceType,
                                                                 ContentWidgetType page)
{
    const QString power = QCoreApplication::translate("PanoramaView", "Power");
    switch (static_cast<int>(traceType)) {
    case 0:
        if (static_cast<int>(page) == kSpectrumPage)
            return {{"frequency", 6, "F", kHzToMHz},
                    {"amplitude", levelDecimals, "A", kEngineUnit},
                    {"power", levelDecimals, power, kEngineUnit}};
        return {{"frequency", 6, "F", kHzToMHz}, {"power", levelDecimals, "P", kEngineUnit}};
    case 1:
        return {{"AMfrequency", 6, "F", kHzToMHz}};
    case 2:
        return {{"FMfrequency", 6, "F", kHzToMHz}};
    case 3:
        return {{"PMfrequency", 6, "F", kHzToMHz}};
    case 4:
        return {{"IQ_frequency", 6, "F", kHzToMHz},
                {"IQ_amplitude", levelDecimals, "A", kEngineUnit},
                {"IQ_RMS", levelDecimals, power, kEngineUnit}};
    default:
        return {};
    }
}

void PanoramaView::setParametersInfo()
{
    setParamsModelInfo(resultRows(m_graphTraceType, m_contentWidgetType));
}

void PanoramaView::configureParametersModel(ParametersModel *model)
{
    if (!model)
        return;
    model->setMaxColumns(kMaxResultColumns);
    model->setParamsInfo(paramsInfo());
}

// Runs inside setPlotModel(), so an unlisted grid type throws there, after configurePlotModel()
// has let it pass.
void PanoramaView::setParameterType()
{
    const PanoramaKind *kind = panoramaKind(m_gridWidgetType);
    if (!kind)
        throw std::logic_error("unknown parameter for grid widget type");
    m_parameterType = kind->parameterType;
}

void PanoramaView::setModelToMarkersTable(MarkerToolBarModel *markerModel)
{
    if (m_markersTable)
        m_markersTable->setModel(markerModel);
    const PanoramaKind *kind = panoramaKind(m_gridWidgetType);
    // A kind without a peak list, such as sParameters, leaves the marker model's peak name
    // untouched.
    if (markerModel && kind && kind->peakSubscription)
        markerModel->setPeakSubscriptionName(kind->peakSubscription);
}

void PanoramaView::updateParameters()
{
    if (m_parametersTable && m_parametersTable->model())
        m_parametersTable->model()->updateValues();
}

QString PanoramaView::defaultParameterType() const
{
    const PanoramaKind *kind = panoramaKind(m_gridWidgetType);
    return kind ? QString(kind->defaultParameterType) : QString();
}

// Does nothing for a plot without a trace list. Otherwise a pending restore is tried first, and
// only a list that is still empty gets a default trace. The request travels through the slot
// handler to addPlotTrace().
void PanoramaView::activateContentView(bool active)
{
    PlotTraceInfoWidget *traceInfo = m_plot ? m_plot->traceInfoWidget() : nullptr;
    if (!traceInfo)
        return;
    if (active) {
        // A failed attempt keeps the flag set.
        if (m_restorePending && traceInfo->tryDeserialize())
            m_restorePending = false;
        TraceCreationWidget *creator = traceInfo->traceCreator();
        if (traceInfo->isEmpty() && creator && !creator->availableParamsIds().isEmpty()) {
            // The restore is given up once a default trace is added, so a later activation does
            // not restore on top of it. If no parameters are on offer yet, this branch is skipped
            // and the next activation tries again.
            m_restorePending = false;
            const QSet<QString> offered = creator->availableParamsIds();
            const QString preferred = defaultParameterType();
            // For sParameters this picks S11_log if it is offered. Otherwise any offered name may
            // come out, since a QSet has no order; the check above ensures there is a first
            // element to read.
            const QString parameter =
                !preferred.isEmpty() && offered.contains(preferred) ? preferred : *offered.cbegin();
            // The invalid colour lets the plot model choose one.
            emit traceInfo->addPlotTraceRequest(m_plot->availableTraceIndex(), parameter, QColor());
        }
    }
    // After the restore or the default trace, so the list is switched on with its contents in
    // place.
    traceInfo->setActive(active);
}
