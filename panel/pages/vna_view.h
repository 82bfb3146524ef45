#pragma once

#include "pages/grid_page.h"

// The network-analyser page: S-parameter graphs, any number up to the grid's limit.
class VNAview : public GridPage
{
public:
    VNAview(ContentWidgetType type, QWidget *parent);

    static IContentWidget *createWidget(QWidget *parent);
};
