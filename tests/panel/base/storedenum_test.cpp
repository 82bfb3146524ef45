// The door of stored numbers into enumerations: a number becomes a kind only when the kind's
// enumeration holds it, however the number was stored.
#include "base/contentwidgettype.h"
#include "base/gridwidgettype.h"
#include "base/moduletypes.h"
#include "base/storedenum.h"

#include <options.h>

#include <QVariantHash>
#include <QVariantList>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace {

// Every listed value reads back from its number in each form a reader meets (a JSON double, an
// int, a text). No other number does: not those around and between the listed ones, not those
// a 32-bit reading wraps onto a listed one, not the extremes, and no value that is no number.
template <typename Enum> void expectTheDoorTakesExactlyTheListed(const char *name)
{
    SCOPED_TRACE(name);
    std::set<long long> listed;
    for (const Enum value : EnumValues<Enum>::all) {
        const long long number = static_cast<long long>(value);
        listed.insert(number);
        EXPECT_EQ(enumFromNumber<Enum>(number), value) << number;
        for (const QVariant &stored : {QVariant(static_cast<double>(number)),
                                       QVariant(static_cast<int>(number)), QVariant(QString::number(number))})
            EXPECT_EQ(enumFromStored<Enum>(stored), value) << stored.toString().toStdString();
    }
    std::vector<long long> others{
        *listed.begin() - 1, *listed.rbegin() + 1, 999999, INT_MIN, INT_MAX, LLONG_MIN, LLONG_MAX};
    for (long long number = *listed.begin(); number < *listed.rbegin(); ++number)
        if (listed.count(number) == 0)
            others.push_back(number);
    for (const long long number : listed)
        others.push_back(number + (1LL << 32));
    for (const long long number : others) {
        EXPECT_FALSE(enumFromNumber<Enum>(number)) << number;
        EXPECT_FALSE(enumFromNumber<Enum>(static_cast<unsigned long long>(number))) << number;
        EXPECT_FALSE(enumFromStored<Enum>(QString::number(number))) << number;
        if (std::abs(static_cast<double>(number)) < 1e15) {
            EXPECT_FALSE(enumFromStored<Enum>(static_cast<double>(number))) << number;
        }
    }
    for (const QVariant &stored :
         {QVariant(), QVariant(QStringLiteral("kind")), QVariant(1e300), QVariant(-1e300),
          QVariant(std::nan("")), QVariant(QVariantList{1}), QVariant(QVariantHash())})
        EXPECT_FALSE(enumFromStored<Enum>(stored)) << stored.toString().toStdString();
}

TEST(StoredEnumTest, EachKindTakesTheNumbersItListsAndNoOther)
{
    expectTheDoorTakesExactlyTheListed<GridWidgetType>("graph kinds");
    expectTheDoorTakesExactlyTheListed<ContentWidgetType>("pages");
    expectTheDoorTakesExactlyTheListed<signalAnalyzer::PowerUnit>("power units");
    expectTheDoorTakesExactlyTheListed<signalAnalyzer::PhaseUnit>("phase units");
}

// The lists are the enumerations: every kind named in the tables of names is listed. (The casts
// stay within what each enumeration can hold: 0..15 for the graph kinds and the pages.)
TEST(StoredEnumTest, EveryNamedKindIsListed)
{
    std::set<int> graphs;
    for (const GridWidgetType type : EnumValues<GridWidgetType>::all)
        graphs.insert(type);
    for (int value = 0; value < 16; ++value)
        EXPECT_EQ(graphs.count(value) == 1,
                  !gridWidgetTypeDisplayName(static_cast<GridWidgetType>(value)).isEmpty())
            << value;
    std::set<int> pages;
    for (const ContentWidgetType type : EnumValues<ContentWidgetType>::all)
        pages.insert(type);
    for (int value = 1; value < 16; ++value)
        EXPECT_EQ(pages.count(value) == 1,
                  !contentWidgetTypeToString(static_cast<ContentWidgetType>(value)).isEmpty())
            << value;
}

// Module kinds keep a number outside their table as read (the stored format keeps kinds this
// program does not know); only numbers an int holds are kinds at all: 2^32 + 4 is no kind, where
// a 32-bit reading made it the digitizer's kind 4.
TEST(StoredEnumTest, KindsKeptAsReadAreEveryIntAndNothingWider)
{
    const struct
    {
        QVariant stored;
        std::optional<int> kept;
    } cases[] = {
        {4.0, 4},
        {42.0, 42},
        {QString("-7"), -7},
        {static_cast<double>(INT_MAX), INT_MAX},
        {static_cast<double>(INT_MIN), INT_MIN},
        {static_cast<double>(INT_MAX) + 1, std::nullopt},
        {4294967300.0, std::nullopt},
        {QString("4294967300"), std::nullopt},
        {-1e300, std::nullopt},
        {QString("VSA3"), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        const std::optional<ModuleTypes> kept = enumKeptAsReadFromStored<ModuleTypes>(c.stored);
        ASSERT_EQ(kept.has_value(), c.kept.has_value());
        if (kept) {
            EXPECT_EQ(static_cast<int>(*kept), *c.kept);
        }
    }
}

} // namespace
