/*
 * Checks how the results table sizes itself: its look when constructed, a height that follows the
 * row count, a limited number of column refits, and column widths that fit the page. Each test
 * feeds the table a QStandardItemModel, calls fixHeight() or resizeColumns() by hand, and reads
 * the outcome from the widget and its header. Labels sit in the even columns and values in the odd
 * ones, which is why the two kinds are expected to have different resize modes and width limits.
 */
#include "pages/parameters_table.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ParametersTableTest, ConstructedAsACompactHeaderlessTable)
{
    ParametersTable table;
    EXPECT_EQ(table.objectName(), "ResultsTable");
    EXPECT_EQ(table.horizontalHeader()->objectName(), "ResultsTableHeader");
    EXPECT_TRUE(table.horizontalHeader()->isHidden());
    EXPECT_TRUE(table.verticalHeader()->isHidden());
    EXPECT_FALSE(table.showGrid());
    EXPECT_EQ(table.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(table.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    const int section = table.horizontalHeader()->defaultSectionSize();
    // The width is measured with the font the table has at construction, so a font set later does
    // not enter into it. The same default serves as the upper limit for value columns in the last
    // test.
    EXPECT_EQ(section, 2 * QFontMetrics(table.font()).horizontalAdvance("-123.456789e-232 units"));
    EXPECT_EQ(table.horizontalHeader()->minimumSectionSize(), section / 10);
}

TEST(ParametersTableTest, HeightFollowsTheRowsAndAnEmptyTableHides)
{
    struct Case
    {
        int rows;
        bool visible;
        int height;
    };
    // Thirty pixels a row: one row gives 30, two give 60. With no rows the table must be hidden,
    // and the -1 is never compared.
    for (const Case &c : {Case{0, false, -1}, Case{1, true, 30}, Case{2, true, 60}}) {
        QWidget window;
        // The themes give the values a 16-point font and the table no frame.
        QFont large = window.font();
        large.setPointSize(16);
        window.setFont(large);
        auto *table = new ParametersTable(&window);
        // A frame would take its width out of the fixed height, leaving the viewport shorter than
        // the rows and the scroll bar with a range.
        table->setFrameShape(QFrame::NoFrame);
        QStandardItemModel model(c.rows, 4);
        table->setModel(&model);
        // A child counts as visible only while its window is shown, so the window has to be shown
        // before visibility is read.
        window.show();
        table->fixHeight();
        QCoreApplication::processEvents();
        EXPECT_EQ(table->isVisible(), c.visible) << c.rows;
        if (c.visible) {
            EXPECT_EQ(table->height(), c.height) << c.rows;
            // The rows fit the fixed height: nothing to scroll.
            EXPECT_EQ(table->verticalScrollBar()->maximum(), 0)
                << c.rows << " rows of " << table->rowHeight(0);
        }
    }
}

TEST(ParametersTableTest, LabelColumnsAreRefittedFiveTimesAtMost)
{
    ParametersTable table;
    QStandardItemModel empty(0, 0);
    table.setModel(&empty);
    table.resizeColumns();
    EXPECT_EQ(table.columnRefitCount(), 0) << "a refit without columns does not count";

    QStandardItemModel model(1, 4);
    table.setModel(&model);
    for (int i = 0; i < ParametersTable::kMaxColumnRefits; ++i)
        table.resizeColumns();
    EXPECT_EQ(table.columnRefitCount(), ParametersTable::kMaxColumnRefits);
    EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(2), QHeaderView::ResizeToContents);
    EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);

    // The sixth call changes nothing, not even the height.
    QStandardItemModel larger(3, 6);
    // Column 4 is new here and would turn to ResizeToContents if this call still refitted; three
    // rows would likewise give a new height.
    table.setModel(&larger);
    table.resizeColumns();
    EXPECT_EQ(table.columnRefitCount(), ParametersTable::kMaxColumnRefits);
    EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(4), QHeaderView::Fixed);
    EXPECT_NE(table.height(), 3 * ParametersTable::kRowHeight);
}

// The results row under a spectrum: the style sheet gives the table a large font after the
// default column size was taken, and Russian labels are long. However wide the page, every
// label shows whole and no value runs past the right edge; on a wide page the values keep
// their steady default width.
TEST(ParametersTableTest, ResultsRowFitsThePageWidth)
{
    const char *const texts[] = {"F", "58.000012 МГц", "A", "3.98 дБм", "Мощность", "4.07 дБм"};
    QStandardItemModel model(1, 6);
    for (int column = 0; column < 6; ++column)
        model.setItem(0, column, new QStandardItem(QString::fromUtf8(texts[column])));

    for (const int pageWidth : {700, 970, 1400, 4000}) {
        QWidget page;
        page.setStyleSheet("QTableView#ResultsTable { font-size: 16pt; }");
        auto *layout = new QVBoxLayout(&page);
        auto *table = new ParametersTable(&page);
        layout->addWidget(table);
        table->setModel(&model);
        page.resize(pageWidth, 200);
        page.show();
        // Called after show(), when the style sheet's font and the layout's width have reached the
        // table.
        table->resizeColumns();
        QCoreApplication::processEvents();

        const QHeaderView *header = table->horizontalHeader();
        const QFontMetrics metrics(table->font());
        int rowWidth = 0;
        for (int column = 0; column < 6; ++column)
            rowWidth += header->sectionSize(column);
        // The horizontal scroll bar is always off, so anything past the viewport could not be
        // scrolled to.
        EXPECT_LE(rowWidth, table->viewport()->width()) << "page " << pageWidth;
        EXPECT_GE(header->sectionSize(4), metrics.horizontalAdvance(QString::fromUtf8(texts[4])))
            << "the label shows whole, page " << pageWidth;
        for (int column = 1; column < 6; column += 2) {
            const int width = header->sectionSize(column);
            EXPECT_LE(width, header->defaultSectionSize()) << column;
            // At 700 pixels a value may be cut short, as the labels and the page edge come first;
            // from 970 up each value must show whole.
            if (pageWidth >= 970) {
                EXPECT_GE(width, metrics.horizontalAdvance(QString::fromUtf8(texts[column])))
                    << "the value shows whole, page " << pageWidth << " column " << column;
            }
        }
        if (pageWidth == 4000) {
            EXPECT_EQ(header->sectionSize(5), header->defaultSectionSize());
        }
    }
}

} // namespace
