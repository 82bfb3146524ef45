// The x axis editors under a plot: three to a row where the plot has the room, two to a
// row where it is narrower, and never asking for more width than two to a row need.
#include "plots/signaturegrid.h"

#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace {

struct Cell
{
    int row;
    int column;
    const char *label;
};

struct Arrangement
{
    const char *plot;
    std::vector<Cell> cells;
    // Where each cell stands two to a row, in the order of cells.
    std::vector<std::pair<int, int>> narrowPlaces;
};

void PrintTo(const Arrangement &arrangement, std::ostream *out)
{
    *out << arrangement.plot;
}

class SignatureGridTest : public ::testing::TestWithParam<Arrangement>
{
protected:
    void SetUp() override
    {
        grid = new SignatureGrid(&window);
        for (const Cell &cell : GetParam().cells) {
            auto *editor = new QLineEdit(&window);
            // As wide as a frequency in the plot's editors, whatever their hint.
            editor->setMinimumWidth(120);
            editors.push_back(editor);
            grid->addCell(cell.row, cell.column, QString::fromLatin1(cell.label), editor);
        }
        window.show();
    }
    void resizeTo(int width)
    {
        grid->resize(width, grid->minimumSizeHint().height());
        QCoreApplication::processEvents();
    }
    // Row and pair of columns of an editor in the grid.
    std::pair<int, int> placeOf(QWidget *editor) const
    {
        auto *layout = static_cast<QGridLayout *>(grid->layout());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        layout->getItemPosition(layout->indexOf(editor), &row, &column, &rowSpan, &columnSpan);
        return {row, column / 2};
    }

    QWidget window;
    SignatureGrid *grid = nullptr;
    std::vector<QWidget *> editors;
};

TEST_P(SignatureGridTest, StandsTwoToARowWhereThreeDoNotFit)
{
    const Arrangement &arrangement = GetParam();
    const int twoToARow = grid->minimumSizeHint().width();
    ASSERT_GT(twoToARow, 2 * 120) << "two editors and their labels";

    resizeTo(2000);
    EXPECT_FALSE(grid->isNarrow());
    for (size_t i = 0; i < editors.size(); ++i) {
        const Cell &cell = arrangement.cells[i];
        EXPECT_EQ(placeOf(editors[i]), std::make_pair(cell.row, cell.column)) << cell.label;
    }
    const int threeToARow = grid->layout()->minimumSize().width();
    EXPECT_GT(threeToARow, twoToARow);
    EXPECT_EQ(grid->minimumSizeHint().width(), twoToARow) << "asked for while three stand in a row";

    for (const int width : {threeToARow - 1, twoToARow}) {
        resizeTo(width);
        EXPECT_TRUE(grid->isNarrow()) << width;
        for (size_t i = 0; i < editors.size(); ++i)
            EXPECT_EQ(placeOf(editors[i]), arrangement.narrowPlaces[i]) << arrangement.cells[i].label;
        // Every editor and label keeps the width it needs.
        for (QWidget *editor : editors)
            EXPECT_GE(editor->width(), 120) << width;
        for (auto *label : grid->findChildren<QLabel *>())
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << width;
    }

    resizeTo(threeToARow);
    EXPECT_FALSE(grid->isNarrow()) << "three in a row again where they fit";
}

// The least widths are measured once and kept: wider editors and a larger font (a theme,
// a language) must still widen what the grid asks for once their layout request is through.
TEST_P(SignatureGridTest, AsksForTheWidthOfEditorsAndLabelsThatGrew)
{
    resizeTo(2000);
    const int before = grid->minimumSizeHint().width();
    for (QWidget *editor : editors)
        editor->setMinimumWidth(200);
    QCoreApplication::processEvents();
    const int widerEditors = grid->minimumSizeHint().width();
    EXPECT_GE(widerEditors, before + 2 * (200 - 120)) << "two editors in a row";

    QFont larger = grid->font();
    larger.setPointSizeF(larger.pointSizeF() * 3);
    grid->setFont(larger);
    QCoreApplication::processEvents();
    EXPECT_GT(grid->minimumSizeHint().width(), widerEditors) << "labels in a larger font";
}

INSTANTIATE_TEST_SUITE_P(
    Plots, SignatureGridTest,
    ::testing::Values(
        // Low, centre and high frequency, and the span under the centre: the ends stay on top.
        Arrangement{"spectrum",
                    {{0, 0, "<h3>F<sub>min</sub></h3>"},
                     {0, 1, "<h3>F<sub>center</sub></h3>"},
                     {0, 2, "<h3>F<sub>max</sub></h3>"},
                     {1, 1, "<h4>span</h4>"}},
                    {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // The start, the step and the end of a time window in one row.
        Arrangement{"time", {{0, 0, "T0"}, {0, 1, "dT"}, {0, 2, "T1"}}, {{0, 0}, {1, 0}, {0, 1}}}),
    [](const ::testing::TestParamInfo<Arrangement> &info) { return std::string(info.param.plot); });

} // namespace
