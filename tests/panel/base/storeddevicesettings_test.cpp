/*
 * Checks which entries of a stored settings hash refusedStoredDeviceSettings names as unusable,
 * and how it words them. The test data starts from written(), a sound hash that must give an empty
 * answer. The table of cases then damages a new copy of it in one place and compares the complete
 * list of texts, so a refusal too many fails as surely as a missing one. Nested hashes sit inside
 * QVariants and are read out as copies, so the helpers here copy a level out, change it and store
 * it back.
 */
#include "base/storeddevicesettings.h"

#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Hash = QHash<QString, QVariant>;

// The shape the instrument model writes: addresses, one page with its settings, the active
// channel, the unit and the opaque grid and trace-list collections.
Hash written()
{
    // Settings are texts with a letter in front ("d: 58000000"), while maxChannelsCount is a plain
    // number; the cases below swap these kinds to provoke a refusal. The count of 2 also matters
    // to activeChannel, which stands at 2.0 in this hash, exactly the stored count.
    const Hash settings{{"maxChannelsCount", 2}, {"Fcenter_0", "d: 58000000"}, {"LPF_0", "b: 0"}};
    // Numbers are given both as int (channel 0) and as double (activeChannel 2.0), and both forms
    // have to be accepted for the first test to pass.
    return Hash{
        {"instrument_1", Hash{{"osc", Hash{{"type", "oscSim"}, {"channel", 0}}},
                              {"dconv_1", Hash{{"type", "dconvSim"}, {"channel", 1}}}}},
        {"page_1", Hash{{"name", "SpectrumPanorama"}, {"instrument_1", Hash{{"settings", settings}}}}},
        {"activeChannel", 2.0},
        {"powerUnit", 0.0},
        {"peakExcursionUnit", "dB"},
        {"gridViewCollection",
         Hash{{"AdjustableGridView_IQ", Hash()},
              {"AdjustableGridView_Spectrum",
               Hash{{"WidgetPlacementData", Hash{{"0", QVariantList{1.0, 11.0}}}},
                    {"YRanges", Hash{{"1", Hash{{"low", -120.0}, {"high", 10.0}, {"unit", "dBm"}}}}}}}}},
        {"traceInfoWidgetCollection",
         Hash{{"Spectrum_1",
               Hash{{"TraceInfo(index 0)",
                     Hash{{"TraceIndex", 0.0}, {"ParameterId", "spectrum"}, {"TraceColor", "#ff8000"}}}}}}},
        {"markerCollection",
         Hash{{"SpectrumPanorama/1",
               Hash{{"markers", QVariantList{Hash{{"channel", 1.0}, {"x", 5.8e7}, {"followsPeak", true}},
                                             Hash{{"channel", 1.0},
                                                  {"x", 5.9e7},
                                                  {"delta", true},
                                                  {"referenceX", 5.8e7},
                                                  {"referenceY", -3.0}}}},
                    {"active", 1.0},
                    {"table", false},
                    {"unit", "dBm"}}}}}};
}

// The hash at the path (members joined by "/") inside hash, changed by change.
void changeAt(Hash &hash, const QStringList &path, const std::function<void(QVariant &)> &change)
{
    // operator[] adds a missing member, so a path can also create an entry. A misspelt path
    // therefore raises no error: it adds a new branch and leaves the intended entry sound. The
    // path must not be empty, since first() needs an element.
    QVariant &member = hash[path.first()];
    if (path.size() == 1) {
        change(member);
        return;
    }
    // toHash gives a copy, so the change is made in the copy and the copy is stored back
    // afterwards; without that last step it would be lost. A member that is not a hash comes out
    // as an empty one and is replaced: setting "a/b" where a is 5.0 leaves a as a hash holding
    // only b.
    Hash inner = member.toHash();
    changeAt(inner, path.mid(1), change);
    member = inner;
}

// Splits at each "/", so "instrument_1/osc/channel" goes down two hashes and sets channel in the
// third, and the changed copies are stored back on the way up. The lambda may hold value by
// reference because changeAt calls it before returning.
void setAt(Hash &hash, const QString &path, const QVariant &value)
{
    changeAt(hash, path.split('/'), [&](QVariant &member) { member = value; });
}

} // namespace

TEST(StoredDeviceSettings, WhatTheModelWritesIsUsedWhole)
{
    EXPECT_TRUE(refusedStoredDeviceSettings(written(), "deviceSettings").isEmpty());
    // An empty hash is accepted too: entries that are absent at the top level are not refused.
    EXPECT_TRUE(refusedStoredDeviceSettings(Hash(), "deviceSettings").isEmpty());
}

