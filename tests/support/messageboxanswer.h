#pragma once

// Answers the modal questions of the code under test as the operator would.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace testsupport {

// Answers the next message box with button: call it just before the step that asks. The
// answer comes from the question's own event loop, once the box shows; its text goes to
// *text when given.
inline void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    QTimer::singleShot(0, [button, text]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible())
                continue;
            if (text)
                *text = box->text();
            box->button(button)->click();
        }
    });
}

} // namespace testsupport
