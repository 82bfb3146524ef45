#pragma once

#include "pages/grid_page.h"

#include <QCoreApplication>

// The spectrum page: a grid of spectrum panoramas and oscillograms.
class SpectrumView : public GridPage
{
    Q_DECLARE_TR_FUNCTIONS(SpectrumView)

public:
    SpectrumView(ContentWidgetType type, QWidget* parent);

    static IContentWidget* createWidget(QWidget* parent);
    QString widgetTitle() const override;

protected:
    QList<GridWidgetType> offeredTypes() const override;
    QList<GridWidgetType> defaultTypes() const override;
    void createSettingsWidget() override;
};