// Each entry the reader would drop for its kind is named by its path, once.
TEST(StoredDeviceSettings, EntriesOfTheWrongKindAreNamedByTheirPath)
{
    // One damage and the texts it must lead to. The list is compared in order, so where a case
    // expects two texts their sequence counts as well.
    struct Case
    {
        const char *what;
        std::function<void(Hash &)> damage;
        QStringList refused;
    };
    // Hands the change a copy of page_1 and stores it back, so a case can alter one member and
    // keep the rest of the page.
    const auto page = [](Hash &hash, const std::function<void(Hash &)> &change) {
        Hash p = hash.value("page_1").toHash();
        change(p);
        hash["page_1"] = p;
    };
    // Sets one entry three levels inside the page. The copies are stored back from the innermost
    // outwards: settings into instrument, instrument into p, and then page puts p into the hash.
    // Leaving out one of these steps would leave the hash undamaged and the case would fail.
    const auto pageSettings = [page](Hash &hash, const QString &key, const QVariant &value) {
        page(hash, [&](Hash &p) {
            Hash instrument = p.value("instrument_1").toHash();
            Hash settings = instrument.value("settings").toHash();
            settings[key] = value;
            instrument["settings"] = settings;
            p["instrument_1"] = instrument;
        });
    };
    // The spectrum graph's markers; its key holds a "/", which setAt would take for a step.
    const auto spectrumMarkers = [](Hash &hash, const QVariant &markers) {
        // Only "markers" is replaced; the graph's active marker, table flag and unit stay as
        // written() has them, so they cannot add a refusal of their own.
        Hash collection = hash.value("markerCollection").toHash();
        Hash graph = collection.value("SpectrumPanorama/1").toHash();
        graph["markers"] = markers;
        collection["SpectrumPanorama/1"] = graph;
        hash["markerCollection"] = collection;
    };
    // The lambdas that capture by reference use the helpers above, so the table has to stay within
    // this test's scope.
    const std::vector<Case> cases{
        {"a setting that is a list",
         [&](Hash &h) {
             // The list is refused as one value; its three elements get no texts of their own.
             pageSettings(h, "Fcenter_0", QVariantList{1, 2, 3});
         },
         {"value of s/page_1/instrument_1/settings/Fcenter_0"}},
        {"a setting that is a number",
         [&](Hash &h) { pageSettings(h, "Fspan_1", 5.0); },
         {"value of s/page_1/instrument_1/settings/Fspan_1"}},
        {"a channel count that is a text",
         [&](Hash &h) { pageSettings(h, "maxChannelsCount", "two"); },
         {"value of s/page_1/instrument_1/settings/maxChannelsCount"}},
        {"a trace list that is a text",
         [](Hash &h) { h["traceInfoWidgetCollection"] = QString(4096, 'x'); },
         {"value of s/traceInfoWidgetCollection"}},
        {"a grid collection that is a list",
         [](Hash &h) { h["gridViewCollection"] = QVariantList{1}; },
         {"value of s/gridViewCollection"}},
        {"the largest channel number",
         [](Hash &h) { h["activeChannel"] = 2147483647.0; },
         {"value of s/activeChannel"}},
        {"channel 0", [](Hash &h) { h["activeChannel"] = 0.0; }, {"value of s/activeChannel"}},
        {"a channel of two and a half",
         [](Hash &h) { h["activeChannel"] = 2.5; },
         {"value of s/activeChannel"}},
        {"a channel that is a text", [](Hash &h) { h["activeChannel"] = "1"; }, {"value of s/activeChannel"}},
        {"a unit that is a text", [](Hash &h) { h["powerUnit"] = "W"; }, {"value of s/powerUnit"}},
        {"an instrument that is a number",
         [](Hash &h) { h["instrument_1"] = 5.0; },
         {"value of s/instrument_1"}},
        {"an address that is a text",
         [](Hash &h) {
             // This replaces the whole instrument, so dconv_1 is gone as well. Only the address of
             // the wrong kind is named; the missing module is not.
             h["instrument_1"] = Hash{{"osc", "SIM::1"}};
         },
         {"value of s/instrument_1/osc"}},
        {"a page that is a list", [](Hash &h) { h["page_1"] = QVariantList(); }, {"value of s/page_1"}},
        {"a page name that is a number",
         [&](Hash &h) { page(h, [](Hash &p) { p["name"] = 3.0; }); },
         {"value of s/page_1/name"}},
        {"the instrument channel that is a text",
         [](Hash &h) { setAt(h, "instrument_1/osc/channel", "first"); },
         {"value of s/instrument_1/osc/channel"}},
        {"a module type that is an object",
         [](Hash &h) { setAt(h, "instrument_1/dconv_1/type", Hash()); },
         {"value of s/instrument_1/dconv_1/type"}},
        {"a grid that is a text",
         [](Hash &h) { setAt(h, "gridViewCollection/AdjustableGridView_Spectrum", "0: 1, 11"); },
         {"value of s/gridViewCollection/AdjustableGridView_Spectrum"}},
        {"a graph layout that is a list",
         [](Hash &h) {
             // A container of the wrong kind is named itself, at the level where it stands. The
             // sound YRanges beside it are not mentioned.
             setAt(h, "gridViewCollection/AdjustableGridView_Spectrum/WidgetPlacementData", QVariantList{1});
         },
         {"value of s/gridViewCollection/AdjustableGridView_Spectrum/WidgetPlacementData"}},
        {"a layout row that is a text",
         [](Hash &h) {
             // One level deeper than the case before: the container is still a hash and only row
             // "0" is wrong, so the path ends in that row's key.
             setAt(h, "gridViewCollection/AdjustableGridView_Spectrum/WidgetPlacementData/0", "1");
         },
         {"value of s/gridViewCollection/AdjustableGridView_Spectrum/WidgetPlacementData/0"}},
        {"y ranges that are a number",
         [](Hash &h) { setAt(h, "gridViewCollection/AdjustableGridView_Spectrum/YRanges", 5.0); },
         {"value of s/gridViewCollection/AdjustableGridView_Spectrum/YRanges"}},
        {"a y range that is a list",
         [](Hash &h) {
             // written() stores a range as a hash with low, high and unit. A pair of numbers in a
             // list is no substitute and is refused as a whole, without naming an end.
             setAt(h, "gridViewCollection/AdjustableGridView_Spectrum/YRanges/1", QVariantList{-1, 1});
         },
         {"value of s/gridViewCollection/AdjustableGridView_Spectrum/YRanges/1"}},
        {"a y range end that is a word",
         [](Hash &h) { setAt(h, "gridViewCollection/AdjustableGridView_Spectrum/YRanges/1/low", "bottom"); },
         {"value of s/gridViewCollection/AdjustableGridView_Spectrum/YRanges/1/low"}},
        {"a graph's trace list that is a number",
         [](Hash &h) { setAt(h, "traceInfoWidgetCollection/Spectrum_1", 3.0); },
         {"value of s/traceInfoWidgetCollection/Spectrum_1"}},
        {"a trace that is a text",
         [](Hash &h) { setAt(h, "traceInfoWidgetCollection/Spectrum_1/TraceInfo(index 0)", "spectrum"); },
         {"value of s/traceInfoWidgetCollection/Spectrum_1/TraceInfo(index 0)"}},
        {"a trace index that is a word",
         [](Hash &h) {
             // The trace itself is still a hash, so the path goes on to the one wrong member and
             // the trace's other members are not named.
             setAt(h, "traceInfoWidgetCollection/Spectrum_1/TraceInfo(index 0)/TraceIndex", "first");
         },
         {"value of s/traceInfoWidgetCollection/Spectrum_1/TraceInfo(index 0)/TraceIndex"}},
        {"a trace colour that is no colour",
         [](Hash &h) { setAt(h, "traceInfoWidgetCollection/Spectrum_1/TraceInfo(index 0)/TraceColor", 7.0); },
         {"value of s/traceInfoWidgetCollection/Spectrum_1/TraceInfo(index 0)/TraceColor"}},
        {"a graph's markers that are a text",
         [&](Hash &h) { spectrumMarkers(h, "two"); },
         {"value of s/markerCollection/SpectrumPanorama/1/markers"}},
        {"a marker on no channel number, one that is a number",
         [&](Hash &h) {
             // Markers are counted from 1 in the texts: the list's element 0 is "markers/1" and
             // element 1 is "markers/2". The first is a hash with a wrong channel, so its member
             // is named; the second is no hash at all, so the path stops at the marker. The "1"
             // before "markers" belongs to the graph's key.
             spectrumMarkers(h, QVariantList{Hash{{"channel", "first"}, {"x", 1.0}}, 3.0});
         },
         {"value of s/markerCollection/SpectrumPanorama/1/markers/1/channel",
          "value of s/markerCollection/SpectrumPanorama/1/markers/2"}},
        {"a marker without a place",
         [&](Hash &h) {
             // Here absence is refused: a marker needs its x, and the text reads the same as for
             // an x of the wrong kind.
             spectrumMarkers(h, QVariantList{Hash{{"channel", 1.0}}});
         },
         {"value of s/markerCollection/SpectrumPanorama/1/markers/1/x"}},
        {"markers past the 40 a graph holds, damaged ones among them: one text for them all",
         [&](Hash &h) {
             QVariantList markers;
             // Indexes 0 to 39 are sound and fill the graph; 40 to 44 are damaged and lie past the
             // limit. Counted from 1 those are markers 41 to 45, covered by a single range text
             // instead of five separate "value of" texts.
             for (int i = 0; i < 45; ++i)
                 markers.append(i < 40 ? QVariant(Hash{{"channel", 1.0}, {"x", 5.8e7 + i}})
                                       : QVariant("damaged"));
             spectrumMarkers(h, markers);
         },
         {"markers 41 to 45 of s/markerCollection/SpectrumPanorama/1/markers (a graph holds 40)"}},
        {"traces past the 12 the network analyser's graph holds; as many of a graph no page has stay",
         [](Hash &h) {
             // Starts from the stored lists, so Spectrum_1 stays in place and must still pass
             // beside the two added graphs.
             Hash traceLists = h.value("traceInfoWidgetCollection").toHash();
             Hash traces;
             // Indexes 0 to 13 make 14 traces, and 14 - 12 gives the "2 trace(s)" expected below.
             // For traces the text tells how many are too many, not which ones.
             for (int i = 0; i < 14; ++i)
                 traces.insert(QString("TraceInfo(index %1)").arg(i),
                               Hash{{"TraceIndex", double(i)}, {"ParameterId", "S11_log"}});
             traceLists["Network analyzer_S-Parameters_@_(0,0)"] = traces;
             traceLists["Network analyzer_Graph of a later version_@_(0,0)"] = traces;
             h["traceInfoWidgetCollection"] = traceLists;
         },
         {"2 trace(s) of s/traceInfoWidgetCollection/Network analyzer_S-Parameters_@_(0,0) past the 12 a "
          "graph holds"}},
        {"markers past what a graph holds, of a graph whose name holds a control character",
         [](Hash &h) {
             QVariantList markers;
             // 41 markers are just one too many, so the first and the last number of the range are
             // the same: "41 to 41".
             for (int i = 0; i < 41; ++i)
                 markers.append(Hash{{"channel", 1.0}, {"x", 5.8e7 + i}});
             // In the key, \x1b is a single control character; the escape ends at "[", which is no
             // hex digit. The expected text spells it as four visible characters, a backslash and
             // then x1b.
             h["markerCollection"] = Hash{{"SpectrumPanorama\x1b[2J/1", Hash{{"markers", markers}}}};
         },
         {"markers 41 to 41 of s/markerCollection/SpectrumPanorama\\x1b[2J/1/markers (a graph holds 40)"}},
        {"traces past what a graph holds, of a graph whose name holds a control character",
         [](Hash &h) {
             Hash traces;
             // 13 traces are one past the limit of 12, hence "1 trace(s)".
             for (int i = 0; i < 13; ++i)
                 traces.insert(QString("TraceInfo(index %1)").arg(i),
                               Hash{{"TraceIndex", double(i)}, {"ParameterId", "S11_log"}});
             // The limit applies although the key has an extra character at its end, so the graph
             // cannot be recognised by comparing the complete key.
             h["traceInfoWidgetCollection"] = Hash{{"Network analyzer_S-Parameters_@_(0,0)\x07", traces}};
         },
         {"1 trace(s) of s/traceInfoWidgetCollection/Network analyzer_S-Parameters_@_(0,0)\\x07 past the 12 "
          "a "
          "graph holds"}},
        {"a page the program does not have",
         [&](Hash &h) { page(h, [](Hash &p) { p["name"] = "Oscilloscope"; }); },
         {"value of s/page_1/name"}},
        {"an excursion unit that is a list",
         [](Hash &h) { h["peakExcursionUnit"] = QVariantList{"dB"}; },
         {"value of s/peakExcursionUnit"}},
        {"page settings that are a text",
         [&](Hash &h) { page(h, [](Hash &p) {
                            // The whole instrument entry is replaced by one whose settings are a
                            // text; with no hash to look into, settings is named and nothing below
                            // it.
                            p["instrument_1"] = Hash{{"settings", "Fcenter_0=1"}};
                        }); },
         {"value of s/page_1/instrument_1/settings"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new hash for each case keeps the damages from adding up; otherwise a later case would
        // also report those of the earlier ones.
        Hash hash = written();
        c.damage(hash);
        // The "s" given as the root's name is the beginning of each expected path, which shows
        // that the caller's name is used and not a fixed one.
        EXPECT_EQ(refusedStoredDeviceSettings(hash, "s"), c.refused);
    }
}

// Without a stored channel count the reader's own check against the instrument decides.
TEST(StoredDeviceSettings, ActiveChannelWithoutAStoredChannelCountNeedsOnlyToBeAChannel)
{
    // There is no page in this hash, hence no maxChannelsCount to hold 7 against, and the number
    // passes.
    EXPECT_TRUE(refusedStoredDeviceSettings(Hash{{"activeChannel", 7.0}}, "s").isEmpty());
    // A negative number is no channel whatever the count may be, so it is refused even without
    // one, as channel 0 is in the table above.
    EXPECT_EQ(refusedStoredDeviceSettings(Hash{{"activeChannel", -1.0}}, "s"),
              QStringList{"value of s/activeChannel"});
}
