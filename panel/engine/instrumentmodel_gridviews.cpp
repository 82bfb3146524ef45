// The grid views of the pages, the graphs' markers and their stored forms.
#include "engine/instrumentmodel.h"

#include "base/igridview.h"
#include "base/iserializable.h"
#include "logger.h"

#include <algorithm>

// Registers the pages' grid views and the graphs' markers and moves their state to and from two
// stored hashes keyed by serializableObjectName(). Each registration pairs a raw interface pointer
// with a QPointer to a QObject, and the raw one is used only while that object lives. Registering
// restores from the stored hash at once. For saving, live state is laid over a copy of that hash,
// so the members stay as they were read.
void InstrumentModel::addGridView(IGridView *view)
{
    if (!view)
        return;
    m_gridViews.erase(std::remove_if(m_gridViews.begin(), m_gridViews.end(),
                                     [](const KeptGridView &kept) { return !kept.object; }),
                      m_gridViews.end());
    if (liveGridViews().contains(view)) {
        Logger::instance().warning(QStringLiteral("GridView: %1 - already added to InstrumentModel")
                                       .arg(view->serializableObjectName()),
                                   LOGGER_LOCATION);
        return;
    }
    m_gridViews.append({view->gridObject(), view});
    // Unforced, so views already restored keep their current layout.
    deserializeGridViews(m_gridViewCollection, false);
}

namespace {

// The items of the list whose owners still live.
template <typename Kept, typename Item>
QList<Item *> whileOwned(const QList<Kept> &list, QPointer<QObject> Kept::*owner, Item *Kept::*item)
{
    QList<Item *> live;
    // The raw item pointer doesn't clear itself when its object is destroyed, so the owner is
    // tested before it is copied.
    for (const Kept &kept : list)
        if (kept.*owner)
            live.append(kept.*item);
    return live;
}

} // namespace

QList<IGridView *> InstrumentModel::liveGridViews() const
{
    return whileOwned(m_gridViews, &KeptGridView::object, &KeptGridView::view);
}

// Returns true even when a view has no entry or fails to read its own; those cases are only
// logged. With force, views already restored are read again.
bool InstrumentModel::deserializeGridViews(const VariantHash &collection, bool force)
{
    for (IGridView *view : liveGridViews()) {
        const QString key = view->serializableObjectName();
        if (!collection.contains(key)) {
            Logger::instance().info(
                QStringLiteral("Deserialization data for gridView: %1 - ain't found in the collection")
                    .arg(key),
                LOGGER_LOCATION);
            continue;
        }
        if (!force && view->isDeserialized())
            continue;
        view->setDeserialized(false);
        if (!view->deserializeValue(key, QVariant(collection.value(key).toHash())))
            Logger::instance().warning(
                QStringLiteral("Not managed to properly deserialize gridView: %1").arg(key), LOGGER_LOCATION);
    }
    return true;
}

void InstrumentModel::showDefaultLayoutsWhereNoneStored()
{
    for (IGridView *view : liveGridViews())
        if (!m_gridViewCollection.contains(view->serializableObjectName()))
            view->showDefaultLayout();
}

VariantHash InstrumentModel::gridViewLayouts() const
{
    // Layouts of pages not built yet keep what was read, so saving early loses nothing.
    VariantHash layouts = m_gridViewCollection;
    // With A and B stored and only A live, A gets its current layout and B stays as read.
    for (IGridView *view : liveGridViews())
        layouts[view->serializableObjectName()] = view->serialize();
    return layouts;
}

void InstrumentModel::addStoredMarkers(QObject *owner, ISerializable *markers)
{
    if (!owner || !markers || markers->serializableObjectName().isEmpty())
        return;
    // Adding the same markers again replaces their entry, so they are not listed twice.
    removeStoredMarkers(markers);
    m_markerKeepers.append({owner, markers});
    markers->deserialize(m_markerCollection.value(markers->serializableObjectName()).toHash());
}

// Compares the markers by address without calling them, and also drops entries whose owner is
// gone.
void InstrumentModel::removeStoredMarkers(const ISerializable *markers)
{
    m_markerKeepers.erase(
        std::remove_if(m_markerKeepers.begin(), m_markerKeepers.end(),
                       [markers](const KeptMarkers &kept) { return !kept.owner || kept.markers == markers; }),
        m_markerKeepers.end());
}

QList<ISerializable *> InstrumentModel::liveMarkers() const
{
    return whileOwned(m_markerKeepers, &KeptMarkers::owner, &KeptMarkers::markers);
}

VariantHash InstrumentModel::markerCollection() const
{
    // Graphs not built yet keep what was read, so saving early loses nothing.
    VariantHash collection = m_markerCollection;
    for (ISerializable *markers : liveMarkers()) {
        const VariantHash stored = markers->serialize();
        // An empty result removes the key; otherwise markers the user deleted would return from
        // the stored copy.
        if (stored.isEmpty())
            collection.remove(markers->serializableObjectName());
        else
            collection[markers->serializableObjectName()] = stored;
    }
    return collection;
}

void InstrumentModel::restoreStoredMarkers()
{
    // A graph without an entry is still called, with an empty hash, whereas grid views without one
    // are skipped.
    for (ISerializable *markers : liveMarkers())
        markers->deserialize(m_markerCollection.value(markers->serializableObjectName()).toHash());
}
