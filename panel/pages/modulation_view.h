#pragma once

#include "pages/grid_page.h"

#include <QCoreApplication>

// The modulation page: AM, FM and PM demodulation and their spectra.
class ModulationView : public GridPage
{
    Q_DECLARE_TR_FUNCTIONS(ModulationView)

public:
    ModulationView(ContentWidgetType type, QWidget* parent);

    static IContentWidget* createWidget(QWidget* parent);
    QString widgetTitle() const override;

protected:
    QList<GridWidgetType> offeredTypes() const override;
    QList<GridWidgetType> defaultTypes() const override;
    void createSettingsWidget() override;
};
