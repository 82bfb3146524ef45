// The grid views of the pages and their stored layouts.
#include "engine/instrumentmodel.h"

#include "logger.h"
#include "pages/grid_view.h"

void InstrumentModel::addGridView(GridView* view)
{
    if (!view)
        return;
    m_gridViews.removeAll(QPointer<GridView>());
    if (m_gridViews.contains(view)) {
        Logger::instance().warning(
            QStringLiteral("GridView: %1 - already added to InstrumentModel").arg(view->serializableObjectName()),
            LOGGER_LOCATION);
        return;
    }
    m_gridViews.append(view);
    deserializeGridViews(m_gridViewCollection, false);
}

bool InstrumentModel::deserializeGridViews(const VariantHash& collection, bool force)
{
    for (GridView* view : m_gridViews) {
        if (!view)
            continue;
        const QString key = view->serializableObjectName();
        if (!collection.contains(key)) {
            Logger::instance().info(
                QStringLiteral("Deserialization data for gridView: %1 - ain't found in the collection").arg(key),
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

VariantHash InstrumentModel::gridViewLayouts() const
{
    // Layouts of pages not built yet keep what was read, so saving early loses nothing.
    VariantHash layouts = m_gridViewCollection;
    for (GridView* view : m_gridViews)
        if (view)
            layouts[view->serializableObjectName()] = view->serialize();
    return layouts;
}
