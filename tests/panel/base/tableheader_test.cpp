/*
 * Checks how a TableHeader divides its length between sections according to stretch factors. Tests
 * build a HeaderFixture around a small model, set the factors, let the header lay itself out and
 * read the section sizes back. Expected text sizes are computed from the header's own font, so the
 * results don't depend on the fonts of the machine.
 */
#include "base/tableheader.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

const QStringList columnTitles{QStringLiteral("Frequency of the marker"), QStringLiteral("Level"),
                               QStringLiteral("Delta")};

struct HeaderFixture
{
    // The length runs along the orientation: it is the width of a horizontal header and the height
    // of a vertical one.
    HeaderFixture(Qt::Orientation orientation, int sections, int length)
        : model(orientation == Qt::Horizontal ? 1 : sections, orientation == Qt::Horizontal ? sections : 1),
          header(orientation)
    {
        if (orientation == Qt::Horizontal)
            model.setHorizontalHeaderLabels(columnTitles.mid(0, sections));
        header.setModel(&model);
        // A minimum of 1 keeps the style's own minimum from widening narrow sections and upsetting
        // the expected shares.
        header.setMinimumSectionSize(1);
        if (orientation == Qt::Horizontal)
            header.resize(length, 30);
        else
            header.resize(60, length);
    }

    // Calling resizeHeader directly gives the sizes at once, without showing the header or running
    // events.
    void apply(const QVector<int> &factors)
    {
        header.setStretchFactor(factors);
        header.resizeHeader();
    }
    int size(int section) const { return header.sectionSize(section); }
    // One average character on top of the title's advance is allowed for each side, hence the
    // factor 2.
    int textFit(int section) const
    {
        const QFontMetrics metrics(header.font());
        return metrics.horizontalAdvance(columnTitles.at(section)) + 2 * metrics.averageCharWidth();
    }

    // Declared before the header, so it is built first and destroyed last: the header uses the
    // model without owning it.
    QStandardItemModel model;
    TableHeader header;
};

TEST(TableHeader, SharesTheWidthByFactorsMissingOnesCountingAsOne)
{
    HeaderFixture f(Qt::Horizontal, 3, 600);
    // The missing third factor counts as 1, so the sum is 4 and one part is 600 / 4 = 150.
    f.apply({1, 2});
    EXPECT_EQ(f.size(0), 150);
    EXPECT_EQ(f.size(1), 300);
    EXPECT_EQ(f.size(2), 150);
    EXPECT_EQ(f.header.stretchFactors(), QVector<int>({1, 2, 1}));
    EXPECT_EQ(f.header.sectionResizeMode(2), QHeaderView::Stretch) << "the last absorbs rounding";
    EXPECT_EQ(f.header.sectionResizeMode(0), QHeaderView::Interactive);
}

TEST(TableHeader, FixedSectionsFitTheirText)
{
    HeaderFixture f(Qt::Horizontal, 2, 600);
    f.apply({0, 1});
    EXPECT_EQ(f.size(0), f.textFit(0));
    EXPECT_EQ(f.size(1), 600 - f.textFit(0));

    HeaderFixture allFixed(Qt::Horizontal, 2, 600);
    allFixed.apply({0, 0});
    EXPECT_EQ(allFixed.size(0), allFixed.textFit(0));
    EXPECT_EQ(allFixed.size(1), 600 - allFixed.textFit(0)) << "the last fills the header";
    EXPECT_EQ(allFixed.header.stretchFactors(), QVector<int>({0, 1}));

    HeaderFixture single(Qt::Horizontal, 1, 600);
    single.apply({0});
    EXPECT_EQ(single.size(0), single.textFit(0)) << "section 0 alone never fills the rest";
    EXPECT_EQ(single.header.stretchFactors(), QVector<int>({0}));
}

// Kept whole, a title longer than its section's share takes its own width, the others share
// the rest by their factors, and a share that then cuts the next title takes that title's.
TEST(TableHeader, KeptTitlesTakeTheirWidthAndTheOthersShareTheRest)
{
    const HeaderFixture probe(Qt::Horizontal, 3, 100);
    const int title0 = probe.textFit(0), title1 = probe.textFit(1);
    ASSERT_GT(title0, title1 + 40) << "the first title is the long one";
    // With titles of 160 and 40 this is 310: a quarter, 77, cuts the first title, and the
    // remaining 150 gives the second 150 / 3 = 50, enough for its 40.
    const int roomy = title0 + 3 * title1 + 30; // the second title fits its share beside the first
    // With the same titles this is 220: after the first takes 160, the second's share is 60 / 3 =
    // 20, so it takes its 40 and the last gets 20.
    const int tight = title0 + title1 + 20;     // it does not
    const struct
    {
        int length;
        bool kept;
        int first, second;
    } cases[] = {{roomy, false, roomy / 4, roomy / 4},
                 {roomy, true, title0, (roomy - title0) / 3},
                 {tight, true, title0, title1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.kept ? " kept" : " shared"));
        HeaderFixture f(Qt::Horizontal, 3, c.length);
        f.header.setTitlesKeptWhole(c.kept);
        f.apply({1, 1, 2});
        EXPECT_EQ(f.size(0), c.first);
        EXPECT_EQ(f.size(1), c.second);
        EXPECT_EQ(f.size(2), c.length - c.first - c.second) << "the last takes the rest";
    }
}

TEST(TableHeader, HiddenSectionsTakeNoPartAndExtraFactorsStay)
{
    HeaderFixture f(Qt::Horizontal, 3, 600);
    f.header.hideSection(1);
    // Only the two visible factors of 1 count, 600 / 2 = 300 each; the hidden section's 5 and the
    // surplus 7 are merely stored.
    f.apply({1, 5, 1, 7});
    EXPECT_EQ(f.size(0), 300);
    EXPECT_EQ(f.size(2), 300);
    EXPECT_EQ(f.header.stretchFactors(), QVector<int>({1, 5, 1, 7}));

    HeaderFixture hiddenLast(Qt::Horizontal, 3, 600);
    hiddenLast.header.hideSection(2);
    hiddenLast.apply({1, 1, 1});
    EXPECT_EQ(hiddenLast.size(0), 300);
    EXPECT_EQ(hiddenLast.header.sectionResizeMode(1), QHeaderView::Stretch);
}

TEST(TableHeader, VerticalSectionsUseOneTextLine)
{
    HeaderFixture f(Qt::Vertical, 2, 200);
    f.apply({0, 1});
    const QFontMetrics metrics(f.header.font());
    const int line = metrics.height() + 2 * metrics.xHeight();
    EXPECT_EQ(f.size(0), line);
    EXPECT_EQ(f.size(1), 200 - line);
}

TEST(TableHeader, FollowsAResizeOfTheHeader)
{
    // No resizeHeader here: the header has to lay itself out again on the resize event, giving 900
    // / 3 = 300 and 600.
    HeaderFixture f(Qt::Horizontal, 2, 300);
    f.header.setStretchFactor({1, 2});
    f.header.show();
    f.header.resize(900, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.size(0), 300);
    EXPECT_EQ(f.size(1), 600);
}

} // namespace
