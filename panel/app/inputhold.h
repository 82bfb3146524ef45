#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While the window's close saves, the operator's input to the window is dropped and the
// pointer shows the program busy: a click then (a start page's "Done", a page's button) would
// start a step on the schemes the close has released. The window still answers everything
// else: repaints, the window manager, the engine. Dialogs of their own (the close's notice)
// take input as ever.
class InputHold : public QObject
{
public:
    InputHold() = default;
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    void hold(QWidget *window);
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};
