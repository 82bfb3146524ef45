// The configuration menu of the start page.
#include "startpage/instrumentselectionmenuwidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <logger.h>

#include "messageboxanswer.h"

namespace {

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        menu.onConfigNamesListUpdated({"Alpha", "Beta"});
        menu.setCurrentConfigName("Alpha");
    }

    QLineEdit *nameEdit() { return menu.findChild<QLineEdit *>("configName_lineEdit"); }
    QListWidget *list() { return menu.findChild<QListWidget *>("availableSchemes_listWidget"); }

    void typeName(const QString &name)
    {
        nameEdit()->setText(name);
        emit nameEdit()->editingFinished();
    }

    InstrumentSelectionMenuWidget menu;
};

TEST_F(MenuTest, EditedNameIsReportedOnlyWhenItChanged)
{
    QSignalSpy changed(&menu, &InstrumentSelectionMenuWidget::configNameChangedByUser);
    typeName("Alpha");
    EXPECT_TRUE(changed.isEmpty());
    typeName("Gamma");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last().first().toString(), "Gamma");
}

TEST_F(MenuTest, RefusedNameIsAnnouncedAndThePreviousNameComesBack)
{
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    typeName("con");
    menu.onNewConfigNameInvalid("con");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.last().first().toString(),
              "New config name: con - is invalid! Please choose another config name");
    EXPECT_EQ(notices.last().at(1).value<LoggerMessageType>(), LoggerMessageType::Warning);
    EXPECT_EQ(nameEdit()->text(), "Alpha");
}

TEST_F(MenuTest, ShowingANameSelectsItsEntryOnlyWhenTheTextChanges)
{
    QSignalSpy selected(&menu, &InstrumentSelectionMenuWidget::configSelected);
    menu.setCurrentConfigName("Beta");
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.last().first().toString(), "Beta");
    list()->setCurrentRow(0);
    selected.clear();
    menu.setCurrentConfigName("Beta");
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(list()->currentRow(), 0);
}

TEST_F(MenuTest, NameListsReplaceTheEntriesUnlessEmpty)
{
    menu.onConfigNamesListUpdated({});
    EXPECT_EQ(list()->count(), 2);
    menu.onConfigNamesListUpdated({"One", "Two", "Three"});
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(2)->data(Qt::UserRole).toString(), "Three");
    EXPECT_EQ(list()->itemWidget(list()->item(0))->objectName(), "ConfigListItemWidget");
}

// A saved list of thousands of configurations: each row inserted alone laid out the entries of
// the rows before it, and 3,200 of them held the window for 15 to 25 s; then a widget for each
// row (its name and close button) still held it for 2 s. The names come in as one insertion, in
// their order, and only the rows in view and near them have entries: as many for 20,000 names
// as for 500. A row scrolled into view gets its entry, which deletes that configuration, and a
// name added later gets one too.
TEST_F(MenuTest, LongNameListIsInsertedAtOnceWithEntriesOnlyNearTheRowsInView)
{
    menu.resize(300, 600);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Entries taken from their rows are hidden at once and deleted later.
    const auto entries = [&] {
        const auto all = list()->viewport()->findChildren<QWidget *>("ConfigListItemWidget");
        return std::count_if(all.begin(), all.end(), [](QWidget *entry) { return !entry->isHidden(); });
    };
    const auto entryOf = [&](int row) { return list()->itemWidget(list()->item(row)); };
    long entriesOfAShortList = 0;
    for (const int count : {500, 20000}) {
        SCOPED_TRACE(count);
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QString("Configuration %1").arg(i);
        QSignalSpy inserted(list()->model(), &QAbstractItemModel::rowsInserted);
        menu.onConfigNamesListUpdated(names);
        EXPECT_EQ(inserted.size(), 1);
        ASSERT_EQ(list()->count(), names.size());
        for (int row : {0, count / 2, count - 1})
            EXPECT_EQ(list()->item(row)->data(Qt::UserRole).toString(), names.at(row));
        // A list filled again keeps its place; at its top, as many entries for any length.
        list()->scrollToTop();
        ASSERT_NE(entryOf(0), nullptr);
        EXPECT_EQ(entryOf(count - 1), nullptr);
        if (count == 500)
            entriesOfAShortList = entries();
        EXPECT_LT(entries(), 100);
        EXPECT_EQ(entries(), entriesOfAShortList);

        list()->scrollToItem(list()->item(count - 1));
        QWidget *last = entryOf(count - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->objectName(), "ConfigListItemWidget");
        EXPECT_EQ(last->findChild<QLabel *>()->text(), names.last());
        EXPECT_TRUE(last->isVisible());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return last->geometry() == list()->visualItemRect(list()->item(count - 1)); }));
        EXPECT_EQ(entryOf(0), nullptr);
        EXPECT_LT(entries(), 100);
        QSignalSpy deletion(&menu, &InstrumentSelectionMenuWidget::configDeletionRequested);
        testsupport::answerNextMessageBox(QMessageBox::Yes);
        QTest::mouseClick(last->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        ASSERT_EQ(deletion.size(), 1);
        EXPECT_EQ(deletion.last().first().toString(), names.last());

        menu.addConfigName("Added");
        ASSERT_EQ(list()->count(), count + 1);
        EXPECT_EQ(list()->item(count)->data(Qt::UserRole).toString(), "Added");
        list()->scrollToBottom();
        ASSERT_NE(entryOf(count), nullptr);
        EXPECT_EQ(entryOf(count)->findChild<QLabel *>()->text(), "Added");
    }
}

