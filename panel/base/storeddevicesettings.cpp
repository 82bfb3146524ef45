#include "base/storeddevicesettings.h"

#include "base/contentwidgettype.h"
#include "base/countedtexts.h"
#include "base/gridplacementrules.h"
#include "base/gridwidgettype.h"
#include "base/printablename.h"
#include "base/storedvaluekinds.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace storedValue;
using Hash = QHash<QString, QVariant>;

const QString settingsKey = QStringLiteral("settings");
const QString channelCountKey = QStringLiteral("maxChannelsCount");

// A whole number within [low, high].
bool isWholeNumberWithin(const QVariant &value, double low, double high)
{
    if (!isNumber(value))
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number == std::floor(number) && number >= low && number <= high;
}

QString joined(const QString &path, const QString &key)
{
    return path + QLatin1Char('/') + key;
}

void refuse(const QString &path, QStringList &refused)
{
    refused.append(storedValue::refusedText(path));
}

void checkSettings(const Hash &settings, const QString &path, QStringList &refused)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const bool fits =
            it.key() == channelCountKey ? isNumber(it.value()) : it.value().type() == QVariant::String;
        if (!fits)
            refuse(joined(path, it.key()), refused);
    }
}

// The address of a module: "type" and "visaAddressString" are read as texts, the numbers
// ("channel", the crate's "slot" and "crate", "mezNum") as whole numbers.
void checkAddress(const Hash &address, const QString &path, QStringList &refused)
{
    for (auto it = address.cbegin(); it != address.cend(); ++it) {
        const QString &key = it.key();
        const bool text = key == QLatin1String("type") || key == QLatin1String("visaAddressString");
        const bool number = key == QLatin1String("channel") || key == QLatin1String("slot") ||
                            key == QLatin1String("crate") || key == QLatin1String("mezNum");
        if ((text && !readsAsText(it.value())) || (number && !readsAsInt(it.value())))
            refuse(joined(path, key), refused);
    }
}

// "instrument_N" of the top level (addresses, maybe "settings") or of a page ("settings").
void checkInstrument(const Hash &instrument, const QString &path, QStringList &refused)
{
    for (auto it = instrument.cbegin(); it != instrument.cend(); ++it) {
        const QString member = joined(path, it.key());
        if (it.key() == settingsKey) {
            if (isObject(it.value()))
                checkSettings(it.value().toHash(), member, refused);
            else
                refuse(member, refused);
        } else if (it.key() == QLatin1String("osc") || it.key().startsWith(QLatin1String("dconv"))) {
            if (isObject(it.value()))
                checkAddress(it.value().toHash(), member, refused);
            else
                refuse(member, refused);
        }
    }
}

// Each entry of entries is an object, checked as check says (which answers whether the entry
// is used); an entry refused is left out of entries.
template <typename Check>
void checkEntries(Hash &entries, const QString &path, QStringList &refused, Check check)
{
    for (auto it = entries.begin(); it != entries.end();) {
        bool used = isObject(it.value());
        if (!used) {
            refuse(joined(path, it.key()), refused);
        } else {
            Hash entry = it.value().toHash();
            used = check(entry, joined(path, it.key()), refused);
            it.value() = entry;
        }
        it = used ? std::next(it) : entries.erase(it);
    }
}

// The member key of hash, when there, is an object of objects, each checked as check says;
// what is refused is left out of hash.
template <typename Check>
void checkCollection(Hash &hash, const QString &key, const QString &path, QStringList &refused, Check check)
{
    if (!hash.contains(key))
        return;
    if (!isObject(hash.value(key))) {
        refuse(joined(path, key), refused);
        hash.remove(key);
        return;
    }
    Hash entries = hash.value(key).toHash();
    checkEntries(entries, joined(path, key), refused, check);
    hash.insert(key, entries);
}

// A stored y range: both ends numbers, the unit a text.
bool checkYRange(Hash &ends, const QString &path, QStringList &refused)
{
    const int before = refused.size();
    for (const char *end : {"low", "high"})
        if (!readsAsDouble(ends.value(QLatin1String(end))))
            refuse(joined(path, QLatin1String(end)), refused);
    if (ends.contains(QStringLiteral("unit")) && !readsAsText(ends.value(QStringLiteral("unit"))))
        refuse(joined(path, QStringLiteral("unit")), refused);
    return refused.size() == before;
}

