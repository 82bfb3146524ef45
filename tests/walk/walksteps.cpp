/*
 * Carries out the actions and readings that the steps share, built on the driver's searches,
 * clicks and waits. Actions find a widget, click it and wait for the list or editor that should
 * show; readings look at what is on the screen and return it. A failed ASSERT leaves only the void
 * helper it stands in, so a step wraps such calls in ASSERT_NO_FATAL_FAILURE; the other helpers
 * report trouble mainly through what they return.
 */
#include "walksteps.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <algorithm>

namespace walk {

void openFolder(const QString &title)
{
    QWidget *folder = shownWithText<QWidget>(title);
    ASSERT_NE(folder, nullptr) << "no settings folder " << title.toStdString();
    click(folder);
    // The folder shows its editors one event after the click, and they settle in place once the
    // panel's layout has taken them.
    QWidget *pane = folder->parentWidget();
    const bool opened = waitUntil(
        [&] {
            // One shown editor under the folder's parent is enough. The folder itself is skipped,
            // as it may be a button and would pass at once.
            for (QWidget *child : pane->findChildren<QWidget *>()) {
                const bool editor = qobject_cast<QAbstractSpinBox *>(child) ||
                                    qobject_cast<QComboBox *>(child) || qobject_cast<QLineEdit *>(child) ||
                                    qobject_cast<QAbstractButton *>(child);
                if (child != folder && editor && isShown(child))
                    return true;
            }
            return false;
        },
        3000);
    ASSERT_TRUE(opened) << "the folder " << title.toStdString() << " shows no editor";
    // Pending layout requests are carried out now, since editorOf measures positions and could
    // otherwise meet the editors before they are in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

double shownSetting(const QString &label)
{
    const QString text = settingText(label);
    // ASSERT cannot be used in a function that returns a value, so after a recorded failure the
    // caller still gets 0.0 and goes on.
    EXPECT_FALSE(text.isEmpty()) << "no setting " << label.toStdString();
    bool ok = false;
    const double value = leadingNumber(text, &ok);
    EXPECT_TRUE(ok) << label.toStdString() << " shows no number: " << text.toStdString();
    return value;
}

QString settingText(const QString &label)
{
    // Only the label is waited for; the editor is looked up once. An empty editor reads like a
    // missing one.
    QLabel *name = waitFor<QLabel>([&] { return shownWithText<QLabel>(label); }, 3000);
    QWidget *editor = name ? editorOf(name) : nullptr;
    return editor ? shownText(editor) : QString();
}

QComboBox *settingChoice(const QString &label)
{
    // A nearest editor of another kind, such as a spin box, gives null through the cast.
    return qobject_cast<QComboBox *>(editorOf(shownWithText<QLabel>(label)));
}

void choose(QComboBox *combo, const QString &entry)
{
    click(combo);
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(waitUntil([&] { return isShown(view); }, 3000))
        << "the list of " << combo->objectName().toStdString() << " did not open";
    const QModelIndex index = findItem(view, entry);
    ASSERT_TRUE(index.isValid()) << "no " << entry.toStdString() << " in " << tableText(view);
    // A list takes no release that follows its opening within a double-click time.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseMove(view->viewport(), view->visualRect(index).center());
    clickItem(view, index);
    ASSERT_TRUE(waitUntil([&] { return combo->currentText() == entry; }, 3000))
        << entry.toStdString() << " not chosen";
}

QString appliedCalibrationFile()
{
    return QDir::home().filePath(QStringLiteral("walk-applied-calibration.txt"));
}

QString appliedLevelFile()
{
    return QDir::home().filePath(QStringLiteral("walk-applied-level.txt"));
}

QAbstractItemView *openSpectrumPage(const QString &pageButton)
{
    QPushButton *page = waitFor<QPushButton>([&] { return shownWithText<QPushButton>(pageButton); }, 3000);
    if (!page)
        return nullptr;
    click(page);
    // This wait of up to 15 s follows the 3 s for the button; null can come from either.
    return waitFor<QAbstractItemView>(
        [] { return shownNamed<QAbstractItemView>(QStringLiteral("ResultsTable")); }, measureTimeoutMs);
}

double shownToneLevel(const QAbstractItemView *results, const QString &dbm)
{
    double level = std::nan("");
    // Values read zero until the page's first results after it was shown again.
    const bool shown = waitUntil(
        [&] {
            const QString f = valueRightOf(results, QStringLiteral("F"));
            const QString a = valueRightOf(results, QStringLiteral("A"));
            bool ok = false;
            const double value = leadingNumber(a, &ok);
            // The readings count only with a nonzero number in the given unit and F above 1: A
            // "-10.02 dBm" with F "58.000012 MHz" gives -10.02, while "0.00 dBm" keeps the wait
            // going. The unit test also holds off values still in watts, such as "0.1 mW", after a
            // change of units.
            if (!ok || value == 0.0 || !a.endsWith(dbm) || leadingNumber(f) <= 1.0)
                return false;
            level = value;
            return true;
        },
        measureTimeoutMs);
    return shown ? level : std::nan("");
}

void openOtherPage(const QString &pageName)
{
    QPushButton *otherPages = waitFor<QPushButton>(
        [] { return shownNamed<QPushButton>(QStringLiteral("StdTopLineWidget_OtherPagesButton")); }, 3000);
    ASSERT_NE(otherPages, nullptr) << "no button of the other pages";
    click(otherPages);
    QAbstractItemView *list = nullptr;
    ASSERT_TRUE(waitUntil([&] { return findItemAnywhere(pageName, &list).isValid(); }, 3000))
        << "no " << pageName.toStdString() << " in the list of other pages";
    // The index is fetched anew from the view that was found. Nothing waits for the page itself,
    // so the caller has to await something on it.
    clickItem(list, findItem(list, pageName));
}

namespace {

const QString frameNamePrefix = QStringLiteral("GridViewFrameForWidget_");

QString frameTitle(const QFrame *frame)
{
    auto *header = frame->findChild<QWidget *>(QStringLiteral("GridViewFrame_HeaderFrame"));
    auto *title = header ? header->findChild<QLabel *>() : nullptr;
    return title ? title->text() : QString();
}

QList<QFrame *> shownGraphFrames()
{
    auto frames =
        shownWidgets<QFrame>([](QFrame *frame) { return frame->objectName().startsWith(frameNamePrefix); });
    // Frames with the same top edge form a row: those at (400, 100), (0, 500) and (0, 100) come
    // out as (0, 100), (400, 100), (0, 500). One pixel of difference already makes another row.
    std::sort(frames.begin(), frames.end(), [](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapToGlobal(QPoint()), pb = b->mapToGlobal(QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return frames;
}

} // namespace

void addGraph(const QString &entry)
{
    auto *add = shownNamed<QPushButton>(QStringLiteral("AddGridWidgetButton"));
    ASSERT_NE(add, nullptr) << "no add-graph button";
    click(add);
    QAbstractItemView *list = nullptr;
    ASSERT_TRUE(waitUntil([&] { return findItemAnywhere(entry, &list).isValid(); }, 3000))
        << "no \"" << entry.toStdString() << "\" in the add-graph list";
    // Returns right after the click; the new graph has to be awaited, for example through
    // graphFrame.
    clickItem(list, findItem(list, entry));
}

QStringList graphTitles()
{
    QStringList titles;
    for (QFrame *frame : shownGraphFrames())
        titles << frameTitle(frame);
    return titles;
}

QFrame *graphFrame(const QString &title)
{
    for (QFrame *frame : shownGraphFrames())
        if (frameTitle(frame) == title)
            return frame;
    return nullptr;
}

int curvePoints(const QWidget *within)
{
    int points = 0;
    // Zero for null lets a caller poll with graphFrame's result before the graph exists.
    if (!within)
        return points;
    // Asking for Rtti_PlotCurve items is what makes the cast to QwtPlotCurve valid; hidden curves
    // add nothing.
    for (QwtPlot *plot : shownWidgets<QwtPlot>([&](QwtPlot *plot) { return within->isAncestorOf(plot); }))
        for (QwtPlotItem *item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
            if (item->isVisible())
                points += static_cast<int>(static_cast<QwtPlotCurve *>(item)->dataSize());
    return points;
}

QAbstractItemView *resultsTableIn(const QWidget *within)
{
    const auto tables = shownWidgets<QAbstractItemView>([&](QAbstractItemView *table) {
        return table->objectName() == QStringLiteral("ResultsTable") && within && within->isAncestorOf(table);
    });
    return tables.isEmpty() ? nullptr : tables.first();
}

double shownHertz(const QString &text)
{
    // The last word is the unit, compared with case: "9.988827 kHz" is 9.988827 * 1e3 = 9988.827.
    // An unknown or translated unit has scale 0 and gives 0.
    const QString unit = text.trimmed().section(QLatin1Char(' '), -1);
    const double scale = unit == QStringLiteral("GHz")   ? 1e9
                         : unit == QStringLiteral("MHz") ? 1e6
                         : unit == QStringLiteral("kHz") ? 1e3
                         : unit == QStringLiteral("Hz")  ? 1.0
                                                         : 0.0;
    return leadingNumber(text) * scale;
}

} // namespace walk
