/*
 * Builds a page around a grid of graphs and its settings panel, both taken from the page's kind
 * and placement rules. Binding a model first lets the grid take a stored layout, and
 * configureViews then fills a grid that is still empty with the default graphs. Activation is
 * passed on to both parts.
 */
#include "pages/grid_page.h"

#include "controls/settingswidget.h"
#include "engine/instrumentmodel.h"
#include "pages/grid_view.h"

#include <logger.h>

#include <QCoreApplication>

// The kind is held by reference, so it must outlive the page.
GridPage::GridPage(const GridPageKind &kind, ContentWidgetType type, QWidget *parent)
    : ContentWidgetBase(type, parent), m_kind(kind)
{
    setObjectName(QString("%1_%2").arg(kind.className, contentWidgetTypeToString(type)));
}

QString GridPage::widgetTitle() const
{
    return QCoreApplication::translate(m_kind.className, m_kind.title);
}

QString GridPage::widgetShortTitle() const
{
    return m_kind.shortTitle ? QCoreApplication::translate(m_kind.className, m_kind.shortTitle)
                             : widgetTitle();
}

void GridPage::createSettingsWidget()
{
    m_settingsWidget = m_kind.makeSettings(m_parentWidget);
}

QWidget *GridPage::createContentView()
{
    // The grid starts with no types and adds nothing itself: the offered list is set next,
    // together with the flag that lets a type be used more than once.
    const GridPlacementRules rules = gridPlacementRules(m_contentWidgetType);
    m_gridView = new GridView(rules.graphLimit, false, m_contentWidgetType, {}, m_parentWidget);
    m_gridView->setAvailableWidgetsTypes(rules.offered, rules.repeatable);
    m_gridView->setDefaultWidgetTypes(defaultTypes());
    return m_gridView;
}

void GridPage::setModelToContentView(InstrumentModel *model, DriveWidget *driveWidget)
{
    if (!m_gridView)
        return;
    // Registering applies a layout the model already holds for this page, so the
    // defaults below are added only to a grid that is still empty.
    if (model)
        model->addGridView(m_gridView);
    m_gridView->setInstrumentModel(model, driveWidget, m_settingsWidget);
}

void GridPage::setModelToSettingsWidget(InstrumentModel *model)
{
    if (!m_settingsWidget) {
        Logger::instance().critical("SettingsWidget is nullptr", LOGGER_LOCATION);
        return;
    }
    m_settingsWidget->setModel(model);
    // The model can be cleared and bound again, which brings the same pair here twice; the unique
    // connection keeps one clearMessage call per signal.
    if (model) {
        QObject::connect(m_settingsWidget, &SettingsWidget::clearMessage, model,
                         &InstrumentModel::clearMessage, Qt::UniqueConnection);
    }
}

void GridPage::configureViews()
{
    if (m_gridView && m_gridView->count() == 0)
        m_gridView->showDefaultLayout();
}

void GridPage::activateContentView(bool active)
{
    if (m_gridView)
        m_gridView->setGridViewActive(active);
}

void GridPage::activateSettingsView(bool active)
{
    if (m_settingsWidget)
        m_settingsWidget->setActive(active);
}
