#include "walksteps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace walk {

void openFolder(const QString& title)
{
    QWidget* folder = shownWithText<QWidget>(title);
    ASSERT_NE(folder, nullptr) << "no settings folder " << title.toStdString();
    click(folder);
    // The folder unfolds over a short animation; its editors settle in place after it.
    QTest::qWait(300);
}

double shownSetting(const QString& label)
{
    QLabel* name = waitFor<QLabel>([&] { return shownWithText<QLabel>(label); }, 3000);
    EXPECT_NE(name, nullptr) << "no setting " << label.toStdString();
    if (!name)
        return 0;
    QWidget* editor = editorOf(name);
    EXPECT_NE(editor, nullptr) << "no editor under " << label.toStdString();
    bool ok = false;
    const double value = editor ? leadingNumber(shownText(editor), &ok) : 0;
    EXPECT_TRUE(ok) << label.toStdString() << " shows no number: " << shownText(editor).toStdString();
    return value;
}

void choose(QComboBox* combo, const QString& entry)
{
    click(combo);
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(waitUntil([&] { return isShown(view); }, 3000)) << "the list of " << combo->objectName().toStdString() << " did not open";
    const QModelIndex index = findItem(view, entry);
    ASSERT_TRUE(index.isValid()) << "no " << entry.toStdString() << " in " << tableText(view);
    // A list takes no release that follows its opening within a double-click time.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseMove(view->viewport(), view->visualRect(index).center());
    clickItem(view, index);
    ASSERT_TRUE(waitUntil([&] { return combo->currentText() == entry; }, 3000)) << entry.toStdString() << " not chosen";
}

QString appliedCalibrationFile()
{
    return QDir::home().filePath(QStringLiteral("walk-applied-calibration.txt"));
}

void openOtherPage(const QString& pageName)
{
    QPushButton* otherPages = waitFor<QPushButton>(
        [] { return shownNamed<QPushButton>(QStringLiteral("StdTopLineWidget_OtherPagesButton")); }, 3000);
    ASSERT_NE(otherPages, nullptr) << "no button of the other pages";
    click(otherPages);
    QAbstractItemView* list = nullptr;
    ASSERT_TRUE(waitUntil([&] { return findItemAnywhere(pageName, &list).isValid(); }, 3000))
        << "no " << pageName.toStdString() << " in the list of other pages";
    clickItem(list, findItem(list, pageName));
}

} // namespace walk