// One page's grid: its layout (rows of graph kinds, whose values gridwidgettype checks) and
// its graphs' y ranges; the grid of a page the program has holds nothing else.
bool checkGridView(Hash &grid, const QString &path, QStringList &refused)
{
    const QString layoutKey = QLatin1String(gridPlacementKey);
    if (grid.contains(layoutKey)) {
        const QVariant layout = grid.value(layoutKey);
        if (!isObject(layout)) {
            refuse(joined(path, layoutKey), refused);
            grid.remove(layoutKey);
        } else {
            Hash rows = layout.toHash();
            for (auto row = rows.begin(); row != rows.end();) {
                const bool used = isList(row.value());
                if (!used)
                    refuse(joined(joined(path, layoutKey), row.key()), refused);
                row = used ? std::next(row) : rows.erase(row);
            }
            grid.insert(layoutKey, rows);
        }
    }
    checkCollection(grid, QLatin1String(gridYRangesKey), path, refused, checkYRange);
    // A page the program has rebuilds its grid from these two alone: anything else in the
    // entry would be gone at the next save. The entry of a page the program lacks stays as read.
    if (gridPageOfStoredKey(path.section(QLatin1Char('/'), -1)) != ContentWidgetTypeNone) {
        for (auto it = grid.begin(); it != grid.end();) {
            const bool known = it.key() == layoutKey || it.key() == QLatin1String(gridYRangesKey);
            if (!known)
                refused.append(QObject::tr("field %1, which the program does not know")
                                   .arg(printableName(joined(path, it.key()))));
            it = known ? std::next(it) : grid.erase(it);
        }
    }
    return true;
}

// A trace of a graph's list: a whole-number index, a parameter text and a colour.
bool checkTrace(Hash &info, const QString &path, QStringList &refused)
{
    const int before = refused.size();
    const QString index = QStringLiteral("TraceIndex");
    const QString parameter = QStringLiteral("ParameterId");
    const QString color = QStringLiteral("TraceColor");
    if (!readsAsInt(info.value(index)))
        refuse(joined(path, index), refused);
    if (info.contains(parameter) && !readsAsText(info.value(parameter)))
        refuse(joined(path, parameter), refused);
    if (info.contains(color) && !QColor(info.value(color).toString()).isValid())
        refuse(joined(path, color), refused);
    return refused.size() == before;
}

// The graph a trace list is stored for ("<page>_<graph kind>_@_(row,column)") reads one: a list
// stored under any other name is kept as read for the program that wrote it.
bool isReadByAGraph(const QString &path)
{
    const QString kind = QLatin1Char('_') + gridWidgetTypeName(SParametersGrid) + QStringLiteral("_@_(");
    return path.contains(kind);
}

// One graph's trace list: an object per trace, no more than the graph holds. The graph takes
// them in the order of their indexes: those past it are left out.
bool checkTraceList(Hash &traces, const QString &path, QStringList &refused)
{
    const int stored = traces.size();
    checkEntries(traces, path, refused, checkTrace);
    if (stored <= graphTraceLimit || !isReadByAGraph(path))
        return true;
    refused.append(
        QObject::tr("%n trace(s) of %1 past the %2 a graph holds", nullptr, stored - graphTraceLimit)
            .arg(printableName(path))
            .arg(graphTraceLimit));
    QList<QPair<int, QString>> order;
    for (auto it = traces.cbegin(); it != traces.cend(); ++it)
        order.append({it.value().toHash().value(QStringLiteral("TraceIndex")).toInt(), it.key()});
    std::sort(order.begin(), order.end());
    for (int i = graphTraceLimit; i < order.size(); ++i)
        traces.remove(order.at(i).second);
    return true;
}

