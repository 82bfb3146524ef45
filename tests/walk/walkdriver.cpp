/*
 * Lets the walk read the program's widgets and act on them, with waits that keep handling events.
 * shownText and findItem turn widgets and model cells into plain strings for the searches, while
 * editorOf goes by screen geometry. Clicks, keys and wheel turns are sent straight to a widget;
 * dragOnScreen moves the X pointer from a separate process. An action does not wait for its
 * effect, so the caller has to await it before relying on it.
 */
#include "walkdriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>

namespace walk {

namespace {

// A doubled ampersand stands for a literal one, so it is parked as \x01 while the single ones go:
// "&Save && Close" becomes "Save & Close".
QString withoutMnemonic(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Goes depth first and row by row: a cell is tested before its children, and the first exact,
// case-sensitive match wins among duplicates.
QModelIndex searchModel(const QAbstractItemModel *model, const QModelIndex &parent, const QString &text)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            if (model->data(index).toString() == text)
                return index;
            if (model->hasChildren(index)) {
                const QModelIndex inner = searchModel(model, index, text);
                if (inner.isValid())
                    return inner;
            }
        }
    }
    return {};
}

} // namespace

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (Qt::mightBeRichText(label->text()))
            return QTextDocumentFragment::fromHtml(label->text()).toPlainText().trimmed();
        return withoutMnemonic(label->text());
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return withoutMnemonic(button->text());
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return withoutMnemonic(box->title());
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->text();
    // Other classes read as empty, so a search for an empty text would match them too.
    return {};
}

bool isShown(const QWidget *widget)
{
    return widget->isVisible() && widget->window()->isVisible();
}

bool waitUntil(const std::function<bool()> &test, int timeoutMs)
{
    return QTest::qWaitFor(test, timeoutMs);
}

QModelIndex findItem(const QAbstractItemView *view, const QString &text)
{
    if (!view->model())
        return {};
    return searchModel(view->model(), view->rootIndex(), text);
}

QModelIndex findItemAnywhere(const QString &text, QAbstractItemView **view)
{
    for (QAbstractItemView *candidate : shownWidgets<QAbstractItemView>()) {
        const QModelIndex index = findItem(candidate, text);
        if (index.isValid()) {
            if (view)
                *view = candidate;
            return index;
        }
    }
    return {};
}

