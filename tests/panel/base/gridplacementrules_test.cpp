#include "base/countedtexts.h"
#include "base/gridplacementrules.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Hash = QHash<QString, QVariant>;

// A configuration as read whose simulator settings hold one grid's layout.
Hash configurationWithLayout(const QString &grid, const Hash &rows)
{
    const Hash grids{{grid, Hash{{gridPlacementKey, rows}}}};
    return {{"Bench", Hash{{"simulatorSettings", Hash{{"gridViewCollection", grids}}}}}};
}

QVariant kinds(std::initializer_list<double> values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return QVariant::fromValue(array); // as the JSON reader hands lists over
}

QString where(const char *grid)
{
    return QStringLiteral("simulatorSettings/gridViewCollection/") + grid;
}

} // namespace

// What the reader names as left out is what the page's grid will not take: rows it lacks,
// graphs it does not show, a second graph of a kind it shows once and graphs beyond its
// limit, besides numbers that name no row or no graph at all.
TEST(GridPlacementRulesTest, TheReaderNamesWhatEachPagesGridLeavesOut)
{
    struct Case
    {
        const char *name;
        const char *grid;
        Hash rows;
        QStringList refused;
    };
    const std::vector<Case> cases{
        {"a layout the page takes whole",
         "AdjustableGridView_ModulationView",
         {{"0", kinds({2, 6})}, {"1", kinds({1})}},
         {}},
        {"a second spectrum graph and a demodulation graph in row 7",
         "AdjustableGridView_ModulationView",
         {{"0", kinds({2, 1})}, {"1", kinds({1})}, {"7", kinds({2})}},
         {"AM Demodulation in row 7 of " + where("AdjustableGridView_ModulationView") +
              " (the page has no such row)",
          "Spectrum in row 1 of " + where("AdjustableGridView_ModulationView") +
              " (the page shows it once)"}},
        {"graphs of another page",
         "AdjustableGridView_SpectrumPanorama",
         {{"0", kinds({1, 9, 12})}},
         {"IQ spectrum in row 0 of " + where("AdjustableGridView_SpectrumPanorama") +
              " (the page does not show it)",
          "S-Parameters in row 0 of " + where("AdjustableGridView_SpectrumPanorama") +
              " (the page does not show it)"}},
        {"a fifth S-parameter graph",
         "AdjustableGridView_Network analyzer",
         {{"0", kinds({12, 12, 12})}, {"1", kinds({12, 12})}},
         {"S-Parameters in row 1 of " + where("AdjustableGridView_Network analyzer") +
          " (the page shows at most 4 graphs)"}},
        {"numbers that name nothing",
         "AdjustableGridView_IQ",
         {{"0", kinds({999999, 9})}, {"-1", kinds({5})}},
         {"graph kind 999999 in row 0", "row -1"}},
        // A 32-bit reading turns 2^32 + 9 into 9 (IQ spectrum) and -1e300 into 0.
        {"numbers that a narrower reading turns into kinds",
         "AdjustableGridView_IQ",
         {{"0", kinds({4294967305.0, -1e300, 9})}},
         {"graph kind -1e+300 in row 0", "graph kind 4294967305 in row 0"}},
        // A grid no page of the program has is kept as it was read: only its numbers count.
        {"the grid of no page",
         "AdjustableGridView_Elsewhere",
         {{"7", kinds({1, 1, 1, 1, 1})}, {"0", kinds({0})}},
         {"graph kind 0 in row 0"}},
        {"one graph repeated",
         "AdjustableGridView_IQ",
         {{"0", kinds({9, 9, 9, 9})}},
         {"IQ spectrum in row 0 of " + where("AdjustableGridView_IQ") +
          " (the page shows it once) (3 times)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusedStoredGridLayoutEntries(configurationWithLayout(c.grid, c.rows)), c.refused);
    }
}

// The grid of each page follows the same rules the reader names by.
TEST(GridPlacementRulesTest, EachGridPageHasItsRulesAndOthersNone)
{
    EXPECT_EQ(gridPageOfStoredKey("AdjustableGridView_ModulationView"), ModulationContent);
    EXPECT_EQ(gridPageOfStoredKey("AdjustableGridView_Network analyzer"), NetworkAnalyzerContent);
    EXPECT_EQ(gridPageOfStoredKey("ModulationView"), ContentWidgetTypeNone);
    for (ContentWidgetType page : {SpectrumContent, ModulationContent, IqContent, NetworkAnalyzerContent})
        EXPECT_FALSE(gridPlacementRules(page).offered.isEmpty()) << page;
    for (ContentWidgetType page : {PhaseNoiseContent, SettingsContent, CalibrationContent})
        EXPECT_TRUE(gridPlacementRules(page).offered.isEmpty()) << page;
    const StoredLayoutPlacement placed = placeStoredLayout(
        {{"1", QVariantList{6}}, {"0", QVariantList{2, 1}}}, gridPlacementRules(ModulationContent), "grid");
    ASSERT_EQ(placed.placed.size(), 3);
    EXPECT_EQ(placed.placed.at(0).type, AmDemodulationGrid) << "rows in ascending order";
    EXPECT_EQ(placed.placed.at(2).row, 1);
    EXPECT_TRUE(placed.leftOut.isEmpty());
}

// A notice names each problem once with its number, and no more than a few by name.
TEST(GridPlacementRulesTest, CountedTextsTellEachOnceAndAFewByName)
{
    CountedTexts counted;
    counted.addAll({"b", "a", "b", "b"});
    counted.add("c", 5);
    EXPECT_EQ(counted.texts(), (QStringList{"b (3 times)", "a", "c (5 times)"}));
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many.append(QString::number(i));
    EXPECT_EQ(CountedTexts::shortList(many), "0, 1, 2, 3, 4, 5, 6, 7, 8, 9 and 15 more");
    EXPECT_EQ(CountedTexts::shortList({"x", "y"}), "x, y");
}
