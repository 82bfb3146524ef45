/*
 * Builds a panel of folders that close one another and checks which contents are visible after
 * title clicks and direct expand or collapse calls. The fixture cross-connects each new folder
 * with the earlier ones through collapseSignal. Contents appear only once the event loop has
 * turned, so the tests turn it before they expect an opened folder to show. The last test clicks a
 * title bar on its own.
 */
#include "controls/collapsepanetitle.h"
#include "controls/foldingwidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Folders wired as the settings panel wires them: each auto-collapse folder closes
// when another opens.
class Folders : public ::testing::Test
{
protected:
    FoldingWidget *addFolder(const QString &title)
    {
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(title + " contents"), 0, 0);
        auto *folder = new FoldingWidget(title, &panel, grid);
        // The new folder is not in the list yet, so it is never connected to itself. Three folders
        // with the flag set give three pairs and six connections.
        for (FoldingWidget *other : folders) {
            // The flag of the receiving folder decides, and it is read only at this moment:
            // changing it later neither adds nor removes a connection.
            if (other->autoCollapse())
                connect(folder, &FoldingWidget::collapseSignal, other, &FoldingWidget::collapse);
            if (folder->autoCollapse())
                connect(other, &FoldingWidget::collapseSignal, folder, &FoldingWidget::collapse);
        }
        layout->addWidget(folder);
        folders.append(folder);
        folder->collapse();
        return folder;
    }

    void SetUp() override
    {
        layout = new QVBoxLayout(&panel);
        // isVisible() is true only if the ancestors are shown too, so showsContents() would be
        // false for every folder without this.
        panel.show();
    }

    static void connect(FoldingWidget *from, void (FoldingWidget::*signal)(), FoldingWidget *to,
                        void (FoldingWidget::*slot)())
    {
        QObject::connect(from, signal, to, slot);
    }

    static void turnEventLoop() { QCoreApplication::processEvents(); }

    static bool showsContents(FoldingWidget *folder) { return folder->contentsWidget()->isVisible(); }

    // Owns the layout and the folders as their Qt parent; the pointers below only refer to them.
    QWidget panel;
    QVBoxLayout *layout = nullptr;
    QVector<FoldingWidget *> folders;
};

TEST_F(Folders, OpeningOneClosesTheOthersAndShowsContentsOneEventLater)
{
    FoldingWidget *first = addFolder("first");
    FoldingWidget *second = addFolder("second");
    FoldingWidget *third = addFolder("third");
    EXPECT_EQ(first->title()->objectName(), "CollapsePaneTitle");
    for (FoldingWidget *folder : folders)
        EXPECT_FALSE(showsContents(folder));

    QTest::mouseClick(first->title(), Qt::LeftButton);
    turnEventLoop();
    EXPECT_TRUE(showsContents(first));

    QTest::mouseClick(second->title(), Qt::LeftButton);
    EXPECT_FALSE(showsContents(second)) << "contents follow after the current event";
    turnEventLoop();
    EXPECT_FALSE(first->title()->isChecked());
    EXPECT_FALSE(showsContents(first));
    EXPECT_TRUE(showsContents(second));
    EXPECT_FALSE(showsContents(third));

    // Clicking the open title closes it without opening another.
    QTest::mouseClick(second->title(), Qt::LeftButton);
    turnEventLoop();
    for (FoldingWidget *folder : folders) {
        EXPECT_FALSE(showsContents(folder));
        EXPECT_FALSE(folder->title()->isChecked());
    }
}

TEST_F(Folders, ClearedAutoCollapseFlagKeepsFolderOpenButItStillClosesOthers)
{
    FoldingWidget *pinned = addFolder("pinned");
    // Must come before the next addFolder(): "other" then gets no connection that closes "pinned",
    // while the one from "pinned" to "other" is still made.
    pinned->setAutoCollapse(false);
    FoldingWidget *other = addFolder("other");

    pinned->expand();
    turnEventLoop();
    other->expand();
    turnEventLoop();
    EXPECT_TRUE(showsContents(pinned));
    EXPECT_TRUE(showsContents(other));

    // The folder is still open here, so it is closed first to make expand() a real opening that
    // closes "other".
    pinned->collapse();
    pinned->expand();
    turnEventLoop();
    EXPECT_FALSE(showsContents(other));
    EXPECT_TRUE(showsContents(pinned));
}

TEST_F(Folders, ClosingBeforeTheQueuedOpenArrivesLeavesContentsHidden)
{
    FoldingWidget *folder = addFolder("only");
    folder->expand();
    // Comes while the showing of the contents is still queued; the turn below delivers it, and it
    // must not undo the collapse.
    folder->collapse();
    turnEventLoop();
    EXPECT_FALSE(showsContents(folder));
}

TEST(CollapsePaneTitleTest, ClickAnywhereOnTheBarToggles)
{
    CollapsePaneTitle title("Frequency");
    title.resize(400, 24);
    title.show();
    // Ten pixels from the right edge of the 400 wide bar and at half its height.
    QTest::mouseClick(&title, Qt::LeftButton, Qt::NoModifier, QPoint(390, 12));
    EXPECT_TRUE(title.isChecked());
}

} // namespace
