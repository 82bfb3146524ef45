#pragma once

#include "engine/instrumentmodel.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

// Connects an editor's value signal to the instrument model: each edit joins the line of
// edits to the engine under the setting name the editor is registered with at that
// moment (Value is the setting's type, an int edit is widened to long); an editor
// registered under no name sends nothing. Connecting the same editor to the same model
// again replaces the earlier connection, so a plot label bound anew at every
// configuration edits once.
template <typename Value, typename Editor, typename Sender, typename Arg>
QMetaObject::Connection connectSettingEdits(Editor *editor, void (Sender::*signal)(Arg),
                                            InstrumentModel *model)
{
    QObject::disconnect(editor, signal, model, nullptr);
    return QObject::connect(editor, signal, model, [editor, model](Arg value) {
        const QString name = model->getName(editor);
        if (!name.isEmpty())
            model->queueSetting<Value>(name, static_cast<Value>(value));
    });
}
