/*
 * Runs the item delegates inside a real table view: a test installs a delegate on a column, opens
 * an editor, acts on it as a user would, and checks the model, the signals and the editor the
 * delegate reports. Only the icon size check needs no table. What an editor shows comes from item
 * roles, so cells are filled before the editor opens. Editors go away through the event loop, so
 * tests that look at the state after closing call settle() first.
 */
#include "controls/colordialogitemdelegate.h"
#include "controls/comboboxitemdelegate.h"
#include "controls/doublespinbox.h"
#include "controls/doublespinboxitemdelegate.h"
#include "controls/pushbuttonitemdelegate.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A shown table with one editable row; column 0 names the row for the colour dialog.
struct TableFixture
{
    TableFixture() : model(2, 2)
    {
        view.setModel(&model);
        // The colour dialog's title takes the row's name from this role of column 0, not from the
        // display text.
        model.setData(model.index(0, 0), QStringLiteral("Trace 1"), Qt::AccessibleTextRole);
        view.resize(400, 200);
        view.show();
    }

    // Defaults to the cell in column 1, where most tests install their delegate.
    QModelIndex cell(int row = 0, int column = 1) const { return model.index(row, column); }
    // Finishes the closing of editors. processEvents() alone may leave objects given to
    // deleteLater() alive, so their deletion is sent explicitly between two passes: the first lets
    // the closing queue it, the last handles what the deletion set off.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Declared before the view, so the view is destroyed first, while its model still exists.
    QStandardItemModel model;
    QTableView view;
};

TEST(ComboBoxItemDelegate, AbsentValueIsAppendedAndSelectedWithoutWriting)
{
    // Fixed items, when there are some, replace the cell's own list: with x, y fixed, the cell's a
    // never shows. A current value missing from the list goes to its end, so c after a, b is
    // selected at index 2. With nothing to show, the index is -1.
    const struct
    {
        QStringList fixed;
        QStringList listed;
        const char *current;
        QStringList items;
        int selected;
    } cases[] = {
        {{}, {"a", "b"}, "c", {"a", "b", "c"}, 2},
        {{}, {"a", "b"}, "b", {"a", "b"}, 1},
        {{"x", "y"}, {"a"}, "y", {"x", "y"}, 1},
        {{}, {}, "", {}, -1},
    };
    for (const auto &c : cases) {
        TableFixture table;
        ComboBoxItemDelegate delegate;
        delegate.setItems(c.fixed);
        table.view.setItemDelegateForColumn(1, &delegate);
        table.model.setData(table.cell(), c.listed, Qt::UserRole);
        table.model.setData(table.cell(), QString::fromLatin1(c.current), Qt::AccessibleTextRole);
        // A marker that is no item of the box, so a write made while filling it would show even if
        // it wrote the right value.
        table.model.setData(table.cell(), QStringLiteral("untouched"), Qt::EditRole);
        // Listens from before the editor opens, since filling the box is the moment under test.
        QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
        table.view.edit(table.cell());
        QComboBox *box = delegate.editor();
        ASSERT_NE(box, nullptr);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, c.items) << c.current;
        EXPECT_EQ(box->currentIndex(), c.selected) << c.current;
        EXPECT_EQ(commits.count(), 0) << "filling the box is not a choice";
        EXPECT_EQ(table.cell().data(Qt::EditRole).toString(), QStringLiteral("untouched"));
    }
}

TEST(ComboBoxItemDelegate, AChoiceIsWrittenAtOnceAndCommitted)
{
    TableFixture table;
    ComboBoxItemDelegate delegate;
    table.view.setItemDelegateForColumn(1, &delegate);
    table.model.setData(table.cell(), QStringList{"a", "b"}, Qt::UserRole);
    table.model.setData(table.cell(), QStringLiteral("a"), Qt::AccessibleTextRole);
    QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
    table.view.edit(table.cell());
    ASSERT_NE(delegate.editor(), nullptr);
    // Once the box is filled, a changed index counts as a choice even when code sets it. The model
    // is then read with the editor still open, which proves the write does not wait for closing.
    delegate.editor()->setCurrentIndex(1);
    EXPECT_EQ(table.cell().data(Qt::EditRole).toString(), QStringLiteral("b"));
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(commits.at(0).at(0).value<QWidget *>(), delegate.editor());
    table.view.closePersistentEditor(table.cell());
}

TEST(ColorDialogItemDelegate, AcceptedColourIsWrittenCancelledIsNot)
{
    for (const bool accept : {true, false}) {
        TableFixture table;
        // The view is the parent, but the delegate is a local declared after the table, so it is
        // destroyed first and has left the view's children before the view deletes them.
        ColorDialogItemDelegate delegate(&table.view);
        table.view.setItemDelegateForColumn(1, &delegate);
        // QStandardItemModel keeps one value for the display and edit roles, so the blue set here
        // is what the cancelled run reads back through EditRole.
        table.model.setData(table.cell(), QColor(Qt::blue), Qt::DisplayRole);
        table.view.edit(table.cell());
        auto *dialog = table.view.viewport()->findChild<QColorDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select color for parameter Trace 1"));
        EXPECT_EQ(dialog->currentColor(), QColor(Qt::blue));
        EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        // Closed the way an operator would, from the event loop.
        QTimer::singleShot(0, dialog, [dialog, accept] {
            // Red is picked in both runs, so the cancelled one proves that a colour merely
            // selected in the dialog is not written.
            dialog->setCurrentColor(Qt::red);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        table.settle();
        EXPECT_EQ(table.cell().data(Qt::EditRole).value<QColor>(),
                  accept ? QColor(Qt::red) : QColor(Qt::blue))
            << (accept ? "accepted" : "cancelled");
    }
}

TEST(PushButtonItemDelegate, ReportsTheRowOfAClickedButton)
{
    TableFixture table;
    PushButtonItemDelegate delegate;
    delegate.setText(QStringLiteral("Go"));
    table.view.setItemDelegateForColumn(1, &delegate);
    // Only row 1 gets a text, so the two rows cover both sources of the open button's label.
    table.model.setData(table.cell(1, 1), QStringLiteral("Row text"), Qt::DisplayRole);
    QSignalSpy clicked(&delegate, &PushButtonItemDelegate::buttonClickedAtRow);
    QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);

    table.view.openPersistentEditor(table.cell(1, 1));
    QPushButton *button = delegate.editor();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Row text")) << "the open button prefers the cell";
    EXPECT_EQ(delegate.paintedText(table.cell(1, 1)), QStringLiteral("Go"))
        << "the painted button prefers the fixed text";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(commits.count(), 1);

    // Row 1's button is still open. The delegate now answers the newer one, and its click must
    // report row 0.
    table.view.openPersistentEditor(table.cell(0, 1));
    EXPECT_EQ(delegate.editor()->text(), QStringLiteral("Go")) << "no cell text: the fixed one";
    QTest::mouseClick(delegate.editor(), Qt::LeftButton);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 0);
}

