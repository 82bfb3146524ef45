#pragma once

#include "base/gridplacementrules.h"
#include "pages/content_widget_base.h"

#include <QList>

class GridView;

// What tells one grid page from another.
struct GridPageKind
{
    // The page class: first part of the object name, and the title's translation context.
    const char *className;
    const char *title; // untranslated, marked with QT_TRANSLATE_NOOP(className, ...)
    // The graphs offered and how many are taken: gridPlacementRules of the page.
    QList<GridWidgetType> defaultTypes;
    SettingsWidget *(*makeSettings)(QWidget *parent);
    // Shown where the top line has no room for the title; null: the title itself. Marked
    // like the title.
    const char *shortTitle = nullptr;
};

// Behaviour shared by the pages whose content is a user-arranged grid of graphs;
// each page gives its kind (default graphs and settings panel), and its grid takes the
// graphs its placement rules offer.
class GridPage : public ContentWidgetBase
{
public:
    static constexpr int kMaxGraphs = GridPlacementRules::defaultGraphLimit;

    GridPage(const GridPageKind &kind, ContentWidgetType type, QWidget *parent);

    bool useGridView() const override { return true; }
    GridView *gridView() const { return m_gridView; }
    QString widgetTitle() const override;
    QString widgetShortTitle() const override;

protected:
    // Makes a page and builds it, as the screen factory wants it.
    template <typename Page> static IContentWidget *createInitialized(ContentWidgetType type, QWidget *parent)
    {
        auto *page = new Page(type, parent);
        page->initialize();
        return page;
    }

    QList<GridWidgetType> defaultTypes() const { return m_kind.defaultTypes; }
    void createSettingsWidget() override;

    QWidget *createContentView() override;
    void setModelToContentView(InstrumentModel *model, DriveWidget *driveWidget) override;
    void setModelToSettingsWidget(InstrumentModel *model) override;
    void configureViews() override;
    void activateContentView(bool active) override;
    void activateSettingsView(bool active) override;

    GridView *m_gridView = nullptr;

private:
    const GridPageKind &m_kind;
};
