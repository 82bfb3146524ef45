#pragma once

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QMainWindow;
class QModelIndex;

// What the walk can do on the screen: find widgets by the text they show or by their
// object name, click them, type into them and wait for what they show next. Nothing in
// here calls into the program; it only sees widgets as the operator sees them.
namespace walk {

// The text a widget shows: a label's or a button's text, an edit's contents, a combo
// box's current entry, a group box's title. Mnemonic ampersands are dropped.
QString shownText(const QWidget *widget);

// Whether the widget and every parent up to its window are shown.
bool isShown(const QWidget *widget);

// Every shown widget of type T that passes the test, in creation order.
template <class T> QList<T *> shownWidgets(const std::function<bool(T *)> &test = {})
{
    QList<T *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *typed = qobject_cast<T *>(widget);
        if (typed && isShown(typed) && (!test || test(typed)))
            found.append(typed);
    }
    return found;
}

template <class T = QWidget> T *shownWithText(const QString &text)
{
    const auto found = shownWidgets<T>([&](T *widget) { return shownText(widget) == text; });
    return found.isEmpty() ? nullptr : found.first();
}

template <class T = QWidget> T *shownContaining(const QString &text)
{
    const auto found = shownWidgets<T>([&](T *widget) { return shownText(widget).contains(text); });
    return found.isEmpty() ? nullptr : found.first();
}

template <class T = QWidget> T *shownNamed(const QString &objectName)
{
    const auto found = shownWidgets<T>([&](T *widget) { return widget->objectName() == objectName; });
    return found.isEmpty() ? nullptr : found.first();
}

// Waits, handling events, until the test passes or the time is up.
bool waitUntil(const std::function<bool()> &test, int timeoutMs);

// Waits for a shown widget; null when it did not appear in time.
template <class T> T *waitFor(const std::function<T *()> &find, int timeoutMs)
{
    T *found = nullptr;
    waitUntil([&] { return (found = find()) != nullptr; }, timeoutMs);
    return found;
}

// A cell or list entry showing the text in a shown item view; invalid when none.
QModelIndex findItem(const QAbstractItemView *view, const QString &text);
QModelIndex findItemAnywhere(const QString &text, QAbstractItemView **view);

// The editor an operator reads as belonging to a label: the nearest shown editor right
// below it (or on its right) that overlaps it. Null when there is none.
QWidget *editorOf(const QWidget *label);
// The number at the start of a shown value such as "58.000012 MHz" or "-3.5 dBm".
double leadingNumber(const QString &text, bool *ok = nullptr);
// The cell right of the cell that shows `name` in a table; empty when not shown.
QString valueRightOf(const QAbstractItemView *table, const QString &name);

// Every cell of a table, row by row, for failure messages.
std::string tableText(const QAbstractItemView *table);

void click(QWidget *widget, QPoint position = QPoint());
void clickItem(QAbstractItemView *view, const QModelIndex &index, bool twice = false);
// Replaces the contents of an edit (a line edit or a spin box) and presses Enter on it.
// With WALK_DEBUG_TYPING set it prints what the edit showed before and after Enter.
void typeInto(QWidget *widget, const QString &text);
// Turns the mouse wheel over the widget by the given number of notches (positive: away).
void turnWheel(QWidget *widget, QPoint position, int notches);

// Drags with the real pointer of the X display (xdotool), so that a drag started by the
// program runs as it does under an operator's hand. False when xdotool is not there.
bool dragOnScreen(QPoint fromGlobal, QPoint toGlobal);

// A picture of the whole virtual screen, so that pop-ups and dialogs are in it too.
bool saveScreen(const QString &path);

} // namespace walk
