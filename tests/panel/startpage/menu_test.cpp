// The configuration menu of the start page.
#include "startpage/instrumentselectionmenuwidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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
// the rows before it, and 3,200 of them held the window for 15 to 25 s. The names come in as one
// insertion, each with its entry, in their order, and a single name added later still gets one.
TEST_F(MenuTest, LongNameListIsInsertedAtOnceWithAnEntryForEachName)
{
    QStringList names;
    for (int i = 0; i < 500; ++i)
        names << QString("Configuration %1").arg(i);
    QSignalSpy inserted(list()->model(), &QAbstractItemModel::rowsInserted);
    menu.onConfigNamesListUpdated(names);
    EXPECT_EQ(inserted.size(), 1);
    ASSERT_EQ(list()->count(), names.size());
    for (int row : {0, 250, 499}) {
        QWidget *entry = list()->itemWidget(list()->item(row));
        ASSERT_NE(entry, nullptr) << row;
        EXPECT_EQ(list()->item(row)->data(Qt::UserRole).toString(), names.at(row));
        EXPECT_EQ(entry->findChild<QLabel *>()->text(), names.at(row));
        EXPECT_EQ(entry->findChild<QPushButton *>("CloseButton")->property("scheme_config_name").toString(),
                  names.at(row));
    }
    menu.addConfigName("Added");
    ASSERT_EQ(list()->count(), names.size() + 1);
    EXPECT_EQ(list()->item(names.size())->data(Qt::UserRole).toString(), "Added");
    EXPECT_NE(list()->itemWidget(list()->item(names.size())), nullptr);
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
