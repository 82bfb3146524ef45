#pragma once

#include <QList>
#include <QListWidget>

// A list that pops up over its parent and hides itself when the mouse is pressed on
// the parent outside it. The press still reaches the parent.
class DropDownListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit DropDownListWidget(QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillWatchWidgetList(QObject *object);

    QList<QObject *> m_watchList;
};
