#include "pages/content_widget_base.h"

#include "base/engineaccess.h"
#include "base/funchelpers.h"
#include "controls/drivewidget.h"
#include "controls/settingswidget.h"
#include "engine/instrumentmodel.h"

#include <logger.h>

#include <QWidget>

ContentWidgetBase::ContentWidgetBase(ContentWidgetType type, QWidget *parent)
    : m_contentWidgetType(type), m_parentWidget(parent)
{
    m_objectName = QString("%1_%2").arg("ContentWidgetBase", contentWidgetTypeToString(type));
}

ContentWidgetBase::~ContentWidgetBase()
{
    if (!m_contentView)
        return;
    QObject::disconnect(m_contentView, nullptr, nullptr, nullptr);
    // The view is the page's own. A graph's view comes here out of its grid, maybe from
    // inside one of its own signals, so that one goes when the event loop next runs.
    if (m_contentView->parent())
        delete m_contentView;
    else
        m_contentView->deleteLater();
}

void ContentWidgetBase::initialize()
{
    // Content first: a page may connect its settings panel to the plot inside.
    m_contentView = createContentView();
    createSettingsWidget();
}

void ContentWidgetBase::setModel(InstrumentModel *model, DriveWidget *driveWidget)
{
    if (model && m_model)
        return;
    m_model = model;
    m_driveWidget = driveWidget;
    setModelToContentView(model, driveWidget);
    setModelToSettingsWidget(model);
    if (model && driveWidget) {
        connectDriveWidget();
        configureViews();
        checkErrors();
    }
}

ContentWidgetType ContentWidgetBase::contentWidgetType() const
{
    return m_contentWidgetType;
}

QWidget *ContentWidgetBase::widget()
{
    return m_contentView;
}

QWidget *ContentWidgetBase::topRightWidget()
{
    return m_driveWidget;
}

QWidget *ContentWidgetBase::settingsWidget()
{
    return m_settingsWidget;
}

void ContentWidgetBase::setModelToSettingsWidget(InstrumentModel *model)
{
    if (!m_settingsWidget) {
        Logger::instance().critical("SettingsWidget is nullptr", LOGGER_LOCATION);
        return;
    }
    m_settingsWidget->setModel(model);
}

void ContentWidgetBase::setActive(bool active)
{
    if (!m_model)
        return;
    if (m_model->isBusy()) {
        Logger::instance().debug("ContentWidgetBase::setActive, instrument is busy!", LOGGER_LOCATION);
        return;
    }
    // A page that is not active holds no settings of its own in the engine: leaving it
    // again would store another page's settings as its own.
    if (!active && !m_active)
        return;
    m_active = active;
    onSetActive();
}

bool ContentWidgetBase::isActive() const
{
    return m_active;
}

void ContentWidgetBase::onSetActive()
{
    if (m_active)
        activate();
    else
        deactivate();
}

void ContentWidgetBase::activate()
{
    if (!funcHelpers::checkObjectNotNull(m_model, LOGGER_LOCATION))
        return;
    // A restart queued before the page change may have run since the last page stopped
    // the measurement; the engine takes the page's settings and subscriptions only while
    // it is stopped.
    emit m_model->stopCommand();
    m_model->restoreInstrumentState(m_contentWidgetType);
    activateContentView(true);
    activateSettingsView(true);
    if (funcHelpers::checkObjectNotNull(m_driveWidget, LOGGER_LOCATION))
        m_driveWidget->pageChanged();
    m_model->checkState();
    m_model->restart();
}

void ContentWidgetBase::deactivate()
{
    if (!funcHelpers::checkObjectNotNull(m_model, LOGGER_LOCATION))
        return;
    // Stop before saving, so the stored configuration is a quiet one.
    emit m_model->stopCommand();
    m_model->saveInstrumentState(m_contentWidgetType);
    activateContentView(false);
    activateSettingsView(false);
}

void ContentWidgetBase::checkErrors()
{
    if (!m_model)
        return;
    const QString error = QString::fromStdString(m_model->engine().errorMessage());
    if (error.isEmpty())
        return;
    emit m_model->setMessage(error);
    Logger::instance().debug(error, LOGGER_LOCATION);
}
