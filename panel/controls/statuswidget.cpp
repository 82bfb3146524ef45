#include "controls/statuswidget.h"

#include "controls/statusdisplaywidget.h"

#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

namespace {

const char *const textProperty = "set_text_property";
const char *const iconPathProperty = "set_icon_path_property";
const char *const displayTimeProperty = "set_message_display_time_property";
const char *const changedProperty = "is_changed_property";

constexpr int notificationIconSize = 24;
// Gap between the notification panel and the bottom edge of its area.
constexpr int panelMargin = 6;

bool isPresent(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

void removeProperty(QObject *object, const char *name)
{
    object->setProperty(name, QVariant());
}

} // namespace

StatusWidget::StatusWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName("StatusWidget");
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &StatusWidget::onTimeout);
    setupWidgets();
    installEventFilter(this);
}

StatusWidget::~StatusWidget()
{
    // Button and panel belong to whoever placed them; unplaced ones are ours.
    if (m_notificationButton && !m_notificationButton->parentWidget())
        m_notificationButton->deleteLater();
    if (m_statusDisplayWidget && !m_statusDisplayWidget->parentWidget())
        m_statusDisplayWidget->deleteLater();
}

void StatusWidget::setupWidgets()
{
    m_notificationButton = new QPushButton;
    m_notificationButton->setObjectName("NotificationButton");
    // The line the button sits in keeps its place while it is hidden: nothing beside it
    // moves when a notice comes or goes. It is as large from the start as with a notice's
    // icon, which comes with the first notice.
    QPixmap blank(notificationIconSize, notificationIconSize);
    blank.fill(Qt::transparent);
    m_notificationButton->setIconSize(blank.size());
    m_notificationButton->setIcon(QIcon(blank));
    QSizePolicy policy = m_notificationButton->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_notificationButton->setSizePolicy(policy);
    connect(m_notificationButton, &QPushButton::clicked, this, &StatusWidget::onNotificationButtonClicked);

    m_statusDisplayWidget = new StatusDisplayWidget;
    connect(m_statusDisplayWidget, &StatusDisplayWidget::closeButtonClicked, m_notificationButton,
            &QWidget::hide);
}

QWidget *StatusWidget::notificationButton() const
{
    return m_notificationButton;
}

void StatusWidget::placeButton(QWidget *mainWindow, QWidget *owner, QLayout *layout)
{
    hide();
    if (mainWindow)
        m_statusDisplayWidget->setParent(mainWindow);
    m_notificationButton->setParent(owner);
    m_notificationButton->hide();
    layout->addWidget(m_notificationButton);
}

QWidget *StatusWidget::statusDisplayWidget() const
{
    return m_statusDisplayWidget;
}

int StatusWidget::messageDisplayTime() const
{
    return m_displayTime;
}

void StatusWidget::setMessageDisplayTime(int milliseconds)
{
    m_displayTime = milliseconds;
}

bool StatusWidget::hasParts() const
{
    return m_notificationButton && m_statusDisplayWidget;
}

void StatusWidget::hide()
{
    if (!hasParts())
        return;
    m_notificationButton->hide();
    m_statusDisplayWidget->hide();
}

bool StatusWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange && hasParts())
        getPropertiesFromWidget(this, true, true);
    return QWidget::eventFilter(watched, event);
}

void StatusWidget::getPropertiesFromWidget(QWidget *widget, bool clear, bool changedOnly)
{
    if (!widget)
        return;
    if (changedOnly) {
        const QVariant changed = widget->property(changedProperty);
        if (isPresent(changed)) {
            setChanged(changed.toBool());
            if (clear)
                removeProperty(widget, changedProperty);
        }
        return;
    }
    const QVariant displayTime = widget->property(displayTimeProperty);
    if (isPresent(displayTime)) {
        setMessageDisplayTime(displayTime.toInt());
        if (clear)
            removeProperty(widget, displayTimeProperty);
    }
    const QVariant iconPath = widget->property(iconPathProperty);
    if (isPresent(iconPath)) {
        setIconPath(iconPath.toString());
        if (clear)
            removeProperty(widget, iconPathProperty);
    }
    const QVariant text = widget->property(textProperty);
    if (isPresent(text)) {
        setText(text.toString());
        if (clear)
            removeProperty(widget, textProperty);
    }
}

void StatusWidget::setChanged(bool changed)
{
    if (!changed || !hasParts())
        return;
    getPropertiesFromWidget(this, true, false);
    m_notificationButton->show();
    emit m_notificationButton->clicked();
}

void StatusWidget::setText(const QString &text)
{
    if (!hasParts())
        return;
    if (text == m_statusDisplayWidget->text())
        return;
    m_statusDisplayWidget->setText(text);
    removeProperty(this, textProperty);
    fitMessagePanel();
}

void StatusWidget::setIconPath(const QString &iconPath)
{
    if (!hasParts())
        return;
    m_notificationButton->setIconSize(QSize(notificationIconSize, notificationIconSize));
    m_notificationButton->setIcon(QIcon(iconPath));
    removeProperty(this, iconPathProperty);
}

void StatusWidget::onTimeout()
{
    if (!hasParts())
        return;
    if (m_displayTime > 0)
        m_statusDisplayWidget->hide();
}

void StatusWidget::onNotificationButtonClicked()
{
    if (!hasParts())
        return;
    // In the message area the panel keeps within its width, so that it covers nothing of
    // the page beside it.
    const bool inArea = m_messageArea && m_messageArea->isVisible();
    m_statusDisplayWidget->setWidthLimit(inArea ? m_messageArea->width() - 2 * panelMargin : QWIDGETSIZE_MAX);
    m_statusDisplayWidget->show();
    m_statusDisplayWidget->raise();
    if (m_displayTime >= 1)
        m_timer->start(m_displayTime);
    else
        m_timer->stop();
    fitMessagePanel();
    // Placed once its size is known: it sits on the bottom edge.
    placeMessagePanel();
}

// The panel takes its size at once, without a turn of the event loop: an event queued
// meanwhile (a queued slot, a close, a click) would run inside the notice's half-done
// display, and a notice may be logged from the middle of any step of the window.
void StatusWidget::fitMessagePanel()
{
    m_statusDisplayWidget->fitToContents();
}

void StatusWidget::setMessageArea(QWidget *area)
{
    m_messageArea = area;
}

void StatusWidget::placeMessagePanel()
{
    // In the column of the button, on the bottom edge of the area the owner gave it: the
    // titles of the pages, tables and graphs at the top stay readable. With a message area
    // shown, in that area's lower right corner, off the readings along the page's bottom.
    const QPoint below = m_notificationButton->mapToGlobal(QPoint(0, m_notificationButton->height()));
    QWidget *panelParent = m_statusDisplayWidget->parentWidget();
    if (!panelParent) {
        m_statusDisplayWidget->move(below);
        return;
    }
    const QSize size = m_statusDisplayWidget->size();
    QPoint position;
    if (m_messageArea && m_messageArea->isVisible()) {
        const QPoint corner =
            m_messageArea->mapToGlobal(QPoint(m_messageArea->width(), m_messageArea->height()));
        position = panelParent->mapFromGlobal(corner);
        position -= QPoint(size.width() + panelMargin, size.height() + panelMargin);
    } else {
        position = panelParent->mapFromGlobal(below);
        position.setY(qMax(position.y(), panelParent->height() - size.height() - panelMargin));
    }
    position.setX(qBound(0, position.x(), qMax(0, panelParent->width() - size.width())));
    position.setY(qBound(0, position.y(), qMax(0, panelParent->height() - size.height())));
    m_statusDisplayWidget->move(position);
}
