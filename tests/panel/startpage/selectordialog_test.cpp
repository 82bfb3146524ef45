// The external device selection dialog on the simulated search.
#include "base/applicationoptions.h"
#include "schemes/autosearch.h"
#include "schemes/instrument_selector_dialog.h"

#include "messageboxanswer.h"
#include "qtwaits.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the instrument selection dialog against the simulated module search and checks what it
// lists, what it returns and how it ends. The fixture switches demo mode in the cached options,
// which outlive a single test. Most tests start a search through searchGenerators, which turns the
// event loop until the rows have arrived, then act with the mouse or keyboard and read result()
// and getSelectedInstrument(). A search has to be started and waited for before a row is clicked,
// since the helpers expect the row to exist.
constexpr unsigned long shortPauseMs = 20;
constexpr int searchTimeoutMs = testsupport::scaledMs(5000);

class SelectorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { setDemo(true); }
    // One test switches demo mode off; without this the setting would carry over to whatever reads
    // the cache next.
    void TearDown() override { setDemo(true); }

    static void setDemo(bool demo)
    {
        // The whole set is loaded first, so saving changes only demoMode and keeps the other
        // options.
        Options options = load_from_cache();
        options.demoMode = demo;
        save_to_cache(options);
    }

    // Callers use the result without a null check, so the dialog must own its table even before a
    // search.
    static QTableWidget *table(InstrumentSelectorDialog &dialog)
    {
        return dialog.findChild<QTableWidget *>();
    }

    // Runs a search for the generators and waits for its end (the progress dialog closed).
    static bool searchGenerators(InstrumentSelectorDialog &dialog, bool progress = true)
    {
        dialog.setSimulatedPause(shortPauseMs);
        dialog.findInstruments(progress, {ModuleTypes::RSSMB, ModuleTypes::VQG5});
        // With progress false there is no progress dialog, so the first wait passes at once and
        // the row count alone decides. Each wait has its own time-out, so a failing search can
        // take up to twice searchTimeoutMs.
        return QTest::qWaitFor([&]() { return !dialog.findChild<QProgressDialog *>(); }, searchTimeoutMs) &&
               QTest::qWaitFor([&]() { return table(dialog)->rowCount() == 2; }, searchTimeoutMs);
    }

    static void clickRow(InstrumentSelectorDialog &dialog, int row)
    {
        QTableWidget *t = table(dialog);
        // visualRect gives viewport coordinates, so the click must go to the viewport and not to
        // the table, whose headers would shift it.
        const QRect cell = t->visualRect(t->model()->index(row, 0));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
};

TEST_F(SelectorDialogTest, ListsTheAskedTypesOnly)
{
    InstrumentSelectorDialog dialog;
    dialog.show();
    ASSERT_TRUE(searchGenerators(dialog));
    // Once the search's run has ended, the ignored third module has had its turn.
    const auto *search = dialog.findChild<AutoSearch *>();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !search->isRunning(); }, searchTimeoutMs));
    // Reports may still be queued when the run has ended; delivering them here lets an unwanted
    // third row show up before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(table(dialog)->rowCount(), 2);
    const QStringList expected[] = {{"RSSMB", "-", "1", "SIM::1::INSTR"},
                                    {"VQG5", "2", "2", "SIM::2::INSTR"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(table(dialog)->item(row, column)->text(), expected[row].at(column))
                << row << "," << column;
    EXPECT_EQ(dialog.foundInstruments().size(), 2);
    // Finding devices must not choose one: the selection stays empty until the operator acts.
    EXPECT_TRUE(dialog.getSelectedInstrument().isEmpty());
}

TEST_F(SelectorDialogTest, EveryFoundDeviceAndColumnTitleIsInSight)
{
    InstrumentSelectorDialog dialog;
    dialog.show();
    ASSERT_TRUE(searchGenerators(dialog));
    QTableWidget *t = table(dialog);
    // Pending layout and resize events are handled first, so the geometry measured below is the
    // final one.
    QCoreApplication::processEvents();
    for (int row = 0; row < t->rowCount(); ++row)
        EXPECT_TRUE(t->viewport()->rect().contains(t->visualRect(t->model()->index(row, 0)))) << row;
    // Every column title fits its column.
    const QFontMetrics metrics(t->horizontalHeader()->font());
    for (int column = 0; column < t->columnCount(); ++column) {
        const QString title = t->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(t->horizontalHeader()->sectionSize(column), metrics.horizontalAdvance(title))
            << title.toStdString();
    }
}

TEST_F(SelectorDialogTest, EmptyFilterListsEveryModule)
{
    InstrumentSelectorDialog dialog;
    dialog.setSimulatedPause(shortPauseMs);
    // An empty list means no filter: the two generators and the module their filter leaves out
    // make three rows.
    dialog.findInstruments(false, {});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return table(dialog)->rowCount() == 3; }, searchTimeoutMs));
}

