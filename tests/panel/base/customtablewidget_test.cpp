/*
 * Drives a CustomTableWidget through two layers: the data stored by row and column, and the items
 * on screen that updateTable rebuilds from it. The fixture stores two rows under three columns and
 * rebuilds once, so its tests start from a filled table. Changes made with setRowData or
 * setCellData reach the items with the next rebuild, while appendRowData shows its row at once.
 * Warnings are observed through the Logger singleton, by a recorder that listens only while it
 * lives.
 */
#include "base/customtablewidget.h"

#include "logger.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Collects the warnings the table writes to the outside logger.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        // The connection has no receiver object that could end it, and the lambda captures this.
        // The destructor must disconnect it, or the logger, which outlives the recorder, would
        // append to a destroyed list.
        m_connection = QObject::connect(&Logger::instance(), &Logger::logged,
                                        [this](const QString &message, LoggerMessageType type) {
                                            if (type == LoggerMessageType::Warning)
                                                warnings << message;
                                        });
    }
    ~WarningRecorder() { QObject::disconnect(m_connection); }

    QStringList warnings;

private:
    QMetaObject::Connection m_connection;
};

QStringList rowTexts(const CustomTableWidget &table, int row)
{
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column)
        texts << (table.item(row, column) ? table.item(row, column)->text() : QString("<none>"));
    return texts;
}

class Table : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setupColumns(QList<QString>{"Name", "Type", "Path"});
        table.setRowData(0, {{0, "generator"}, {1, "G7M"}, {2, "usb://1"}});
        table.setRowData(1, {{0, "analyser"}, {1, "RX8"}, {2, "usb://2"}});
        table.updateTable();
    }

    CustomTableWidget table;
};

TEST_F(Table, RowsAreShownFromStoredData)
{
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(rowTexts(table, 1), (QStringList{"analyser", "RX8", "usb://2"}));
    EXPECT_EQ(table.horizontalHeaderItem(2)->text(), "Path");
    EXPECT_TRUE(table.verticalHeader()->isHidden());
    EXPECT_TRUE(table.horizontalHeader()->stretchLastSection());
}

TEST_F(Table, CellChangesShowWithTheNextRebuild)
{
    table.setCellData(0, 1, "G8M");
    // The item keeps its old text here because setCellData changed only the stored data.
    EXPECT_EQ(table.item(0, 1)->text(), "G7M");
    table.updateTable();
    EXPECT_EQ(table.item(0, 1)->text(), "G8M");
    EXPECT_EQ(table.item(0, 0)->text(), "generator") << "the row's other cells stay";
}

TEST_F(Table, CellOfNewRowCreatesTheRowAndWarnsForTheOthers)
{
    WarningRecorder recorder;
    // The fixture filled rows 0 and 1, so this single cell brings row 2 into being. The rebuild
    // still makes items for columns 0 and 2, with empty text, and warns once their data is found
    // absent.
    table.setCellData(2, 1, "placeholder");
    table.updateTable();
    EXPECT_EQ(rowTexts(table, 2), (QStringList{"", "placeholder", ""}));
    EXPECT_TRUE(recorder.warnings.join("\n").contains("Column data is empty for row: 2, column: 0"));
    EXPECT_TRUE(recorder.warnings.join("\n").contains("Column data is empty for row: 2, column: 2"));
    EXPECT_EQ(table.getCellData(7, 0), QString());
    EXPECT_TRUE(recorder.warnings.join("\n").contains("Row data is empty for row: 7"));
}

// An empty text is a value (an unknown version): no warning reaches the terminal for it.
TEST_F(Table, EmptyTextIsAValueAndWarnsNothing)
{
    WarningRecorder recorder;
    // A null and an empty QString both count as data. What warns is a column without an entry, as
    // in the test above, not an entry without text.
    table.setRowData(2, {{0, "generator"}, {1, QString()}, {2, QString("")}});
    table.updateTable();
    EXPECT_EQ(rowTexts(table, 2), (QStringList{"generator", "", ""}));
    EXPECT_TRUE(recorder.warnings.isEmpty()) << recorder.warnings.join("\n").toStdString();
}

TEST_F(Table, AppendedRowShowsAtOnce)
{
    table.appendRowData({{0, "attenuator"}, {1, "AT2"}, {2, "usb://3"}});
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(rowTexts(table, 2), (QStringList{"attenuator", "AT2", "usb://3"}));
    // A rebuild must neither lose nor double the appended row, so it has to be in the stored data
    // as well as on screen.
    table.updateTable();
    EXPECT_EQ(table.rowCount(), 3);
}

TEST_F(Table, RebuildWithSortingKeepsRowsComplete)
{
    table.setSortingEnabled(true);
    // With sorting on, a QTableWidget can move a row as soon as its item in the sort column is
    // set, and cells set afterwards by the same row number would land in another row. The row
    // stored last, attenuator, belongs in the middle here.
    table.sortByColumn(0, Qt::AscendingOrder);
    table.setRowData(2, {{0, "attenuator"}, {1, "AT2"}, {2, "usb://3"}});
    table.updateTable();
    EXPECT_TRUE(table.isSortingEnabled());
    ASSERT_EQ(table.rowCount(), 3);
    // Sorted by name once all rows are in, with every row's cells kept together.
    EXPECT_EQ(rowTexts(table, 0), (QStringList{"analyser", "RX8", "usb://2"}));
    EXPECT_EQ(rowTexts(table, 1), (QStringList{"attenuator", "AT2", "usb://3"}));
    EXPECT_EQ(rowTexts(table, 2), (QStringList{"generator", "G7M", "usb://1"}));
}

TEST_F(Table, ClearForgetsRowsButKeepsColumns)
{
    table.clearTableContents();
    // If only the items had been removed, this rebuild would bring both stored rows back.
    table.updateTable();
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "Name");
}

TEST_F(Table, AlignmentsApplyToItemsMadeLater)
{
    table.setDefaultTableTextAlignment(Qt::AlignRight);
    // A column's own alignment wins over the table's default, which column 0 still takes.
    table.setColumnTextAlignment(1, Qt::AlignHCenter);
    table.updateTable();
    EXPECT_EQ(table.item(0, 0)->textAlignment(), int(Qt::AlignRight));
    EXPECT_EQ(table.item(0, 1)->textAlignment(), int(Qt::AlignHCenter));
}

TEST(CustomTableWidgetTest, ColumnsShareTheWidthByTheirFactors)
{
    CustomTableWidget weighted;
    weighted.setupColumns(QList<std::pair<QString, int>>{{"Parameter", 3}, {"Value", 1}});
    weighted.resize(600, 200);
    weighted.show();
    // Column widths settle when the shown widget handles its pending events. Factors 3 and 1 split
    // about 600 pixels into 450 and 150, and the tolerance allows for whole-pixel widths.
    QCoreApplication::processEvents();
    const double ratio = double(weighted.columnWidth(0)) / weighted.columnWidth(1);
    EXPECT_NEAR(ratio, 3.0, 0.2);

    CustomTableWidget plain;
    plain.setupColumns(QList<QString>{"A", "B"});
    plain.resize(600, 200);
    plain.show();
    QCoreApplication::processEvents();
    EXPECT_NEAR(double(plain.columnWidth(0)) / plain.columnWidth(1), 1.0, 0.1);
}

} // namespace
