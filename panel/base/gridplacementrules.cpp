#include "base/gridplacementrules.h"

#include "base/countedtexts.h"
#include "base/storedenum.h"

#include <QObject>

#include <map>
#include <optional>
#include <utility>

namespace {

const QString storedGridPrefix = QStringLiteral("AdjustableGridView_");

const std::map<ContentWidgetType, GridPlacementRules> &pageRules()
{
    static const std::map<ContentWidgetType, GridPlacementRules> rules{
        {SpectrumContent, {2, 4, {SpectrumPanoramaGrid, OscillogramGrid}, false}},
        {ModulationContent,
         {2,
          4,
          {SpectrumPanoramaGrid, AmDemodulationGrid, FmDemodulationGrid, PmDemodulationGrid,
           AmSignalSpectrumGrid, FmSignalSpectrumGrid, PmSignalSpectrumGrid},
          false}},
        {IqContent, {2, 4, {IqSignalGrid, IqSpectrumGrid}, false}},
        // Up to four S-parameter graphs side by side.
        {NetworkAnalyzerContent, {2, 4, {SParametersGrid}, true}},
    };
    return rules;
}

// Why an entry of a stored layout is left out.
enum class LeftOut { RowNotNumber, KindNotGraph, NoSuchRow, NotOnPage, ShownOnce, GridFull };

struct LeftOutEntry
{
    LeftOut reason;
    QString row;
    QString kind; // the stored value as text, or the graph's kind number
    // The graph, for an entry whose kind is one; a kind that is none stays the text above.
    std::optional<GridWidgetType> graph;
    int times;
};

// The entries left out, counted by what they are: a layout of a hundred thousand copies of
// one graph makes one text, made once.
class LeftOutEntries
{
public:
    void add(LeftOut reason, const QString &row, const QString &kind = QString(),
             std::optional<GridWidgetType> graph = std::nullopt)
    {
        // A layout repeats an entry in a row: the one before is counted at once.
        if (!m_entries.isEmpty()) {
            LeftOutEntry &last = m_entries.last();
            if (last.reason == reason && last.row == row && last.kind == kind) {
                ++last.times;
                return;
            }
        }
        const QString key =
            QString::number(static_cast<int>(reason)) + QLatin1Char('\n') + row + QLatin1Char('\n') + kind;
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            ++m_entries[*it].times;
            return;
        }
        m_index.insert(key, m_entries.size());
        m_entries.append({reason, row, kind, graph, 1});
    }

    QStringList texts(const GridPlacementRules &rules, const QString &where) const
    {
        CountedTexts named;
        for (const LeftOutEntry &entry : m_entries)
            named.add(text(entry, rules, where), entry.times);
        return named.texts();
    }

private:
    static QString text(const LeftOutEntry &entry, const GridPlacementRules &rules, const QString &where)
    {
        const QString graph = entry.graph ? gridWidgetTypeDisplayName(*entry.graph) : QString();
        switch (entry.reason) {
        case LeftOut::RowNotNumber:
            return QObject::tr("row %1").arg(entry.row);
        case LeftOut::KindNotGraph:
            return QObject::tr("graph kind %1 in row %2").arg(entry.kind, entry.row);
        case LeftOut::NoSuchRow:
            return QObject::tr("%1 in row %2 of %3 (the page has no such row)").arg(graph, entry.row, where);
        case LeftOut::NotOnPage:
            return QObject::tr("%1 in row %2 of %3 (the page does not show it)").arg(graph, entry.row, where);
        case LeftOut::ShownOnce:
            return QObject::tr("%1 in row %2 of %3 (the page shows it once)").arg(graph, entry.row, where);
        case LeftOut::GridFull:
            return QObject::tr("%1 in row %2 of %3 (the page shows at most %4 graphs)")
                .arg(graph, entry.row, where)
                .arg(rules.graphLimit);
        }
        return QString();
    }

    QList<LeftOutEntry> m_entries;
    QHash<QString, int> m_index;
};

// Rows in ascending number, as the grid rebuilds them (the hash's order is random); the
// rows that are no place at all are counted on the way.
std::map<int, QVariantList> orderedRows(const QHash<QString, QVariant> &rows, LeftOutEntries &leftOut)
{
    std::map<int, QVariantList> ordered;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        bool ok = false;
        const int row = it.key().toInt(&ok, 10);
        // A stored row is a place in the grid: -1 ("any row") is not one.
        if (!ok || row < 0) {
            leftOut.add(LeftOut::RowNotNumber, it.key());
            continue;
        }
        ordered[row] = it.value().toList();
    }
    return ordered;
}

// Whether the grid takes one more graph of a valid kind, in the order the grid adds them.
class GridFill
{
public:
    explicit GridFill(const GridPlacementRules &rules) : m_rules(rules) {}