// One graph's markers: a list of objects, each with a whole-number channel and a position, no
// more than the graph holds. Those past it are left out whatever they hold, named in one text.
bool checkMarkers(Hash &graph, const QString &path, QStringList &refused)
{
    const QString markersKey = QStringLiteral("markers");
    if (!graph.contains(markersKey))
        return true;
    const QString listPath = joined(path, markersKey);
    if (!isList(graph.value(markersKey))) {
        refuse(listPath, refused);
        graph.remove(markersKey);
        return true;
    }
    const QVariantList markers = graph.value(markersKey).toList();
    if (markers.size() > graphMarkerLimit)
        refused.append(QObject::tr("markers %1 to %2 of %3 (a graph holds %4)")
                           .arg(graphMarkerLimit + 1)
                           .arg(markers.size())
                           .arg(printableName(listPath))
                           .arg(graphMarkerLimit));
    QVariantList used;
    for (int i = 0; i < std::min<int>(markers.size(), graphMarkerLimit); ++i) {
        const QString entry = joined(listPath, QString::number(i + 1));
        if (!isObject(markers.at(i))) {
            refuse(entry, refused);
            continue;
        }
        const int before = refused.size();
        const Hash marker = markers.at(i).toHash();
        if (!readsAsInt(marker.value(QStringLiteral("channel"))))
            refuse(joined(entry, QStringLiteral("channel")), refused);
        if (!readsAsDouble(marker.value(QStringLiteral("x"))))
            refuse(joined(entry, QStringLiteral("x")), refused);
        if (refused.size() == before)
            used.append(markers.at(i));
    }
    if (used.size() != markers.size())
        graph.insert(markersKey, used);
    return true;
}

// The collections a save writes back as read for the pages and graphs not built in a run (the
// graphs' layouts and y ranges, their trace lists, their markers), checked; what is refused is
// left out of hash.
void checkKeptCollections(Hash &hash, const QString &name, QStringList &refused)
{
    checkCollection(hash, QStringLiteral("gridViewCollection"), name, refused, checkGridView);
    checkCollection(hash, QStringLiteral("traceInfoWidgetCollection"), name, refused, checkTraceList);
    checkCollection(hash, QStringLiteral("markerCollection"), name, refused, checkMarkers);
}

// Entries "<prefix>1", "<prefix>2", ... as the reader walks them: it stops at the first
// that is missing or no object.
template <typename Check>
void checkSequence(const Hash &hash, const QString &prefix, const QString &path, QStringList &refused,
                   Check check)
{
    for (int number = 1;; ++number) {
        const QString key = prefix + QString::number(number);
        if (!hash.contains(key))
            return;
        if (!isObject(hash.value(key))) {
            refuse(joined(path, key), refused);
            return;
        }
        check(hash.value(key).toHash(), joined(path, key));
    }
}

// The channel count stored with the first instrument of the pages; none: no upper bound.
double storedChannelCount(const Hash &hash)
{
    double count = 0;
    for (int number = 1; isObject(hash.value(QStringLiteral("page_%1").arg(number))); ++number) {
        const QVariant instrument =
            hash.value(QStringLiteral("page_%1").arg(number)).toHash().value(QStringLiteral("instrument_1"));
        const QVariant stored = instrument.toHash().value(settingsKey).toHash().value(channelCountKey);
        if (isNumber(stored))
            count = std::max(count, stored.toDouble());
    }
    return count > 0 ? count : HUGE_VAL;
}

} // namespace

QStringList refusedStoredDeviceSettings(const QHash<QString, QVariant> &hash, const QString &name)
{
    QStringList refused;
    checkSequence(
        hash, QStringLiteral("instrument_"), name, refused,
        [&](const Hash &instrument, const QString &path) { checkInstrument(instrument, path, refused); });
    checkSequence(hash, QStringLiteral("page_"), name, refused, [&](const Hash &page, const QString &path) {
        for (auto it = page.cbegin(); it != page.cend(); ++it) {
            if (it.key() == QLatin1String("name")) {
                // A page the program does not have is dropped with its settings.
                if (it.value().type() != QVariant::String ||
                    contentWidgetTypeFromString(it.value().toString()) == ContentWidgetTypeNone)
                    refuse(joined(path, it.key()), refused);
            } else if (it.key().startsWith(QLatin1String("instrument_"))) {
                if (isObject(it.value()))
                    checkInstrument(it.value().toHash(), joined(path, it.key()), refused);
                else
                    refuse(joined(path, it.key()), refused);
            }
        }
    });
    Hash collections = hash;
    checkKeptCollections(collections, name, refused);
    const QString activeChannel = QStringLiteral("activeChannel");
    if (hash.contains(activeChannel) &&
        !isWholeNumberWithin(hash.value(activeChannel), 1, storedChannelCount(hash)))
        refuse(joined(name, activeChannel), refused);
    const QString powerUnit = QStringLiteral("powerUnit");
    if (hash.contains(powerUnit) && !isNumber(hash.value(powerUnit)))
        refuse(joined(name, powerUnit), refused);
    const QString excursionUnit = QStringLiteral("peakExcursionUnit");
    if (hash.contains(excursionUnit) && !readsAsText(hash.value(excursionUnit)))
        refuse(joined(name, excursionUnit), refused);
    refused.sort();
    return refused;
}

