#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class IInstrument;
class IInstrumentScheme;
class IPrimaryInstrument;
class InstrumentSchemeCreator;
class SchemeConfiguration;
namespace Ui {
class SchemeDisplayWidget;
}

// The middle of the start page. It holds every scheme configuration the page knows and
// which one is current; it creates, selects, renames, saves and deletes configurations,
// keeping their names unique (ignoring case) and usable as file names. It also draws the
// current configuration as a row of scheme frames ending in the create-scheme tile.
class SchemeDisplayWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SchemeDisplayWidget(QWidget *parent = nullptr);
    ~SchemeDisplayWidget() override;

    void setConfigDir(const QString &folder);
    void appendLoadedConfigs(const QList<SchemeConfiguration *> &configs);
    QList<SchemeConfiguration *> configs() const { return m_configs; }
    SchemeConfiguration *currentSchemeConfig() const { return m_currentConfig; }
    // Exact, case-sensitive name match; silent.
    SchemeConfiguration *getSchemeConfig(const QString &name) const;
    bool setCurrentSchemeConfig(SchemeConfiguration *config, bool loadSchemes);
    bool newConfigSelected(const QString &name);
    bool deleteSchemeConfig(const QString &name, bool selectAnother);
    bool isCurrentConfigEmpty() const;
    bool isCurrentConfigHasPrimaryInstr(bool countPlaceholders) const;
    bool isCurrentConfigChanged() const;
    void setChanged(bool changed);
    QList<IInstrument *> getInitializationList() const;

    // Name rules, public for the editor's callers and checks.
    bool checkConfigNameValid(const QString &name) const;
    static bool checkConfigFileNameValidWin(const QString &name);

    // The scheme row.
    bool appendInstrumentSchemeCreator();
    bool removeInstrumentSchemeCreator();
    void displayCurrentSchemeConfig();
    void clearCurrentSchemeDisplay();
    void displayInstrumentScheme(IInstrumentScheme *scheme, bool keepCreatorLast);
    bool removeInstrumentScheme(IInstrumentScheme *scheme, bool clearContent);
    void addNewScheme(IInstrumentScheme *scheme);
    void deleteScheme(IInstrumentScheme *scheme);
    IInstrumentScheme *getScheme(int schemeId) const;
    bool releaseSchemeInstruments(IInstrumentScheme *scheme);
    void clearPlaceholderSchemes();
    void displayInstrumentSchemeCreator();
    void removeInstrumentSchemeCreatorFromCurrentScheme();

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void instrumentWidgetSelectionChanged(bool isSelected, int widgetId);
    void currentConfigNameChanged(QString name);
    void newConfigNameInvalid(QString name);
    // A name whose file would be longer than the configurations' folder holds: nameBytes its
    // file name's length, longestBytes the longest the folder's file system holds.
    void newConfigNameTooLong(QString name, int nameBytes, int longestBytes);
    void configNamesListUpdated(QStringList configsNames);
    // The operator removed a scheme from the current configuration.
    void schemeRemovedByOperator();

public slots:
    void onDeleteSchemeClicked(int schemeId, bool withoutRequest);
    void onCreateNewConfig();
    void onCreateNewScheme();
    void createNewSchemeForInstrument(IPrimaryInstrument *primaryInstr);
    void onSchemeNameChangedByUser(QString newName);
    void onAutoChangeCurrentConfigName(QString newName);

private:
    QString chooseUniqueEmptyConfigName() const;
    QString makeUniqueConfigNameWithCounter(const QString &base, const QString &format) const;
    bool checkConfigNameExists(const QString &name) const;
    // The length of name's file name (UTF-8 bytes, as the file system counts) and the longest
    // that the configurations' folder holds.
    int fileNameBytes(const QString &name) const;
    int longestFileName() const;
    SchemeConfiguration *findConfigByName(const QString &name) const;
    SchemeConfiguration *findConfigByExcludingName(const QString &name) const;
    QStringList getConfigsNames() const;
    void updateCurrentConfigName(const QString &name, bool notAutoChangeable);
    bool deleteConfig(SchemeConfiguration *config);
    void checkConfigNotEmpty();
    void saveLeftConfig(SchemeConfiguration *config);

    Ui::SchemeDisplayWidget *m_ui;
    SchemeConfiguration *m_currentConfig = nullptr;
    QList<SchemeConfiguration *> m_configs;
    bool m_changed = false;
    // Made by the instrument factory, which may release it first.
    QPointer<InstrumentSchemeCreator> m_schemeCreator;
    QString m_configDir;
};
