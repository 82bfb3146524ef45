#pragma once

#include "pages/grid_page.h"

// The spectrum page: a grid of spectrum panoramas and oscillograms.
class SpectrumView : public GridPage
{
public:
    SpectrumView(ContentWidgetType type, QWidget *parent);

    static IContentWidget *createWidget(QWidget *parent);
};
