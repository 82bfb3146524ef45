#pragma once

#include "pages/grid_page.h"

#include <QCoreApplication>

// The network-analyser page: S-parameter graphs, any number up to the grid's limit.
class VNAview : public GridPage
{
    Q_DECLARE_TR_FUNCTIONS(VNAview)

public:
    VNAview(ContentWidgetType type, QWidget* parent);

    static IContentWidget* createWidget(QWidget* parent);
    QString widgetTitle() const override;

protected:
    QList<GridWidgetType> offeredTypes() const override;
    bool offeredListFixed() const override { return true; }
    QList<GridWidgetType> defaultTypes() const override;
    void createSettingsWidget() override;
};
