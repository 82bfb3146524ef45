#pragma once

#include "pages/grid_page.h"

// The modulation page: AM, FM and PM demodulation and their spectra.
class ModulationView : public GridPage
{
public:
    ModulationView(ContentWidgetType type, QWidget *parent);

    static IContentWidget *createWidget(QWidget *parent);
};