    bool take(int row, GridWidgetType type, LeftOutEntries &leftOut)
    {
        const QString rowText = QString::number(row);
        const QString kind = QString::number(static_cast<int>(type));
        if (row >= m_rules.rows)
            leftOut.add(LeftOut::NoSuchRow, rowText, kind, type);
        else if (!m_rules.offered.contains(type))
            leftOut.add(LeftOut::NotOnPage, rowText, kind, type);
        else if (!m_rules.repeatable && m_taken.contains(type))
            leftOut.add(LeftOut::ShownOnce, rowText, kind, type);
        else if (m_count >= m_rules.graphLimit)
            leftOut.add(LeftOut::GridFull, rowText, kind, type);
        else {
            m_taken.append(type);
            ++m_count;
            return true;
        }
        return false;
    }

private:
    const GridPlacementRules &m_rules;
    QList<GridWidgetType> m_taken;
    int m_count = 0;
};

StoredLayoutPlacement place(const QHash<QString, QVariant> &rows, const GridPlacementRules *rules,
                            const QString &where)
{
    StoredLayoutPlacement placement;
    LeftOutEntries leftOut;
    const GridPlacementRules none;
    GridFill fill(rules ? *rules : none);
    for (const auto &[row, kinds] : orderedRows(rows, leftOut)) {
        for (const QVariant &kind : kinds) {
            // A stored layout is outside input: a kind that names no graph stays the text it
            // was read as, and is refused.
            const auto type = enumFromStored<GridWidgetType>(kind);
            if (!type || *type == NoViewGrid) {
                leftOut.add(LeftOut::KindNotGraph, QString::number(row), kind.toString());
                continue;
            }
            if (!rules || fill.take(row, *type, leftOut))
                placement.placed.append({row, *type});
        }
    }
    placement.leftOut = leftOut.texts(rules ? *rules : none, where);
    return placement;
}

// Calls visit with every stored layout anywhere inside hash (members gridPlacementKey that are
// objects), the rules of its grid (none for a page the program lacks: only its numbers are
// checked) and its path; what visit leaves in the layout goes back into hash.
template <typename Visit>
void forEachStoredLayout(QHash<QString, QVariant> &hash, const QString &path, Visit visit)
{
    for (auto it = hash.begin(); it != hash.end(); ++it) {
        if (it.value().type() != QVariant::Hash && it.value().type() != QVariant::Map)
            continue;
        QHash<QString, QVariant> member = it.value().toHash();
        const QString memberPath = path.isEmpty() ? it.key() : path + QLatin1Char('/') + it.key();
        if (it.key() != QLatin1String(gridPlacementKey)) {
            forEachStoredLayout(member, memberPath, visit);
        } else {
            const ContentWidgetType page = gridPageOfStoredKey(path.section(QLatin1Char('/'), -1));
            const GridPlacementRules rules = gridPlacementRules(page);
            visit(member, rules.offered.isEmpty() ? nullptr : &rules, path);
        }
        it.value() = member;
    }
}

} // namespace

GridPlacementRules gridPlacementRules(ContentWidgetType page)
{
    const auto &rules = pageRules();
    const auto it = rules.find(page);
    return it == rules.end() ? GridPlacementRules{} : it->second;
}

ContentWidgetType gridPageOfStoredKey(const QString &key)
{
    if (!key.startsWith(storedGridPrefix))
        return ContentWidgetTypeNone;
    return contentWidgetTypeFromString(key.mid(storedGridPrefix.size()));
}

StoredLayoutPlacement placeStoredLayout(const QHash<QString, QVariant> &rows, const GridPlacementRules &rules,
                                        const QString &where)
{
    return place(rows, &rules, where);
}

QStringList refusedStoredGridLayoutEntries(const QHash<QString, QVariant> &hash)
{
    QStringList refused;
    // Named from inside the configuration, as the other checks name what they refuse.
    for (auto config = hash.cbegin(); config != hash.cend(); ++config) {
        QHash<QString, QVariant> content = config.value().toHash();
        forEachStoredLayout(content, QString(),
                            [&](QHash<QString, QVariant> &rows, const GridPlacementRules *rules,
                                const QString &where) { refused += place(rows, rules, where).leftOut; });
    }
    refused.sort();
    return refused;
}

QHash<QString, QVariant> withStoredGridLayoutsAsPlaced(const QHash<QString, QVariant> &hash)
{
    QHash<QString, QVariant> placed = hash;
    forEachStoredLayout(
        placed, QString(),
        [](QHash<QString, QVariant> &rows, const GridPlacementRules *rules, const QString &where) {
            const StoredLayoutPlacement placement = place(rows, rules, where);
            if (placement.leftOut.isEmpty())
                return;
            rows.clear();
            for (const StoredGraph &graph : placement.placed) {
                const QString row = QString::number(graph.row);
                QVariantList kinds = rows.value(row).toList();
                kinds.append(static_cast<int>(graph.type));
                rows.insert(row, kinds);
            }
        });
    return placed;
}