// Rows are as wide as the list: a long name far down a long list is cut at its close button,
// which stays in view, and reads whole in its tool tip, in the escaped form it is shown in.
TEST_F(MenuTest, ALongNameIsCutAtItsCloseButtonAndReadsWholeInItsToolTip)
{
    menu.resize(300, 600);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names << QString("Configuration %1").arg(i);
    const QString longName = QString(120, QChar('W')) + "\t";
    names << longName;
    menu.onConfigNamesListUpdated(names);
    list()->scrollToItem(list()->item(names.size() - 1));
    QWidget *entry = list()->itemWidget(list()->item(names.size() - 1));
    ASSERT_NE(entry, nullptr);
    auto *close = entry->findChild<QPushButton *>("CloseButton");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list()->viewport()->rect().contains(close->geometry().translated(entry->pos())); }));
    EXPECT_EQ(entry->findChild<QLabel *>()->toolTip().toStdString(), std::string(120, 'W') + "\\x09");
    EXPECT_FALSE(list()->horizontalScrollBar()->isVisible());
}

// One click on the small close button deleted a configuration and its file at once. The
// operator is asked first, the question naming the configuration; only "Yes" deletes.
TEST_F(MenuTest, CloseButtonOfAnEntryDeletesThatConfigurationOnlyOnceConfirmed)
{
    QSignalSpy deletion(&menu, &InstrumentSelectionMenuWidget::configDeletionRequested);
    QWidget *entry = list()->itemWidget(list()->item(1));
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString question;
        testsupport::answerNextMessageBox(answer, &question);
        QTest::mouseClick(entry->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        EXPECT_EQ(question, "Delete the configuration \"Beta\" and its saved file? This cannot be undone.");
    }
    ASSERT_EQ(deletion.size(), 1);
    EXPECT_EQ(deletion.last().first().toString(), "Beta");
}

TEST_F(MenuTest, DemoBoxIsCheckedAndLockedWhateverTheArgument)
{
    auto *demo = menu.findChild<QCheckBox *>("demo_checkBox");
    EXPECT_FALSE(menu.isDemo());
    QSignalSpy demoChanged(&menu, &InstrumentSelectionMenuWidget::isDemoChanged);
    menu.setDemo(false);
    EXPECT_TRUE(menu.isDemo());
    EXPECT_FALSE(demo->isEnabled());
    menu.setDemo(true);
    EXPECT_EQ(demoChanged.size(), 1);
    EXPECT_EQ(menu.findChild<QLabel *>("panelVersion_label")->text(), "v 1.0.0");
}

TEST_F(MenuTest, BusyPageLocksSelectionCreationAndRenaming)
{
    menu.setInteractablesEnabled(false);
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_FALSE(menu.findChild<QPushButton *>("createNewConfig_pushButton")->isEnabled());
    EXPECT_TRUE(nameEdit()->isReadOnly());
    menu.setInteractablesEnabled(true);
    EXPECT_FALSE(nameEdit()->isReadOnly());
}

} // namespace
