#pragma once

// A page for the shell's tests: it records how the shell drives it.
#include "app/screenfactory.h"
#include "base/icontentwidget.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>

class FakePage : public QWidget, public IContentWidget
{
public:
    FakePage(ContentWidgetType type, bool withSettings, QWidget *parent) : QWidget(parent), m_type(type)
    {
        setObjectName(QString("FakePage%1").arg(int(type)));
        if (withSettings)
            m_settings = new QLabel("settings", this);
    }

    void setModel(InstrumentModel *model, DriveWidget *driveWidget) override
    {
        m_model = model;
        m_driveWidget = driveWidget;
        ++setModelCalls;
    }
    ContentWidgetType contentWidgetType() const override { return m_type; }
    QString widgetTitle() const override
    {
        return title.isEmpty() ? QString("Page %1").arg(int(m_type)) : title;
    }
    QString widgetShortTitle() const override { return shortTitle.isEmpty() ? widgetTitle() : shortTitle; }
    QWidget *widget() override { return this; }
    QWidget *settingsWidget() override { return m_settings; }
    QWidget *topRightWidget() override { return topRight; }
    void setActive(bool active) override
    {
        if (!active && !m_active)
            ++inactiveLeaves;
        m_active = active;
        ++setActiveCalls;
    }
    bool isActive() const override { return m_active; }
    bool useGridView() const override { return false; }

    InstrumentModel *model() const { return m_model; }
    DriveWidget *driveWidget() const { return m_driveWidget; }

    QString title;      // "Page <kind>" when empty
    QString shortTitle; // the title when empty
    int setModelCalls = 0;
    int setActiveCalls = 0;
    int inactiveLeaves = 0;      // leaves while not active
    QWidget *topRight = nullptr; // none unless a test gives one

private:
    ContentWidgetType m_type;
    QWidget *m_settings = nullptr;
    InstrumentModel *m_model = nullptr;
    DriveWidget *m_driveWidget = nullptr;
    bool m_active = false;
};

// A page kind carried in a signal argument (registered by name only, so read it raw).
inline ContentWidgetType pageTypeOf(const QVariant &argument)
{
    return *static_cast<const ContentWidgetType *>(argument.constData());
}

// Pages 2 to 8 as fakes; the phase-noise page (3) has settings, so the side bar shows.
template <ContentWidgetType type, bool withSettings> IContentWidget *createFakePage(QWidget *parent)
{
    return new FakePage(type, withSettings, parent);
}
