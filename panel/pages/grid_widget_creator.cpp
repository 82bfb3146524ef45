/*
 * Offers graph types in a drop-down list and reports the chosen one as a signal. The button opens
 * the list through showList, and a click on an entry ends in onItemClicked, which reads the type
 * back from the number stored in the entry by setAvailableGridWidgets. Creating the graph is left
 * to the receiver of the signal.
 */
#include "pages/grid_widget_creator.h"

#include "base/storedenum.h"
#include "controls/dropdownlistwidget.h"

#include <logger.h>

#include <QIcon>
#include <QLayout>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QPushButton>

GridWidgetCreator::GridWidgetCreator(QWidget *listParent, QWidget *buttonParent)
    : QObject(buttonParent), m_listParent(listParent), m_buttonParent(buttonParent)
{
    m_list = new DropDownListWidget(listParent);
    m_list->hide();
    connect(m_list, &QListWidget::itemClicked, this, &GridWidgetCreator::onItemClicked);
    // A click on the free area below the entries hides the list as well.
    m_list->viewport()->installEventFilter(this);

    m_addButton = new QPushButton(buttonParent);
    m_addButton->setObjectName("AddGridWidgetButton");
    m_addButton->setIcon(QIcon(":/icons/plus_sign.svg"));
    m_addButton->setToolTip(tr("Add new graph"));
    if (buttonParent && buttonParent->layout())
        buttonParent->layout()->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, &GridWidgetCreator::showList);
}

QPushButton *GridWidgetCreator::addWidgetButton()
{
    return m_addButton;
}

QListWidget *GridWidgetCreator::gridWidgetsListWidget()
{
    return m_list;
}

void GridWidgetCreator::hide()
{
    m_list->hide();
}

void GridWidgetCreator::showList()
{
    QPoint origin = m_addButton->pos();
    int below = 0;
    if (m_buttonParent) {
        const QPoint parentPos = m_buttonParent->pos();
        // mapTo needs an ancestor; any other list parent goes through global coordinates.
        if (m_listParent && m_listParent->isAncestorOf(m_buttonParent))
            origin += m_buttonParent->mapTo(m_listParent, parentPos);
        else if (m_listParent)
            origin += m_listParent->mapFromGlobal(m_buttonParent->mapToGlobal(parentPos));
        else
            origin += parentPos;
        below = m_buttonParent->height();
    }
    // The height of the button's parent is added so that the list opens beneath that bar: origin
    // (500, 4) and a height of 30 place it at (500, 34).
    m_list->setGeometry(origin.x(), origin.y() + below, kListWidth, kListHeight);
    m_list->show();
    // Siblings in the same parent may be stacked above the list, so it is brought to the front.
    m_list->raise();
}

void GridWidgetCreator::onItemClicked(QListWidgetItem *item)
{
    // The type is copied out of the entry before the signal goes out. A receiver may refill the
    // list at once, which deletes the entry, so item must not be used after the emit. A missing
    // entry or an unknown number emits nothing, but the list still closes.
    if (const auto type = item ? enumFromStored<GridWidgetType>(item->data(Qt::UserRole)) : std::nullopt)
        emit gridWidgetCreationRequested(*type);
    m_list->hide();
}

void GridWidgetCreator::setAvailableGridWidgets(const QList<GridWidgetType> &availableTypes)
{
    // An unchanged offer keeps the existing entries. m_types holds the list as it was passed in,
    // skipped types included, so this comparison also works for those.
    if (availableTypes == m_types)
        return;
    m_types = availableTypes;
    // clear() on the list widget deletes its entries, so the pointers in m_items are dropped along
    // with them.
    m_items.clear();
    m_list->clear();
    for (GridWidgetType type : availableTypes) {
        if (static_cast<int>(type) == 0) {
            Logger::instance().warning("Can't add grid widget of type None", LOGGER_LOCATION);
            continue;
        }
        auto *item = new QListWidgetItem(gridWidgetTypeDisplayName(type), m_list);
        item->setData(Qt::UserRole, static_cast<int>(type));
        m_items.insert(static_cast<int>(type), item);
    }
}

bool GridWidgetCreator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent *>(event)->pos();
        // The position is relative to the viewport, as itemAt expects. A release on an entry is
        // left to itemClicked.
        if (!m_list->itemAt(at))
            m_list->hide();
    }
    return QObject::eventFilter(watched, event);
}
