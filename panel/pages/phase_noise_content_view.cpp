/*
 * Supplies the phase-noise parts that the marker page base works with: container widget, plot,
 * plot model and result rows. The container has to exist before the plot, which becomes its child,
 * and the row descriptions have to be set before the parameters model is configured with them.
 * Afterwards each tick goes through onUpdate to the plot, the results table and the markers in
 * turn.
 */
#include "pages/phase_noise_content_view.h"

#include "pages/parameters_table.h"
#include "plots/markerstable.h"
#include "plots/markertoolbarmodel.h"
#include "plots/phasenoisemodel.h"
#include "plots/phasenoiseplot.h"

#include <QWidget>

namespace {
constexpr int kEngineUnit = ParametersModel::kEngineUnit;
}

PhaseNoiseContentView::PhaseNoiseContentView(ContentWidgetType type, GraphTraceType traceType,
                                             MarkerToolBarType markerToolBarType, QWidget *parent)
    : MarkerContentWidgetBase(type, traceType, markerToolBarType, parent)
{
    // The name joins class, page type and trace type with underscores; createContentView builds
    // the container's name from it.
    setObjectName(
        QString("%1_%2_%3")
            .arg("PhaseNoiseContentView", contentWidgetTypeToString(type), ModulationTypeName(traceType)));
}

QWidget *PhaseNoiseContentView::createContentView()
{
    // Once a container is set, a repeated call returns it instead of making a second one.
    if (m_contentView)
        return m_contentView;
    auto *view = new QWidget(m_parentWidget);
    view->setObjectName(QString("ContentWidget_%1").arg(objectName()));
    return view;
}

void PhaseNoiseContentView::createPlot()
{
    // One object under two pointers: the typed one serves onUpdate, the base one serves code that
    // knows only the general plot.
    m_phaseNoisePlot = new PhaseNoisePlot(m_contentView);
    m_plot = m_phaseNoisePlot;
}

void PhaseNoiseContentView::createPlotModel(InstrumentModel *model)
{
    m_plotModel = new PhaseNoiseModel(model);
}

void PhaseNoiseContentView::setParametersInfo()
{
    // Both jitter rows carry the same label, so only their keys tell them apart.
    setParamsModelInfo({{"jitter_percent", 2, tr("Jitter"), kEngineUnit},
                        {"jitter_time", 2, tr("Jitter"), kEngineUnit},
                        {"frequency", 6, tr("Frequency"), kEngineUnit},
                        {"amplitude", 3, tr("Peak value"), kEngineUnit}});
}

void PhaseNoiseContentView::configureParametersModel(ParametersModel *model)
{
    if (!model)
        return;
    // paramsInfo() supplies the rows given in setParametersInfo, so that method has to run first.
    model->setMaxColumns(kResultColumns);
    model->setParamsInfo(paramsInfo());
}

void PhaseNoiseContentView::setParameterType()
{
    m_parameterType = "phase_noise";
}

void PhaseNoiseContentView::setModelToMarkersTable(MarkerToolBarModel *markerModel)
{
    if (m_markersTable)
        m_markersTable->setModel(markerModel);
}

void PhaseNoiseContentView::onUpdate()
{
    // Runs on every tick: while the page is hidden its traces are gone and its
    // subscriptions disabled, so there is nothing to drain.
    if (m_phaseNoisePlot)
        m_phaseNoisePlot->onUpdate();
    // Each part is checked separately, so one that was not created does not stop the others from
    // updating.
    if (m_parametersTable)
        m_parametersTable->onUpdate();
    if (m_markerModel)
        m_markerModel->onUpdate();
}
