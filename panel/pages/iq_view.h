#pragma once

#include "pages/grid_page.h"

// The IQ page: the IQ signal and its spectrum.
class IQview : public GridPage
{
public:
    IQview(ContentWidgetType type, QWidget *parent);

    static IContentWidget *createWidget(QWidget *parent);
};