TEST(PushButtonItemDelegate, PaintedIconSizeFollowsTheCell)
{
    PushButtonItemDelegate delegate;
    // Larger than both sizes expected below, so neither can be the pixmap's own size handed back.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::red);
    // An invalid size leaves the icon to follow the cell, 32 by 32 for 50. A size given explicitly
    // wins at the same 50 and need not be square.
    delegate.setIcon(QIcon(pixmap), QSize());
    EXPECT_EQ(delegate.paintedIconSize(50), QSize(32, 32));
    delegate.setIcon(QIcon(pixmap), QSize(10, 12));
    EXPECT_EQ(delegate.paintedIconSize(50), QSize(10, 12));
}

// The signal comes in pairs for one cell: true when the editor opens, false when it ends. Escape
// has to send the false as well as Return, or a table that holds back its updates on this signal
// would never resume.
TEST(DoubleSpinBoxItemDelegate, BlocksTableUpdatesWhileAnEditorIsOpen)
{
    for (const bool commit : {true, false}) {
        TableFixture table;
        DoubleSpinBoxItemDelegate delegate;
        delegate.setUnitType(QStringLiteral("Hz"));
        delegate.setEditorRange(0, 1e9);
        table.view.setItemDelegateForColumn(1, &delegate);
        table.model.setData(table.cell(), 1500.0, Qt::EditRole);
        QSignalSpy blocks(&delegate, &DoubleSpinBoxItemDelegate::blockTableUpdates);

        table.view.edit(table.cell());
        auto *box = table.view.viewport()->findChild<DoubleSpinBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(blocks.count(), 1);
        EXPECT_TRUE(blocks.at(0).at(0).toBool());
        EXPECT_EQ(blocks.at(0).at(1).value<QModelIndex>(), table.cell());
        EXPECT_DOUBLE_EQ(box->value(), 1500);
        EXPECT_EQ(box->unitType(), UnitHertz);
        // The test sets no decimals, so 5 is what the delegate's editor comes with.
        EXPECT_EQ(box->decimals(), 5);

        box->setFocus();
        // Selected so that the keys replace the shown value. "2 k" reads as 2 kHz: Return writes
        // 2000, Escape leaves 1500.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("2 k"));
        QTest::keyClick(box, commit ? Qt::Key_Return : Qt::Key_Escape);
        table.settle();

        ASSERT_EQ(blocks.count(), 2) << (commit ? "committed" : "after Esc");
        EXPECT_FALSE(blocks.at(1).at(0).toBool());
        EXPECT_EQ(blocks.at(1).at(1).value<QModelIndex>(), table.cell());
        const QVariant written = table.cell().data(Qt::EditRole);
        EXPECT_EQ(written.userType(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(written.toDouble(), commit ? 2000.0 : 1500.0);
    }
}

// The delegate's open editor is the one last opened while it lives; an older editor closing
// must not make it forget a newer one that is still open.
TEST(ItemDelegates, ClosingAnOlderEditorKeepsTheNewerOneOpen)
{
    TableFixture table;
    ComboBoxItemDelegate combo;
    PushButtonItemDelegate button;
    table.view.setItemDelegateForColumn(0, &button);
    table.view.setItemDelegateForColumn(1, &combo);
    table.model.setData(table.cell(0, 1), QStringList{"a", "b"}, Qt::UserRole);
    table.model.setData(table.cell(1, 1), QStringList{"c", "d"}, Qt::UserRole);
    // Row 0 opens before row 1 in both columns, which makes row 1's editors the newer ones.
    for (const int column : {0, 1}) {
        table.view.openPersistentEditor(table.cell(0, column));
        table.view.openPersistentEditor(table.cell(1, column));
    }
    QWidget *newerBox = combo.editor();
    QWidget *newerButton = button.editor();
    ASSERT_NE(newerBox, nullptr);
    ASSERT_NE(newerButton, nullptr);
    for (const int column : {0, 1})
        table.view.closePersistentEditor(table.cell(0, column));
    // The older editors have to be really gone before the check, because their destruction is when
    // a delegate could wrongly drop the newer one.
    table.settle();
    EXPECT_EQ(combo.editor(), newerBox);
    EXPECT_EQ(button.editor(), newerButton);
    for (const int column : {0, 1})
        table.view.closePersistentEditor(table.cell(1, column));
    // With the last editor deleted, the delegate must answer null, not the address of a widget
    // that no longer exists.
    table.settle();
    EXPECT_EQ(combo.editor(), nullptr);
    EXPECT_EQ(button.editor(), nullptr);
}

} // namespace
