#pragma once

#include "base/icontentwidget.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CustomTableWidget;
class QMovie;

namespace Ui {
class PanelSettingsView;
}

// The application settings page: units of all measurements, language and theme (both
// taking effect at the next start), versions, the driver list and the engine self-test.
class PanelSettingsView : public QWidget, public IContentWidget
{
    Q_OBJECT
public:
    enum SelftestLabelStatus { SelftestSucceeded = 0, SelftestFailed = 1, SelftestInProgress = 2 };

    // The maker's driver libraries, then an outside vendor's generator driver.
    static const QStringList driverLibraries;

    explicit PanelSettingsView(QWidget *parent = nullptr);
    ~PanelSettingsView() override;

    static IContentWidget *createWidget(QWidget *parent);

    void setModel(InstrumentModel *model, DriveWidget *driveWidget) override;
    ContentWidgetType contentWidgetType() const override;
    QString widgetTitle() const override;
    QWidget *widget() override;
    bool showPresetButton() override;
    bool useGridView() const override;
    QString widgetIconPath() const override;
    void setActive(bool active) override;

    // Version text of a driver library; empty where the platform keeps no version
    // resources (Linux) or the library is missing.
    static QString getFileVersion(const QString &path);
    // The self-test failures as one text, each entry after a line break.
    static QString joinSelftestFailures(const std::vector<std::string> &results);

    bool isSelftestRunning() const;
    const QList<QPair<QString, QString>> &drivers() const;

public slots:
    void on_runSelftest_pushButton_clicked();
    void onSelftestFinished(bool passed);
    void onPanelLanguageComboBoxIndexChanged();
    void onPanelThemeComboBoxIndexChanged();
    void onPowerUnitsChanged(int index);
    void onPhaseUnitsChanged(int index);
    // The self-test and the unit boxes reach the engine: usable only while the model is
    // ok and idle.
    void updateControlsEnabled();

private:
    void setup();
    void setupDriverTable();
    void updateSelftestStatusLabel(int status);
    void showRestartNotice();
    void applyUnits();

    Ui::PanelSettingsView *m_ui;
    QPointer<InstrumentModel> m_model;
    bool m_selftestRunning = false;
    QMovie *m_busyMovie = nullptr;
    CustomTableWidget *m_driverTable = nullptr;
    QList<QPair<QString, QString>> m_drivers;
};
