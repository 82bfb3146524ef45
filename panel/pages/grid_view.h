#pragma once

#include "base/contentwidgettype.h"
#include "base/gridplacementrules.h"
#include "base/igridview.h"
#include "base/igridviewwidget.h"

#include <QList>
#include <QWidget>

class AdjustableGridView;
class DriveWidget;
class GridViewFrame;
class InstrumentModel;
class SettingsWidget;

// Content view of a grid page: a two-row grid of graphs with a limit on their
// number, the list of graph types the operator may still add, and the saved
// placement of the graphs in the scheme's device settings.
class GridView : public QWidget, public IGridView
{
    Q_OBJECT

public:
    static constexpr int kRows = GridPlacementRules::defaultRows;
    static constexpr const char *kPlacementKey = gridPlacementKey;
    static constexpr const char *kYRangesKey = gridYRangesKey;

    GridView(int maxNumWidgets, bool createAvailable, ContentWidgetType type,
             const QList<GridWidgetType> &availableTypes, QWidget *parent = nullptr);
    ~GridView() override;

    IGridViewWidget *addGridWidget(GridWidgetType type, int row, bool setModel, bool deserializationNeeded);
    IGridViewWidget *addGridWidget(IGridViewWidget *widget, int row, bool setModel,
                                   bool deserializationNeeded);
    void removeGridWidget(IGridViewWidget *widget);
    IGridViewWidget *getWidget(GridWidgetType type) const;
    void clearWidgets();
    int count() const;
    void setMaxNumWidgets(int maximum);
    int maxNumWidgets() const;
    void setAvailableWidgetsTypes(const QList<GridWidgetType> &types, bool fixed);
    // The graphs the page shows where no layout is stored.
    void setDefaultWidgetTypes(const QList<GridWidgetType> &types) { m_defaultTypes = types; }
    QList<GridWidgetType> availableWidgetsTypes() const;
    // What the add-graph list offers: the available types, none while the grid is full.
    QList<GridWidgetType> offeredWidgetTypes() const;
    void setInstrumentModel(InstrumentModel *model, DriveWidget *driveWidget, SettingsWidget *settingsWidget);
    bool checkGridViewFull() const;
    QObject *gridObject() override;
    bool isDeserialized() const override;
    void setDeserialized(bool deserialized) override;
    void showDefaultLayout() override;
    AdjustableGridView *grid() const { return m_grid; }
    ContentWidgetType contentWidgetType() const { return m_contentWidgetType; }

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

signals:
    void availableWidgetTypesUpdated(QList<GridWidgetType> types);
    // The offered types may have changed: the available ones, or the number of graphs.
    void offeredWidgetTypesUpdated(QList<GridWidgetType> types);
    void widgetCreated(GridWidgetType type);
    void activateContent(bool isActive);

public slots:
    void onAddGridWidgetClicked(GridWidgetType type);
    void onGridWidgetClosed(GridViewFrame *frame);
    void setGridViewActive(bool active);

private:
    // What the grid takes as it is set up now, for a stored layout to be placed by.
    GridPlacementRules placementRules() const;
    void restorePendingYRanges();
    void takeAvailableType(GridWidgetType type);
    void returnAvailableType(GridWidgetType type);
    static int markerToolBarTypeFor(GridWidgetType type);
    bool rowExists(int row) const;

    AdjustableGridView *m_grid = nullptr;
    int m_maxNumWidgets = 0;
    QList<GridWidgetType> m_availableTypes;
    QList<GridWidgetType> m_defaultTypes;
    // Saved y ranges of graphs that have no plot model yet, by grid widget type number.
    QHash<QString, QVariant> m_pendingYRanges;
    InstrumentModel *m_model = nullptr;
    DriveWidget *m_driveWidget = nullptr;
    SettingsWidget *m_settingsWidget = nullptr;
    bool m_deserialized = false;
    ContentWidgetType m_contentWidgetType;
    bool m_fixedList = false;
};
