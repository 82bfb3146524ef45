#pragma once

#include "engine/instrumentmodel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

// Connects a refresh signal carrying the instrument model to a setting editor's
// onUpdate(InstrumentModel*). The editor re-reads its setting after the current event,
// as with a queued connection, but the pending call is bound to both lifetimes: it goes
// with the editor, and it does nothing when the model is gone by the time it runs. A
// plain queued connection would hand the editor a raw pointer taken at emission, and a
// page, a graph or the program closing with a refresh in the queue (editors of a closed
// graph live until their deferred deletion) would make it read a deleted model.
// Connecting the same editor again replaces the earlier connection.
template <typename Sender, typename Editor>
QMetaObject::Connection connectEditorRefresh(Sender *sender, void (Sender::*signal)(InstrumentModel *),
                                             Editor *editor)
{
    QObject::disconnect(sender, signal, editor, nullptr);
    return QObject::connect(sender, signal, editor, [editor](InstrumentModel *model) {
        QMetaObject::invokeMethod(
            editor,
            [editor, alive = QPointer<InstrumentModel>(model)] {
                if (alive)
                    editor->onUpdate(alive);
            },
            Qt::QueuedConnection);
    });
}
