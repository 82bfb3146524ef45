/*
 * Builds a vertical bar of marker actions and ties it to one model at a time. Clicks go straight
 * to the model's slots, and the model's updateToolBar signal leads back to onUpdate, which reads
 * the model's state into the actions. The connection handles are kept so that unbinding can undo
 * both directions. The model is held by a plain pointer, so it must stay alive while bound.
 */
#include "plots/markertoolbar.h"

#include "base/iconprovider.h"
#include "plots/markertoolbarmodel.h"

#include <QAction>

MarkerToolBar::MarkerToolBar(QWidget *parent) : QToolBar(parent)
{
    setOrientation(Qt::Vertical);
    setIconSize(QSize(iconSide, iconSide));
    createActions();
}

// The bar's addAction creates the action and appends its button, so the order of calls in
// createActions is the order on the bar.
QAction *MarkerToolBar::makeAction(const QString &text, const QString &icon, const QString &onIcon)
{
    QAction *action = addAction(getIcon(icon, onIcon), text);
    action->setToolTip(text);
    return action;
}

void MarkerToolBar::createActions()
{
    m_peakSearchAction = makeAction(tr("peak search"), "marker_peak_set");
    m_leftPeakAction = makeAction(tr("move to left peak"), "marker_left_peak");
    m_rightPeakAction = makeAction(tr("move to right peak"), "marker_right_peak");
    m_peakTrackingAction = makeAction(tr("peak tracking"), "marker_peak_no", "marker_peak");
    m_peakTrackingAction->setCheckable(true);
    m_centerAction = makeAction(tr("center around marker"), "marker_center");
    m_deltaAction = makeAction(tr("delta marker"), "marker_delta_no", "marker_delta");
    m_deltaAction->setCheckable(true);
    m_addAction = makeAction(tr("add new marker"), "marker_add");
    m_deleteAction = makeAction(tr("delete marker"), "marker_delete");
    m_hideAllAction = makeAction(tr("hide all markers"), "marker_hide");
    m_showTableAction = makeAction(tr("hide marker's table"), "marker_table_hide", "marker_table");
    m_showTableAction->setCheckable(true);
    // Starts checked to match the "hide" wording of its tool tip; no model is connected yet to
    // hear of it.
    m_showTableAction->setChecked(true);
}

QList<QAction *> MarkerToolBar::markerActions() const
{
    return {m_peakSearchAction, m_leftPeakAction, m_rightPeakAction, m_peakTrackingAction, m_centerAction,
            m_deltaAction,      m_addAction,      m_deleteAction,    m_hideAllAction,      m_showTableAction};
}

// The actions that onSetUsePeaks shows or hides together; centring on the marker goes with them.
QList<QAction *> MarkerToolBar::peakActions() const
{
    return {m_peakSearchAction, m_leftPeakAction, m_rightPeakAction, m_peakTrackingAction, m_centerAction};
}

QIcon MarkerToolBar::getIcon(const QString &name, const QString &onName) const
{
    IconProvider *provider = IconProvider::instance();
    return onName.isEmpty() ? provider->getIcon(name) : provider->getIcon(name, onName);
}

// To change models, pass null first and then the new one. Ignoring a call while bound also keeps a
// repeated bind from doubling the connections, which would run each command twice per click.
void MarkerToolBar::connectModel(MarkerToolBarModel *model)
{
    if (!model) {
        disconnectActions();
        m_model = nullptr;
        return;
    }
    if (m_model)
        return;
    // Set before the two calls below: connectActions takes the model from this member, and
    // onUpdate returns at once while it is null.
    m_model = model;
    connectActions();
    onUpdate();
}

// Actions are connected by triggered, which a user's click emits but setChecked does not, so
// onUpdate can set the check marks without sending commands back to the model.
void MarkerToolBar::connectActions()
{
    MarkerToolBarModel *model = m_model;
    m_connections
        << connect(m_peakSearchAction, &QAction::triggered, model, &MarkerToolBarModel::onSetMarkerToPeak)
        << connect(m_leftPeakAction, &QAction::triggered, model, &MarkerToolBarModel::onMoveToLeftPeak)
        << connect(m_rightPeakAction, &QAction::triggered, model, &MarkerToolBarModel::onMoveToRightPeak)
        << connect(m_peakTrackingAction, &QAction::triggered, model,
                   &MarkerToolBarModel::onConnectMarkerToPeak)
        << connect(m_centerAction, &QAction::triggered, model, &MarkerToolBarModel::onCenterAroundMarker)
        << connect(m_deltaAction, &QAction::triggered, model, &MarkerToolBarModel::onSetDistanceMarker)
        << connect(m_addAction, &QAction::triggered, model, &MarkerToolBarModel::onAddMarker)
        << connect(m_deleteAction, &QAction::triggered, model, &MarkerToolBarModel::onDeleteMarker)
        << connect(m_hideAllAction, &QAction::triggered, model, &MarkerToolBarModel::onHideMarkers)
        << connect(m_showTableAction, &QAction::triggered, model, &MarkerToolBarModel::onShowMarkersTable)
        << connect(model, &MarkerToolBarModel::updateToolBar, this, &MarkerToolBar::onUpdate)
        << connect(model, &MarkerToolBarModel::showTable, this, &MarkerToolBar::onShowToolBar)
        << connect(model, &MarkerToolBarModel::hideTable, this, &MarkerToolBar::onHideToolBar);
}

void MarkerToolBar::disconnectActions()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    // Emptied so that the next bind starts a list of its own handles only.
    m_connections.clear();
}

// Works on visibility alone, while onUpdate sets whether these same actions are enabled, so
// neither undoes the other. The buttons change even with no model bound.
void MarkerToolBar::onSetUsePeaks(bool usePeaks)
{
    for (QAction *action : peakActions())
        action->setVisible(usePeaks);
    if (m_model)
        m_model->setUsePeaks(usePeaks);
}

void MarkerToolBar::onUpdate()
{
    if (!m_model)
        return;
    // Without an active marker only adding and the table action can stay enabled.
    const bool active = m_model->hasActiveMarker();
    for (QAction *action : {m_peakSearchAction, m_leftPeakAction, m_rightPeakAction, m_peakTrackingAction,
                            m_centerAction, m_deltaAction, m_deleteAction, m_hideAllAction})
        action->setEnabled(active);
    m_peakTrackingAction->setChecked(m_model->isConnectedToPeak());
    m_deltaAction->setChecked(m_model->isMarkerDistance());
    // The limit is read here, so a new value from setMaxMarkers shows at the next update.
    m_addAction->setEnabled(m_model->markersCount() < m_maxMarkers);
    m_showTableAction->setEnabled(true);
    // With tableActionMarkers at 3, two markers hide the action and a third brings it back.
    m_showTableAction->setVisible(m_model->markersCount() >= tableActionMarkers);
}

// Runs when the model signals that the table is shown; it changes the table action's tool tip, not
// the bar's own visibility.
void MarkerToolBar::onShowToolBar()
{
    onToolBarVisibilityChanged(true);
}

void MarkerToolBar::onHideToolBar()
{
    onToolBarVisibilityChanged(false);
}

void MarkerToolBar::onToolBarVisibilityChanged(bool tableShown)
{
    m_showTableAction->setToolTip(tableShown ? tr("hide marker's table") : tr("show marker's table"));
}
