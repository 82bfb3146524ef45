#pragma once

#include "base/contentwidgettype.h"
#include "base/icontentwidget.h"
#include "base/moduledescription.h"
#include "schemes/iinstrument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class AutoSearch;
class ConfigurationLoader;
class FoundModulesTable;
class InstrumentSelectionMenuWidget;
class SchemeConfiguration;
class SchemeDisplayWidget;
class IStartPageHost;
class StartPageStatus;
namespace Ui {
class InstrumentSelectionWidget;
}

// The start page. It loads the saved scheme configurations, runs the (simulated) module
// search, lists the found modules, places them on the current configuration (or picks a
// saved configuration that fits them, or builds a scheme around the first found primary
// module) and finally hands the configuration to the instrument model. It also keeps the
// configurations on disk. The page always works in demo mode.
class InstrumentSelectionWidget : public QWidget, public IContentWidget
{
    Q_OBJECT

public:
    using VariantHash = QHash<QString, QVariant>;

    enum NextActionType { NoAction = 0, Proceed = 1, Back = 2, Done = 3 };

    // The host (null in tests of the page alone) gives the model and the page to go on to.
    InstrumentSelectionWidget(IStartPageHost *host, QWidget *parent = nullptr);
    ~InstrumentSelectionWidget() override;

    ContentWidgetType contentWidgetType() const override;
    QString widgetTitle() const override;
    QWidget *widget() override;

    bool isDemo() const;
    QString headerText() const;
    // Saves the current configuration and drops every scheme at once; then (when given) runs
    // on the GUI thread once the save is done, with the file that could not be saved (empty
    // when the save succeeded).
    void clearInstrumentSchemes(std::function<void(const QString &unsaved)> then = {});
    // The name of the current configuration when it holds changes its save would write,
    // the pages' settings taken in first; empty otherwise.
    QString changedConfigurationName();

signals:
    void changeContentWidget(ContentWidgetType type);
    void schemeConfigurationChanged(const SchemeConfiguration *configuration);
    void setPreviousContent();
    void finished();
    void saveSchemes();
    void changeHeaderText(const QString &text);

public slots:
    void setDemo(bool demo);
    void onSaveDeviceSettings(const QString &schemeName, const VariantHash &collection);
    void instrumentSearchFinished(const QVector<ModuleDescription> &found);
    void restartAutoSearch();
    void goForward();
    void goBackward();
    void showDemo();
    void autoInitializationChanged(bool state);
    void demoModeChanged(bool state);
    void moduleFound(const ModuleDescription &description);
    void configurationsLoaded();
    void onSchemeInstrumentSelectionChanged(int instrId, bool isSelected);
    void instrumentTableCellClicked(int row, int);
    void onDeselectTableInstrument(bool deselected);
    void onRemoveInstrFromFoundInstrumentsTable(int instrId);
    void onConfigSelected(const QString &configName);
    void onCreateNewSchemeConfig();
    void onConfigDeletionRequested(const QString &configName);
    void onInstrumentsInitialized();

protected:
    void changeEvent(QEvent *event) override;

private:
    void init();
    void releaseSchemes();
    void setupMenuWidget();
    void setupSchemeWidget();
    void setupInstrumentsTableWidget();
    void setupSchemeConfigLoad();
    void startBusyLabel(const QString &text);
    void stopBusyLabel(const QString &text);
    void paintBusyState();
    void enableInteractableWidgets(bool enabled);
    void setNextAction(NextActionType type);
    void setHeaderText(const QString &text);

    // Module search and matching.
    void setupInstrumentSearch();
    void createAutosearch();
    QList<IInstrument *> filterInstrumentsByType(InstrumentType type) const;
    IInstrument *getFoundInstrument(const ModuleDescription &description) const;
    IInstrument *getSchemeConfigInstr(const ModuleDescription &description);
    static IInstrument *makeFoundInstrument(const ModuleDescription &description);
    bool tryInsertFoundInstrumentsOnCurrentScheme();
    bool placeFoundModulesOnTheCurrentScheme();
    bool findConfigForFoundInstruments(const QVector<ModuleDescription> &found);
    void placeFoundModulesElsewhere(const QVector<ModuleDescription> &found);
    void goToDemoMode(const QString &why);

    Ui::InstrumentSelectionWidget *m_ui;
    ConfigurationLoader *m_configLoader = nullptr;
    AutoSearch *m_autoSearch = nullptr;
    std::unique_ptr<StartPageStatus> m_status;
    InstrumentSelectionMenuWidget *m_menu = nullptr;
    SchemeDisplayWidget *m_schemeDisplay = nullptr;
    QList<IInstrument *> m_foundInstruments;
    std::unique_ptr<FoundModulesTable> m_table;
    bool m_searchRestarted = false;
    // Set once the schemes are released at closing: a search that reports later is ignored.
    bool m_schemesReleased = false;
    InstrumentType m_typeFilter = InstrumentType::Unknown;
    QString m_configDir;
    QString m_headerText;
    IStartPageHost *m_host = nullptr;
};
