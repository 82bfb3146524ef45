/*
 * Shows one centred notice and hands back the kind and title it was built with; setActive only
 * records a flag for isActive and changes nothing on screen.
 */
#include "ui/standinpage.h"

#include <QLabel>
#include <QVBoxLayout>

StandInPage::StandInPage(ContentWidgetType type, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_type(type)
    , m_title(title)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("This page is not available in this version."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

ContentWidgetType StandInPage::contentWidgetType() const
{
    return m_type;
}

QString StandInPage::widgetTitle() const
{
    return m_title;
}

QWidget* StandInPage::widget()
{
    return this;
}

bool StandInPage::isActive() const
{
    return m_active;
}

void StandInPage::setActive(bool active)
{
    m_active = active;
}
