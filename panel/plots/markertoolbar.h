#pragma once

#include "base/storeddevicesettings.h"

#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QToolBar>

class MarkerToolBarModel;
class QAction;

// Vertical tool bar of the marker commands; mirrors the active marker's state.
class MarkerToolBar : public QToolBar
{
    Q_OBJECT

public:
    static constexpr int defaultMaxMarkers = graphMarkerLimit;
    static constexpr int iconSide = 20;
    // From this many markers on the table action is offered.
    static constexpr int tableActionMarkers = 3;

    explicit MarkerToolBar(QWidget *parent = nullptr);

    // Binds one model; null unbinds it. A second model while one is bound is ignored.
    void connectModel(MarkerToolBarModel *model);
    MarkerToolBarModel *model() const { return m_model; }
    void onSetUsePeaks(bool usePeaks);
    void setMaxMarkers(int count) { m_maxMarkers = count; }
    int maxMarkers() const { return m_maxMarkers; }
    QAction *actionShowMarkersTable() const { return m_showTableAction; }
    QList<QAction *> markerActions() const;
    QIcon getIcon(const QString &name, const QString &onName = QString()) const;

signals:
    void addMarker();

public slots:
    void onUpdate();
    void onShowToolBar();
    void onHideToolBar();

private:
    void createActions();
    QAction *makeAction(const QString &text, const QString &icon, const QString &onIcon = QString());
    void connectActions();
    void disconnectActions();
    void onToolBarVisibilityChanged(bool tableShown);
    QList<QAction *> peakActions() const;

    MarkerToolBarModel *m_model = nullptr;
    QAction *m_hideAllAction = nullptr;
    QAction *m_addAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_leftPeakAction = nullptr;
    QAction *m_rightPeakAction = nullptr;
    QAction *m_peakTrackingAction = nullptr;
    QAction *m_peakSearchAction = nullptr;
    QAction *m_deltaAction = nullptr;
    QAction *m_centerAction = nullptr;
    QAction *m_showTableAction = nullptr;
    int m_maxMarkers = defaultMaxMarkers;
    QList<QMetaObject::Connection> m_connections;
};
