// The grid views of the pages and their stored layouts.
#include "models/instrumentmodel.h"

void InstrumentModel::addGridView(GridView* view)
{
    if (view && !m_gridViews.contains(view))
        m_gridViews.append(view);
}

bool InstrumentModel::deserializeGridViews(const VariantHash&, bool)
{
    return true;
}

VariantHash InstrumentModel::gridViewLayouts() const
{
    return {};
}
