#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QListWidgetItem;
namespace Ui {
class InstrumentSelectionMenuWidget;
}

// The left column of the start page: create button, name of the current configuration,
// list of saved configurations with their close buttons, the DEMO box and the version.
// It holds names only and turns the operator's actions into signals. A row's entry (its name
// and close button) is a widget made only while the row is in view or near it: a list of
// thousands of configurations costs a few dozen widgets, not one for each row.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void onNameEditingFinished();
    // The row's entry: the name and the button that deletes the configuration.
    QWidget *makeConfigEntry(const QString &name, QWidget *parent);
    // Gives the rows in view, and a page either side, their entries, and takes them from the
    // rows past that.
    void updateEntriesInView();
    // The size every row takes, an entry's.
    void measureRows();
    void onDeleteConfigClicked();
    // Asks the operator, naming the configuration; true for yes.
    bool confirmDeletion(const QString &name);

    Ui::InstrumentSelectionMenuWidget *m_ui;
    QString m_currentName;
    QString m_previousName;
    QHash<QString, QListWidgetItem *> m_entries;
    // An entry that is never shown, measured for the rows' size.
    std::unique_ptr<QWidget> m_measuredEntry;
    QSize m_rowSize;
    // The rows that have their entry widgets: [m_entriesFrom, m_entriesTo).
    int m_entriesFrom = 0;
    int m_entriesTo = 0;
    bool m_fillingRows = false;
};