namespace {

// Calls visit with each instrument settings hash of hash and its path: the top-level
// instruments' and the pages' instruments', as the readers walk them.
template <typename Visit> void forEachStoredSettings(const Hash &hash, const QString &name, Visit visit)
{
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        const QString path = joined(name, it.key());
        if (it.key().startsWith(QLatin1String("instrument_"))) {
            const QVariant settings = it.value().toHash().value(settingsKey);
            if (isObject(settings))
                visit(settings.toHash(), joined(path, settingsKey));
        } else if (it.key().startsWith(QLatin1String("page_")) && isObject(it.value())) {
            const Hash page = it.value().toHash();
            for (auto member = page.cbegin(); member != page.cend(); ++member) {
                if (!member.key().startsWith(QLatin1String("instrument_")))
                    continue;
                const QVariant settings = member.value().toHash().value(settingsKey);
                if (isObject(settings))
                    visit(settings.toHash(), joined(joined(path, member.key()), settingsKey));
            }
        }
    }
}

Hash knownOnly(const Hash &settings, const QSet<QString> &known)
{
    Hash kept;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        if (it.key() == channelCountKey || known.contains(it.key()))
            kept.insert(it.key(), it.value());
    return kept;
}

QVariant withKnownSettingsOf(const QVariant &instrument, const QSet<QString> &known)
{
    Hash entry = instrument.toHash();
    const QVariant settings = entry.value(settingsKey);
    if (!isObject(settings))
        return instrument;
    entry.insert(settingsKey, knownOnly(settings.toHash(), known));
    return entry;
}

} // namespace

int storedSettingCount(const QHash<QString, QVariant> &hash)
{
    int count = 0;
    forEachStoredSettings(hash, QString(),
                          [&](const Hash &settings, const QString &) { count += settings.size(); });
    return count;
}

QStringList unknownStoredSettings(const QHash<QString, QVariant> &hash, const QString &name,
                                  const QSet<QString> &known)
{
    QStringList texts;
    forEachStoredSettings(hash, name, [&](const Hash &settings, const QString &path) {
        QStringList unknown;
        for (auto it = settings.keyBegin(); it != settings.keyEnd(); ++it)
            if (*it != channelCountKey && !known.contains(*it))
                unknown.append(*it);
        if (unknown.isEmpty())
            return;
        // One text for them all: a file may hold hundreds of thousands. The first few by name.
        const int named = std::min<int>(CountedTexts::shownInNotice, unknown.size());
        std::partial_sort(unknown.begin(), unknown.begin() + named, unknown.end());
        texts.append(
            QObject::tr("%n setting(s) the program does not know in %1 (%2)", nullptr, unknown.size())
                .arg(path, CountedTexts::shortList(unknown.mid(0, named), unknown.size())));
    });
    texts.sort();
    return texts;
}

QHash<QString, QVariant> withoutRefusedKeptEntries(const QHash<QString, QVariant> &hash)
{
    Hash kept = hash;
    QStringList ignored;
    checkKeptCollections(kept, QString(), ignored);
    return withStoredGridLayoutsAsPlaced(kept);
}

QHash<QString, QVariant> withKnownStoredSettings(const QHash<QString, QVariant> &hash,
                                                 const QSet<QString> &known)
{
    Hash result = hash;
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (it.key().startsWith(QLatin1String("instrument_")) && isObject(it.value())) {
            it.value() = withKnownSettingsOf(it.value(), known);
        } else if (it.key().startsWith(QLatin1String("page_")) && isObject(it.value())) {
            Hash page = it.value().toHash();
            for (auto member = page.begin(); member != page.end(); ++member)
                if (member.key().startsWith(QLatin1String("instrument_")) && isObject(member.value()))
                    member.value() = withKnownSettingsOf(member.value(), known);
            it.value() = page;
        }
    }
    return result;
}
