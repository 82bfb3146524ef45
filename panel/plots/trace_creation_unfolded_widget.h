/*
 * Holds a parameter id together with the combos that show and change it, and remembers the id
 * before it. The creation widget sets the id, listens to the two signals and reads both ids to
 * swap rows.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class TraceCreationWidget;
class Ui_TraceCreationUnfoldedWidget;

// One proposed trace of the trace creator: a plus button, a parameter-name combo and
// a scale combo.
class TraceCreationUnfoldedWidget : public QWidget
{
    Q_OBJECT

public:
    TraceCreationUnfoldedWidget();
    TraceCreationUnfoldedWidget(const QString &paramId, TraceCreationWidget *creationWidget);
    ~TraceCreationUnfoldedWidget() override;

    bool setCreationWidget(TraceCreationWidget *creationWidget);
    QString paramId() const { return m_paramId; }
    QString previousParamId() const { return m_previousParamId; }
    // An empty names list means the names the creation widget offers. Without setupWidgets only
    // the two ids change and the combos stay as they are.
    void setParamId(const QString &paramId, bool setupWidgets, const QStringList &names);
    QString paramName() const;
    QString scaleName() const;
    bool isEmpty() const { return m_paramId.isEmpty(); }
    bool operator==(const TraceCreationUnfoldedWidget &other) const { return m_paramId == other.m_paramId; }
    QStringList getComboItems(QComboBox *combo) const { return m_comboItems.value(combo); }
    QComboBox *nameCombo() const;
    QComboBox *scaleCombo() const;
    // The row's plus button: hides the row and asks for its trace.
    void appendTrace();

signals:
    void addTraceClicked(const QString &paramId);
    void unfoldedComboBoxIndexChanged(int newIndex);

public slots:
    void onUnfoldedComboIndexChanged(int index);

private:
    void setupWidgets(const QStringList &names);
    void setupCombo(QComboBox *combo, const QStringList &items, int index);
    QString idOfChoice() const;

    // Owned here and deleted by the destructor, in the source file where the type is complete.
    Ui_TraceCreationUnfoldedWidget *m_ui;
    TraceCreationWidget *m_creationWidget = nullptr;
    QString m_paramId;
    QString m_previousParamId;
    bool m_firstSetup = true;
    // The list last put into each combo, to tell whether a refill is needed.
    QHash<QComboBox *, QStringList> m_comboItems;
};