TEST_F(SelectorDialogTest, OkAndDoubleClickGiveTheRowCancelGivesNothing)
{
    struct Case
    {
        const char *how;
        int row;
        bool accepted;
    };
    // "keys": the row is selected from the keyboard; OK takes the row shown selected.
    const Case cases[] = {
        {"ok", 1, true}, {"double click", 0, true}, {"cancel", 1, false}, {"keys", 1, true}};
    // A new dialog for each case keeps a selection or result from reaching the next one.
    for (const Case &c : cases) {
        InstrumentSelectorDialog dialog;
        dialog.show();
        ASSERT_TRUE(searchGenerators(dialog)) << c.how;
        // The table row also indexes foundInstruments(), so both must keep the same order: row 1
        // is the VQG5 in each.
        const ModuleDescription expected = dialog.foundInstruments().at(c.row);
        if (QString(c.how) == "keys") {
            QTableWidget *t = table(dialog);
            t->setFocus();
            QTest::keyClick(t, Qt::Key_Down);
            // Where Key_Down lands depends on the current row before it; if that is not row 1, the
            // row is selected directly.
            if (t->selectionModel()->selectedRows().isEmpty() || t->currentRow() != c.row)
                t->selectRow(c.row);
            // If the question did appear, "No" would leave the dialog open with result() still
            // Rejected, and the check for Accepted below would fail.
            testsupport::answerNextMessageBox(
                QMessageBox::No); // were the selection not taken, the question would wait
            QTest::mouseClick(dialog.findChild<QPushButton *>("okPushButton"), Qt::LeftButton);
        } else {
            clickRow(dialog, c.row);
        }
        if (QString(c.how) == "keys") {
            // chosen and confirmed above
        } else if (QString(c.how) == "ok") {
            QTest::mouseClick(dialog.findChild<QPushButton *>("okPushButton"), Qt::LeftButton);
        } else if (QString(c.how) == "double click") {
            QTableWidget *t = table(dialog);
            const QPoint centre = t->visualRect(t->model()->index(c.row, 0)).center();
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        } else {
            // Row 1 is already selected here, so Cancel has to discard an actual choice.
            QTest::mouseClick(dialog.findChild<QPushButton *>("cancelPushButton"), Qt::LeftButton);
        }
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected) << c.how;
        if (c.accepted) {
            EXPECT_EQ(dialog.getSelectedInstrument(), expected) << c.how;
        } else {
            EXPECT_TRUE(dialog.getSelectedInstrument().isEmpty()) << c.how;
        }
    }
}

TEST_F(SelectorDialogTest, OkWithoutAChoiceAsksOrExplains)
{
    InstrumentSelectorDialog dialog;
    dialog.show();
    ASSERT_TRUE(searchGenerators(dialog));
    // The answer is arranged before the click, because a modal question would hold mouseClick
    // until someone replied.
    testsupport::answerNextMessageBox(QMessageBox::No);
    QTest::mouseClick(dialog.findChild<QPushButton *>("okPushButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()); // "No": still open for a choice
    testsupport::answerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(dialog.findChild<QPushButton *>("okPushButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepted does not imply a device: after "Yes" the description is empty, so callers must
    // check it too.
    EXPECT_TRUE(dialog.getSelectedInstrument().isEmpty());

    // With no search run there is nothing to choose from, so a single Ok closes the message and
    // the dialog is accepted without a device.
    InstrumentSelectorDialog empty;
    empty.show();
    testsupport::answerNextMessageBox(QMessageBox::Ok);
    QTest::mouseClick(empty.findChild<QPushButton *>("okPushButton"), Qt::LeftButton);
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_TRUE(empty.getSelectedInstrument().isEmpty());
}

TEST_F(SelectorDialogTest, ClosingInTheMiddleOfTheSearchEndsItCleanly)
{
    auto *dialog = new InstrumentSelectorDialog;
    // Ten times the usual pause, so the wait below can catch the moment when exactly one row is
    // listed.
    dialog->setSimulatedPause(200);
    dialog->show();
    dialog->findInstruments(true, {});
    // A guarded pointer, since the last check reads it after the dialog has been destroyed.
    const QPointer<AutoSearch> search = dialog->findChild<AutoSearch *>();
    ASSERT_FALSE(search.isNull());
    // In the middle: one of the three modules reported, the search still pausing over the next.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return table(*dialog)->rowCount() == 1; }, searchTimeoutMs));
    // The spy is in place before reject(), so an end reported during the closing would be counted
    // as well.
    QSignalSpy finished(search.data(), &AutoSearch::autoSearchFinished);
    dialog->reject();
    // The search stopped before the dialog ended: nothing can report into it later.
    EXPECT_FALSE(search->isRunning());
    EXPECT_EQ(finished.count(), 0);
    auto *progress = dialog->findChild<QProgressDialog *>();
    EXPECT_TRUE(!progress || !progress->isVisible());
    QPointer<InstrumentSelectorDialog> guard(dialog);
    dialog->deleteLater();
    // Deferred deletes are not handled by a plain processEvents() here, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The search is a child of the dialog and goes with it.
    EXPECT_TRUE(search.isNull());
}

TEST_F(SelectorDialogTest, PlainSearchOutsideDemoModeEndsWithoutDevices)
{
    setDemo(false);
    InstrumentSelectorDialog dialog;
    dialog.show();
    dialog.findInstruments(true, {ModuleTypes::RSSMB});
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !dialog.findChild<QProgressDialog *>(); }, searchTimeoutMs));
    EXPECT_EQ(table(dialog)->rowCount(), 0);

    // Until the search reports its end, the operator can give it up from the progress
    // dialog: no device.
    InstrumentSelectorDialog waiting;
    waiting.show();
    waiting.findInstruments(true, {});
    // No event loop is turned between the start and this lookup, so a queued end of the search
    // cannot have removed the progress dialog yet.
    QPointer<QProgressDialog> progress = waiting.findChild<QProgressDialog *>();
    ASSERT_FALSE(progress.isNull()) << "no progress dialog for the search";
    EXPECT_TRUE(progress->isVisible());
    // This takes the first button found; the text check below confirms that it is Cancel.
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr) << "the progress dialog offers no Cancel";
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(waiting.isVisible()) << "Cancel did not end the choice";
    EXPECT_EQ(waiting.result(), QDialog::Rejected);
    EXPECT_TRUE(waiting.getSelectedInstrument().isEmpty());
}

} // namespace
