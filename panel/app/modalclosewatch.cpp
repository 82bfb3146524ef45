/*
 * Registers itself with the application as a filter for native events and picks out the close
 * requests addressed to one window. Each event passes three tests in turn: its type, whether it is
 * a close of that window, and whether another modal widget is active. When all three hold, the
 * callback is queued for the event loop. The event itself is never consumed.
 */
#include "app/modalclosewatch.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>
#include <QX11Info>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// Asks only for an atom that already exists, so nothing is created on the server. An unknown name
// and a failed request both give XCB_ATOM_NONE.
xcb_atom_t internedAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // The reply is allocated with malloc by xcb and belongs to the caller.
    std::free(reply);
    return atom;
}

} // namespace

// The window is kept as a plain pointer and read during filtering, so it must outlive the watch.
ModalCloseWatch::ModalCloseWatch(QWidget *window, std::function<void()> onBlockedClose)
    : m_window(window), m_onBlockedClose(std::move(onBlockedClose))
{
    if (!QX11Info::isPlatformX11())
        return;
    xcb_connection_t *connection = QX11Info::connection();
    if (!connection)
        return;
    m_protocolsAtom = internedAtom(connection, "WM_PROTOCOLS");
    m_deleteWindowAtom = internedAtom(connection, "WM_DELETE_WINDOW");
    // Without both atoms no message could be matched, so the filter stays out of the event path.
    if (m_protocolsAtom != XCB_ATOM_NONE && m_deleteWindowAtom != XCB_ATOM_NONE)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

ModalCloseWatch::~ModalCloseWatch()
{
    // The application may be gone already. Removing a filter that was never installed does
    // nothing.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

// The callback is copied into the queued call, which therefore does not need the watch to live on.
// With the window as its context, the call is dropped if the window is destroyed first.
bool ModalCloseWatch::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    // Qt goes on with the event either way: it drops a blocked window's close by itself.
    if (eventType == "xcb_generic_event_t" && isCloseOfTheWindow(message) && isBlocked())
        QMetaObject::invokeMethod(
            m_window, [onBlockedClose = m_onBlockedClose] { onBlockedClose(); }, Qt::QueuedConnection);
    return false;
}

bool ModalCloseWatch::isCloseOfTheWindow(void *message) const
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client: 0xA1 without it is 0x21, which is
    // XCB_CLIENT_MESSAGE.
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    // internalWinId gives 0 while there is no native window; winId would create one here.
    return client->format == 32 && client->type == m_protocolsAtom &&
           client->data.data32[0] == m_deleteWindowAtom && m_window->internalWinId() &&
           client->window == static_cast<xcb_window_t>(m_window->internalWinId());
}

// A modal widget other than the window itself stands in front of it.
bool ModalCloseWatch::isBlocked() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != m_window;
}
