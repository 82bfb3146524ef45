// The stored form of a graph's markers, read entry by entry: what a restore takes of each.
#include "plots/storedmarkers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Hash = QHash<QString, QVariant>;

} // namespace

// An entry without a channel of its own or without a place is no marker; a delta marker's
// reference stands at the marker's place where none is stored, and a level not stored is read
// again (NaN).
TEST(StoredMarkers, EntriesAreReadAsARestoreTakesThem)
{
    struct Case
    {
        const char *what;
        Hash stored;
        bool taken;
        std::function<void(const storedMarkers::Marker &)> expect;
    };
    const std::vector<Case> cases{
        {"a free marker", Hash{{"channel", 2}, {"x", 5.8e7}}, true,
         [](const storedMarkers::Marker &m) {
             EXPECT_EQ(m.channel, 2);
             EXPECT_DOUBLE_EQ(m.x, 5.8e7);
             EXPECT_FALSE(m.followsPeak || m.delta || m.onLine);
         }},
        {"a delta marker without its reference", Hash{{"channel", 1}, {"x", 1e6}, {"delta", true}}, true,
         [](const storedMarkers::Marker &m) {
             EXPECT_TRUE(m.delta);
             EXPECT_DOUBLE_EQ(m.referenceX, 1e6);
             EXPECT_TRUE(std::isnan(m.referenceY));
         }},
        {"a marker on a line that follows its peak",
         Hash{{"channel", 1}, {"x", 2e6}, {"onLine", true}, {"followsPeak", true}}, true,
         [](const storedMarkers::Marker &m) { EXPECT_TRUE(m.onLine && m.followsPeak); }},
        {"no channel", Hash{{"x", 1.0}}, false, nullptr},
        {"a channel below 0", Hash{{"channel", -1}, {"x", 1.0}}, false, nullptr},
        {"no place", Hash{{"channel", 1}}, false, nullptr},
        {"a place that is no number", Hash{{"channel", 1}, {"x", "near the tone"}}, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        storedMarkers::Marker read;
        ASSERT_EQ(storedMarkers::read(c.stored, read), c.taken);
        if (c.expect)
            c.expect(read);
    }
}

// A graph without markers stores nothing; one with markers names the active one, whether the
// table shows and the unit of the levels, which are read back as written.
TEST(StoredMarkers, GraphEntryIsReadBackAsWritten)
{
    EXPECT_TRUE(storedMarkers::graphEntry({}, 0, true, "dBm").isEmpty());
    const QVariantList markers{Hash{{"channel", 1}, {"x", 1.0}}, Hash{{"channel", 1}, {"x", 2.0}}};
    const Hash graph = storedMarkers::graphEntry(markers, 1, true, "dBm");
    EXPECT_EQ(storedMarkers::markers(graph), markers);
    EXPECT_EQ(storedMarkers::active(graph), 1);
    EXPECT_TRUE(storedMarkers::tableShown(graph));
    EXPECT_EQ(storedMarkers::unit(graph), "dBm");
    EXPECT_EQ(storedMarkers::active(Hash{}), -1);
}
