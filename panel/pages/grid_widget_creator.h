#pragma once

#include "base/igridviewwidget.h"

#include <QHash>
#include <QList>
#include <QObject>

class DropDownListWidget;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

// The add-graph button of the measurement pages' top line with the drop-down list
// of graph types the shown page still offers; a chosen entry is emitted as a type.
class GridWidgetCreator : public QObject
{
    Q_OBJECT

public:
    static constexpr int kListWidth = 180;
    static constexpr int kListHeight = 220;

    GridWidgetCreator(QWidget *listParent, QWidget *buttonParent);

    QPushButton *addWidgetButton();
    QListWidget *gridWidgetsListWidget();
    void hide();

signals:
    void gridWidgetCreationRequested(GridWidgetType type);

public slots:
    void setAvailableGridWidgets(const QList<GridWidgetType> &availableTypes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    void onItemClicked(QListWidgetItem *item);

    QWidget *m_listParent = nullptr;
    QWidget *m_buttonParent = nullptr;
    QPushButton *m_addButton = nullptr;
    QHash<int, QListWidgetItem *> m_items;
    DropDownListWidget *m_list = nullptr;
    QList<GridWidgetType> m_types;
};
