#pragma once

// The operator typing a value into a number editor and finishing it with Enter.

#include "controls/doublespinbox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>

inline void typeInto(DoubleSpinBox *editor, const QString &text)
{
    editor->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Enter);
    QCoreApplication::processEvents();
}
