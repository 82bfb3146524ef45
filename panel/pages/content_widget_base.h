#pragma once

#include "base/icontentwidget.h"

#include <QString>

class DriveWidget;
class InstrumentModel;
class QWidget;
class SettingsWidget;

// Common base of the measurement pages: a content view for the main area, a
// settings panel for the side bar and one binding to the instrument model and the
// drive widget. It fixes the order of a page's life (build, bind, activate,
// deactivate) and leaves each step to the concrete page.
class ContentWidgetBase : public IContentWidget
{
public:
    ContentWidgetBase(ContentWidgetType type, QWidget *parent);
    ~ContentWidgetBase() override;

    void setModel(InstrumentModel *model, DriveWidget *driveWidget) override;
    ContentWidgetType contentWidgetType() const override;
    QWidget *widget() override;
    QWidget *topRightWidget() override;
    QWidget *settingsWidget() override;
    void setActive(bool active) override;
    bool isActive() const override;

    virtual void initialize();

    QString objectName() const { return m_objectName; }
    void setObjectName(const QString &name) { m_objectName = name; }
    QWidget *parentWidget() const { return m_parentWidget; }
    InstrumentModel *model() const { return m_model; }
    DriveWidget *driveWidget() const { return m_driveWidget; }

protected:
    virtual QWidget *createContentView() = 0;
    virtual void createSettingsWidget() = 0;
    virtual void setModelToContentView(InstrumentModel *model, DriveWidget *driveWidget) = 0;
    virtual void connectDriveWidget() {}
    virtual void configureViews() = 0;
    virtual void activateContentView(bool active) = 0;
    virtual void activateSettingsView(bool active) = 0;
    virtual void setModelToSettingsWidget(InstrumentModel *model);
    virtual void onSetActive();
    virtual void activate();
    virtual void deactivate();
    virtual void checkErrors();

    ContentWidgetType m_contentWidgetType;
    QWidget *m_parentWidget = nullptr;
    QWidget *m_contentView = nullptr;
    QString m_objectName;
    InstrumentModel *m_model = nullptr;
    SettingsWidget *m_settingsWidget = nullptr;
    DriveWidget *m_driveWidget = nullptr;
    bool m_active = false;
};
