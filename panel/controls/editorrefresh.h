#pragma once

#include "engine/instrumentmodel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

// Connects a refresh signal carrying the instrument model to a setting editor's
// onUpdate(InstrumentModel*). The editor re-reads its setting after the current event,
// as with a queued connection, but the pending call is bound to both lifetimes: it goes
// with the editor, and it does nothing when the model is gone by the time it runs. A
// plain queued connection would hand the editor a raw pointer taken at emission, and a
// page, a graph or the program closing with a refresh in the queue (editors of a closed
// graph live until their deferred deletion) would make it read a deleted model.
// Connecting the same editor again replaces the earlier connection.
template <typename Editor> void refreshEditorLater(Editor *editor, InstrumentModel *model)
{
    QMetaObject::invokeMethod(
        editor,
        [editor, alive = QPointer<InstrumentModel>(model)] {
            if (alive)
                editor->onUpdate(alive);
        },
        Qt::QueuedConnection);
}

template <typename Sender, typename Editor>
QMetaObject::Connection connectEditorRefresh(Sender *sender, void (Sender::*signal)(InstrumentModel *),
                                             Editor *editor)
{
    QObject::disconnect(sender, signal, editor, nullptr);
    return QObject::connect(sender, signal, editor,
                            [editor](InstrumentModel *model) { refreshEditorLater(editor, model); });
}

// Connects the model's answer to an edit (settingsAnswered) to a setting editor: when it names
// the setting the editor is bound to, the editor re-reads it after the current event, as with
// the refresh above. Connecting the same editor again replaces the earlier connection.
template <typename Editor>
QMetaObject::Connection connectAnswerRefresh(InstrumentModel *model, Editor *editor)
{
    QObject::disconnect(model, &InstrumentModel::settingsAnswered, editor, nullptr);
    return QObject::connect(model, &InstrumentModel::settingsAnswered, editor,
                            [editor, model](const QStringList &names) {
                                if (names.contains(model->getName(editor)))
                                    refreshEditorLater(editor, model);
                            });
}