QWidget *editorOf(const QWidget *label)
{
    const QRect labelBox(label->mapToGlobal(QPoint(0, 0)), label->size());
    QWidget *best = nullptr;
    // An editor 160 pixels or more away is no match; of two equally near, the first one seen
    // stays.
    int bestDistance = 160;
    for (QWidget *candidate : shownWidgets<QWidget>()) {
        // A spin box holds a line edit of its own; that inner edit is left out so that the spin
        // box itself is returned.
        const bool editor = qobject_cast<QAbstractSpinBox *>(candidate) ||
                            qobject_cast<QComboBox *>(candidate) ||
                            (qobject_cast<QLineEdit *>(candidate) &&
                             !qobject_cast<QAbstractSpinBox *>(candidate->parentWidget()));
        if (!editor)
            continue;
        const QRect box(candidate->mapToGlobal(QPoint(0, 0)), candidate->size());
        int distance = -1;
        // An editor below needs a horizontal overlap, one beside it a vertical overlap; otherwise
        // the distance stays -1 and it drops out. QRect::bottom() is the last pixel row: a label
        // at y 100, 20 high, ends at 119, so an editor starting at 125 is 6 away.
        if (box.top() >= labelBox.bottom() - 2 && box.left() < labelBox.right() &&
            box.right() > labelBox.left())
            distance = box.top() - labelBox.bottom();
        else if (box.left() >= labelBox.right() - 2 && box.top() < labelBox.bottom() &&
                 box.bottom() > labelBox.top())
            distance = box.left() - labelBox.right();
        if (distance >= 0 && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

double leadingNumber(const QString &text, bool *ok)
{
    // Takes a sign, a decimal point or comma and an exponent: "-3,5 dBm" gives -3.5. A blank ends
    // the number, so "1 234" gives 1.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([-+]?[0-9]+(?:[.,][0-9]*)?(?:[eE][-+]?[0-9]+)?)"));
    const auto match = number.match(text);
    if (ok)
        *ok = match.hasMatch();
    // Without a number the result is 0.0, which a shown zero gives too; ok tells them apart.
    return match.hasMatch() ? match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() : 0.0;
}

QString valueRightOf(const QAbstractItemView *table, const QString &name)
{
    const QModelIndex index = findItem(table, name);
    if (!index.isValid())
        return {};
    return index.sibling(index.row(), index.column() + 1).data().toString().trimmed();
}

std::string tableText(const QAbstractItemView *table)
{
    QStringList rows;
    const QAbstractItemModel *model = table ? table->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows.join(QStringLiteral(" / ")).toStdString();
}

void click(QWidget *widget, QPoint position)
{
    // QPoint(0, 0) is a null point, so asking for the top left corner also clicks the centre.
    if (position.isNull())
        position = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, position);
}

void clickItem(QAbstractItemView *view, const QModelIndex &index, bool twice)
{
    // Scrolling has to come before visualRect(), which gives viewport coordinates that change with
    // the scroll position.
    view->scrollTo(index);
    const QPoint centre = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void typeInto(QWidget *widget, const QString &text)
{
    // Selecting everything makes the first key replace the old contents. An editable combo box
    // takes the keys in its inner line edit; other widgets get them with nothing selected.
    QWidget *target = widget;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        spin->selectAll();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        target = combo->lineEdit();
    }
    QTest::keyClicks(target, text);
    if (qEnvironmentVariableIsSet("WALK_DEBUG_TYPING"))
        qInfo() << "TYPED" << shownText(widget) << widget->metaObject()->className();
    QTest::keyClick(target, Qt::Key_Return);
    if (qEnvironmentVariableIsSet("WALK_DEBUG_TYPING"))
        qInfo() << "COMMITTED" << shownText(widget);
}

void turnWheel(QWidget *widget, QPoint position, int notches)
{
    const QPoint global = widget->mapToGlobal(position);
    // Like a real wheel event, it climbs from the widget under the mouse to the first
    // parent that takes it.
    for (QWidget *receiver = widget; receiver; receiver = receiver->parentWidget()) {
        const QPoint local = receiver->mapFromGlobal(global);
        // One notch is 120 units of angle delta, so -3 notches send -360.
        QWheelEvent event(QPointF(local), QPointF(global), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // A new event starts out accepted; clearing the flag makes it show the receiver's answer.
        event.setAccepted(false);
        QApplication::sendEvent(receiver, &event);
        if (event.isAccepted())
            return;
    }
}

// True tells only that xdotool was started: the drag is still under way on return, so the caller
// has to await its effect.
bool dragOnScreen(QPoint fromGlobal, QPoint toGlobal)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        return false;
    const auto at = [](QPoint point) {
        return QStringList{QString::number(point.x()), QString::number(point.y())};
    };
    // 30 pixels is beyond Qt's default drag start distance of 10, so this short move can begin the
    // drag before the pointer heads for the target.
    const QPoint started = fromGlobal + QPoint(30, 0);
    QStringList arguments;
    arguments << QStringLiteral("mousemove") << at(fromGlobal) << QStringLiteral("sleep")
              << QStringLiteral("0.3") << QStringLiteral("mousedown") << QStringLiteral("1")
              << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mousemove")
              << at(started) << QStringLiteral("sleep") << QStringLiteral("0.3")
              << QStringLiteral("mousemove") << at(toGlobal - QPoint(10, 0)) << QStringLiteral("sleep")
              << QStringLiteral("0.3") << QStringLiteral("mousemove") << at(toGlobal)
              << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
              << QStringLiteral("1");
    // The program must keep handling events while the pointer moves: the drag runs its
    // own event loop.
    return QProcess::startDetached(xdotool, arguments);
}

bool saveScreen(const QString &path)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen. save() takes the format from the suffix and fails when
    // the folder does not exist.
    return screen && screen->grabWindow(0).save(path);
}

} // namespace walk
