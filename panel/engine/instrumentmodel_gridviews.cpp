// The grid views of the pages and their stored layouts.
#include "engine/instrumentmodel.h"

#include "base/igridview.h"
#include "logger.h"

#include <algorithm>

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
    deserializeGridViews(m_gridViewCollection, false);
}

QList<IGridView *> InstrumentModel::liveGridViews() const
{
    QList<IGridView *> views;
    for (const KeptGridView &kept : m_gridViews)
        if (kept.object)
            views.append(kept.view);
    return views;
}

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
    for (IGridView *view : liveGridViews())
        layouts[view->serializableObjectName()] = view->serialize();
    return layouts;
}
