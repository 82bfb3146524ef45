#pragma once

#include "interfaces/icontentwidget.h"

#include <QWidget>

// Placeholder for a page whose real implementation is not part of the program yet; it
// says so instead of leaving the page kind unregistered.
class StandInPage : public QWidget, public IContentWidget
{
    Q_OBJECT
public:
    StandInPage(ContentWidgetType type, const QString& title, QWidget* parent);

    ContentWidgetType contentWidgetType() const override;
    QString widgetTitle() const override;
    QWidget* widget() override;
    bool isActive() const override;
    void setActive(bool active) override;

private:
    ContentWidgetType m_type;
    QString m_title;
    bool m_active = false;
};
