#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

// Qt drops the window manager's close of a window that a modal question or dialog blocks: the
// close button of the main window did nothing for as long as a question stood open. This
// watch sees the window manager's request (WM_DELETE_WINDOW on X11) before Qt drops it, and
// hands a close of the watched window made while a modal widget blocks it to onBlockedClose,
// on the GUI thread. Other platforms have no window manager to send one.
class ModalCloseWatch : public QAbstractNativeEventFilter
{
public:
    ModalCloseWatch(QWidget *window, std::function<void()> onBlockedClose);
    ~ModalCloseWatch() override;
    ModalCloseWatch(const ModalCloseWatch &) = delete;
    ModalCloseWatch &operator=(const ModalCloseWatch &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    bool isCloseOfTheWindow(void *message) const;
    bool isBlocked() const;

    QWidget *m_window;
    std::function<void()> m_onBlockedClose;
    unsigned m_protocolsAtom = 0;
    unsigned m_deleteWindowAtom = 0;
};
