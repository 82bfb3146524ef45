#pragma once

#include "pages/grid_page.h"

#include <QCoreApplication>

// The IQ page: the IQ signal and its spectrum.
class IQview : public GridPage
{
    Q_DECLARE_TR_FUNCTIONS(IQview)

public:
    IQview(ContentWidgetType type, QWidget* parent);

    static IContentWidget* createWidget(QWidget* parent);
    QString widgetTitle() const override;

protected:
    QList<GridWidgetType> offeredTypes() const override;
    QList<GridWidgetType> defaultTypes() const override;
    void createSettingsWidget() override;
};
