#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidgetItem;
namespace Ui {
class InstrumentSelectionMenuWidget;
}

// The left column of the start page: create button, name of the current configuration,
// list of saved configurations with their close buttons, the DEMO box and the version.
// It holds names only and turns the operator's actions into signals.
class InstrumentSelectionMenuWidget : public QWidget
{
    Q_OBJECT

public:
    explicit InstrumentSelectionMenuWidget(QWidget *parent = nullptr);
    ~InstrumentSelectionMenuWidget() override;

    void addConfigName(const QString &name);
    void addConfigNames(const QStringList &names);
    void clearSchemeNames();
    // Always checks and disables the DEMO box: the program works on the simulator.
    void setDemo(bool demo);
    bool isDemo() const;
    void setInteractablesEnabled(bool enabled);

public slots:
    void setCurrentConfigName(const QString &name);
    void onNewConfigNameInvalid(const QString &name);
    void onNewConfigNameTooLong(const QString &name, int nameBytes, int longestBytes);
    void onConfigNamesListUpdated(const QStringList &configsNames);

signals:
    void createNewConfigClicked();
    void configSelected(const QString &name);
    void configDeletionRequested(const QString &configName);
    void configNameChangedByUser(const QString &newName);
    void isAutoInitChanged(bool value);
    void isDemoChanged(bool value);

private:
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onNameEditingFinished();
    void addConfigsListWidgetItem(const QString &name);
    void onDeleteConfigClicked();
    // Asks the operator, naming the configuration; true for yes.
    bool confirmDeletion(const QString &name);

    Ui::InstrumentSelectionMenuWidget *m_ui;
    QString m_currentName;
    QString m_previousName;
    QHash<QString, QListWidgetItem *> m_entries;
};
