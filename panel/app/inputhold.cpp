/*
 * Filters events on the application object between hold() and release(), swallowing input meant
 * for one window. The destructor releases a hold still in force. Events outside the list below
 * pass.
 */
#include "app/inputhold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::~InputHold()
{
    release();
}

void InputHold::hold(QWidget *window)
{
    // A second hold keeps the first window: its extra cursor would outlast the one restore.
    if (m_window || !window)
        return;
    m_window = window;
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void InputHold::release()
{
    // Override cursors form a stack, so restoring without a hold could pop someone else's.
    if (!m_window)
        return;
    m_window = nullptr;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window || !isOperatorInput(event->type()) || !watched->isWidgetType())
        return false;
    // True stops delivery; a child dialog is its own window() and so differs from m_window.
    return static_cast<QWidget *>(watched)->window() == m_window;
}
