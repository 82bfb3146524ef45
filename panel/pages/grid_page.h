#pragma once

#include "base/gridwidgettype.h"
#include "pages/content_widget_base.h"

#include <QList>

class GridView;

// Behaviour shared by the pages whose content is a user-arranged grid of graphs;
// each page gives its offered graph types, default graphs and settings panel.
class GridPage : public ContentWidgetBase
{
public:
    static constexpr int kMaxGraphs = 4;

    GridPage(ContentWidgetType type, QWidget* parent);

    bool useGridView() const override { return true; }
    GridView* gridView() const { return m_gridView; }

protected:
    virtual QList<GridWidgetType> offeredTypes() const = 0;
    virtual bool offeredListFixed() const { return false; }
    virtual QList<GridWidgetType> defaultTypes() const = 0;

    QWidget* createContentView() override;
    void setModelToContentView(InstrumentModel* model, DriveWidget* driveWidget) override;
    void setModelToSettingsWidget(InstrumentModel* model) override;
    void configureViews() override;
    void activateContentView(bool active) override;
    void activateSettingsView(bool active) override;

    GridView* m_gridView = nullptr;
};
