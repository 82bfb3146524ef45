/*
 * Joins an inner plot page and a settings panel into one page and passes model, drive and
 * activation calls on to them. createContentView has to run before createSettingsWidget, because
 * the panel's signals are connected straight to the inner page's plot. Start and stop signals from
 * the drive widget also go directly to that plot, while its update signal goes to the inner page's
 * slot handler.
 */
#include "pages/phase_noise_view.h"

#include "base/funchelpers.h"
#include "controls/drivewidget.h"
#include "controls/phase_noise_settings.h"
#include "engine/instrumentmodel.h"
#include "pages/marker_widget_base_slot_handler.h"
#include "pages/phase_noise_content_view.h"
#include "plots/phasenoiseplot.h"

#include <logger.h>

namespace {
// These are enum values written as plain integers and cast where they are used, so the compiler
// will not notice if an enum is renumbered.
constexpr int kPhaseNoisePage = 3;
constexpr int kPlainSignal = 0;
constexpr int kNoPeakFunctions = 1;
} // namespace

PhaseNoiseView::PhaseNoiseView(ContentWidgetType type, QWidget *parent) : ContentWidgetBase(type, parent)
{
    setObjectName(QString("%1_%2").arg("PhaseNoiseView", contentWidgetTypeToString(type)));
}

PhaseNoiseView::~PhaseNoiseView()
{
    // The inner page owns the view this page shows and deletes it.
    delete m_contentPage;
    // The base destructor runs next; clearing the pointer keeps it from reaching the deleted
    // widget.
    m_contentView = nullptr;
}

IContentWidget *PhaseNoiseView::createWidget(QWidget *parent)
{
    auto *page = new PhaseNoiseView(ContentWidgetType(kPhaseNoisePage), parent);
    // Initialization is a separate step because virtual calls made inside a base constructor would
    // not reach this class's overrides.
    page->initialize();
    return page;
}

QString PhaseNoiseView::widgetTitle() const
{
    return tr("Phase noise measurement");
}

QString PhaseNoiseView::widgetShortTitle() const
{
    return tr("Phase noise");
}

QWidget *PhaseNoiseView::createContentView()
{
    m_contentPage =
        new PhaseNoiseContentView(ContentWidgetType(kPhaseNoisePage), GraphTraceType(kPlainSignal),
                                  MarkerToolBarType(kNoPeakFunctions), m_parentWidget);
    // The inner page is initialized before its widget is asked for, since that widget is what this
    // page shows.
    m_contentPage->initialize();
    return m_contentPage->widget();
}

void PhaseNoiseView::createSettingsWidget()
{
    auto *settings = new PhaseNoiseSettings(m_parentWidget);
    // Stored before the plot is checked, so the page keeps its settings panel even when there is
    // no plot to connect.
    m_settingsWidget = settings;
    AnnotatedPlot *plot = m_contentPage ? m_contentPage->plot() : nullptr;
    if (!funcHelpers::checkObjectNotNull(plot, LOGGER_LOCATION))
        return;
    // Queued: the offset editors change during a refresh; the plot rescales after it.
    QObject::connect(settings, &PhaseNoiseSettings::borderChanged, plot, &AnnotatedPlot::onRescale,
                     Qt::QueuedConnection);
    // The plot keeps its top and moves its bottom: with the top at 0, a step of 10 and 10
    // divisions, the axis runs from -100 to 0.
    QObject::connect(settings, &SettingsWidget::setYstep, plot, &AnnotatedPlot::onSetYstep);
}

void PhaseNoiseView::setModelToContentView(InstrumentModel *model, DriveWidget *driveWidget)
{
    if (funcHelpers::checkObjectNotNull(m_contentPage, LOGGER_LOCATION))
        m_contentPage->setModel(model, driveWidget);
}

// These connections are not unique ones, so calling this twice for the same drive widget would run
// every slot twice per signal.
void PhaseNoiseView::connectDriveWidget()
{
    if (!m_driveWidget || !m_contentPage)
        return;
    if (AnnotatedPlot *plot = m_contentPage->plot()) {
        QObject::connect(m_driveWidget, &DriveWidget::start, plot, &AnnotatedPlot::onStart);
        QObject::connect(m_driveWidget, &DriveWidget::stop, plot, &AnnotatedPlot::onStop);
    }
    if (MarkerWidgetBaseSlotHandler *handler = m_contentPage->slotHandler())
        QObject::connect(m_driveWidget, &DriveWidget::updateSignal, handler,
                         &MarkerWidgetBaseSlotHandler::onUpdate);
}

void PhaseNoiseView::configureViews()
{
    if (!m_model)
        return;
    // Qt::UniqueConnection refuses a duplicate, so this method may run again for the same model
    // without doubling the calls.
    if (m_settingsWidget)
        QObject::connect(m_settingsWidget, &SettingsWidget::clearMessage, m_model,
                         &InstrumentModel::clearMessage, Qt::UniqueConnection);
    // The grid pages get new graphs for another configuration; this page keeps its plot.
    if (AnnotatedPlot *plot = m_contentPage ? m_contentPage->plot() : nullptr)
        QObject::connect(m_model, &InstrumentModel::anotherConfigurationRuns, plot,
                         &AnnotatedPlot::resetYaxisScale, Qt::UniqueConnection);
}

// Activation is forwarded to the inner page, which holds the plot and its updates; without one,
// nothing happens.
void PhaseNoiseView::activateContentView(bool active)
{
    if (funcHelpers::checkObjectNotNull(m_contentPage, LOGGER_LOCATION))
        m_contentPage->setActive(active);
}

void PhaseNoiseView::activateSettingsView(bool active)
{
    if (funcHelpers::checkObjectNotNull(m_settingsWidget, LOGGER_LOCATION))
        m_settingsWidget->setActive(active);
}
