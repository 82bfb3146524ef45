#pragma once

#include "base/contentwidgettype.h"
#include "base/gridwidgettype.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What a page's grid of graphs takes. The grid follows it when it rebuilds a stored layout,
// and the reader of a configuration names by it what the grid will leave out, so the two
// never differ.
struct GridPlacementRules
{
    static constexpr int defaultRows = 2;
    static constexpr int defaultGraphLimit = 4;

    int rows = defaultRows;
    int graphLimit = defaultGraphLimit;
    QList<GridWidgetType> offered;
    // True: every offered kind may stand any number of times; false: each kind once.
    bool repeatable = false;
};

// The rules of the page's grid; an empty offered list for a page without a grid.
GridPlacementRules gridPlacementRules(ContentWidgetType page);
// The page whose grid is stored under key ("AdjustableGridView_<page name>"); none for any
// other key.
ContentWidgetType gridPageOfStoredKey(const QString &key);

struct StoredGraph
{
    int row;
    GridWidgetType type;
};

struct StoredLayoutPlacement
{
    // The graphs that stand, rows in ascending order, each row's entries in their order.
    QList<StoredGraph> placed;
    // One text per kind of entry left out, in the operator's language, with the number of
    // entries when there are several ("... (3 times)").
    QStringList leftOut;
};

// Places a stored layout (row number -> list of graph kinds) of the grid named where by rules.
StoredLayoutPlacement placeStoredLayout(const QHash<QString, QVariant> &rows, const GridPlacementRules &rules,
                                        const QString &where);

// What the grids would leave out of the stored layouts anywhere inside hash (members
// gridPlacementKey), hash being a configuration as read ({name: content}): a row that is no
// number or below 0, an entry that is no graph kind ("graph kind 999999 in row 0"), and in
// the grid of a page the program has, a graph in a row the grid lacks, one the page does not
// show, one more of a kind the page shows once, and one beyond the grid's limit. Each text
// once, with its number when repeated; empty when every layout is used whole.
QStringList refusedStoredGridLayoutEntries(const QHash<QString, QVariant> &hash);

// hash with every stored layout anywhere inside it that has entries left out (see
// refusedStoredGridLayoutEntries) made of the graphs its grid places, row by row: what a grid
// leaves out is never written back by a save that keeps the layout of a page not built.
QHash<QString, QVariant> withStoredGridLayoutsAsPlaced(const QHash<QString, QVariant> &hash);
