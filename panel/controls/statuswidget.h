#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "controls/statusdisplaywidget.h"

class QLayout;
class QTimer;

// Shows operator notifications. The outside logger sets the dynamic properties
// "set_text_property", "set_icon_path_property", "set_message_display_time_property"
// and finally "is_changed_property" = true; the widget takes (and removes) them and
// opens its message panel below its notification button. The owner places button and
// panel anywhere in the window; once placed, their new parents own them.
class StatusWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultDisplayTimeMs = 5000;

    explicit StatusWidget(QWidget *parent = nullptr);
    ~StatusWidget() override;

    QWidget *notificationButton() const;
    QWidget *statusDisplayWidget() const;
    // Places the parts in a tool bar: the notification button, hidden until there is news, in
    // the layout as owner's child, and the message panel over the main window (when given)
    // instead of taking room in the bar.
    void placeButton(QWidget *mainWindow, QWidget *owner, QLayout *layout);
    int messageDisplayTime() const;
    void setMessageDisplayTime(int milliseconds);
    // Hides the notification button and the message panel, not this widget.
    void hide();
    // While this area is shown the message panel opens in its lower right corner (a side
    // bar's free lower end) instead of below the button on the bottom edge.
    void setMessageArea(QWidget *area);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void setChanged(bool changed);
    void setText(const QString &text);
    void setIconPath(const QString &iconPath);
    void onTimeout();
    void onNotificationButtonClicked();

private:
    void setupWidgets();
    bool hasParts() const;
    void getPropertiesFromWidget(QWidget *widget, bool clear, bool changedOnly);
    void fitMessagePanel();
    void placeMessagePanel();

    // Placed elsewhere in the window, they may be destroyed before this widget.
    QPointer<QPushButton> m_notificationButton;
    QPointer<StatusDisplayWidget> m_statusDisplayWidget;
    QPointer<QWidget> m_messageArea;
    int m_displayTime = defaultDisplayTimeMs;
    QTimer *m_timer = nullptr;
};
