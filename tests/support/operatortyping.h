#pragma once

// The operator typing a value into a number editor and finishing it with Enter.

#include "controls/doublespinbox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

// Key by key, as a keyboard of any layout types them: a letter beyond ASCII (Cyrillic, the
// micro sign) comes as the text of its key press, which QTest's key names cannot spell.
inline void typeKeys(QWidget *editor, const QString &text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(editor, character.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(editor, &press);
        QCoreApplication::sendEvent(editor, &release);
    }
}

inline void typeInto(DoubleSpinBox *editor, const QString &text)
{
    editor->findChild<QLineEdit *>()->selectAll();
    typeKeys(editor, text);
    QTest::keyClick(editor, Qt::Key_Enter);
    QCoreApplication::processEvents();
}
