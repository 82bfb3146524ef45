#pragma once

#include "interfaces/icontentwidget.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QMetaType>
#include <QWidget>

class QPushButton;
#include "instrument_selection/schemeconfiguration.h"
class ScreenCollection;

// Minimal start page until the scheme selection page exists: "Done" hands an empty
// configuration to the model (so the simulator runs) and, once the model has loaded it,
// asks for the default page.
class StandInStartPage : public QWidget, public IContentWidget
{
    Q_OBJECT
public:
    StandInStartPage(ScreenCollection* collection, QWidget* parent);

    ContentWidgetType contentWidgetType() const override;
    QString widgetTitle() const override;
    QWidget* widget() override;
    bool showPresetButton() override;

    bool isDemo() const;
    void clearInstrumentSchemes();
    QString headerText() const;
    QPushButton* doneButton() const;

signals:
    void changeContentWidget(ContentWidgetType type);
    void schemeConfigurationChanged(const SchemeConfiguration* configuration);
    void setPreviousContent();
    void saveSchemes();
    void changeHeaderText(const QString& text);

public slots:
    void onSaveDeviceSettings(const QString& schemeName, const QHash<QString, QVariant>& hash);

private:
    void onDoneClicked();
    void onSchemeLoadFinished();

    ScreenCollection* m_collection;
    QPushButton* m_doneButton;
    bool m_waitingForScheme = false;
};
