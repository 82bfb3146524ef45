/*
 * Declares a page that wraps a complete inner page and hands most of its work to it.
 */
#pragma once

#include "pages/content_widget_base.h"

#include <QCoreApplication>

class PhaseNoiseContentView;

// The phase-noise page: one phase-noise plot page and the phase-noise settings panel.
class PhaseNoiseView : public ContentWidgetBase
{
    // Gives the class its own tr() and translation context without needing Q_OBJECT.
    Q_DECLARE_TR_FUNCTIONS(PhaseNoiseView)

public:
    PhaseNoiseView(ContentWidgetType type, QWidget *parent);
    ~PhaseNoiseView() override;

    // Returns a page that is already initialized.
    static IContentWidget *createWidget(QWidget *parent);
    QString widgetTitle() const override;
    QString widgetShortTitle() const override;
    PhaseNoiseContentView *contentView() const { return m_contentPage; }

protected:
    QWidget *createContentView() override;
    void createSettingsWidget() override;
    void setModelToContentView(InstrumentModel *model, DriveWidget *driveWidget) override;
    void connectDriveWidget() override;
    void configureViews() override;
    void activateContentView(bool active) override;
    void activateSettingsView(bool active) override;

private:
    // Owned here and deleted in the destructor, together with the view it shows. Null until
    // createContentView runs.
    PhaseNoiseContentView *m_contentPage = nullptr;
};
