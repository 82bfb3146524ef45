#include "instruments/calibration/calibrationStore.h"

#include "exceptions.h"
#include "storedText.h"

#include <storedroad.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace signalAnalyzer;
using Point = CalibrationTable::Point;
namespace fs = std::filesystem;

namespace {

// A store working in a fresh temporary folder.
class CalibrationStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/rfc_calibration_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directory(m_root / "work");
        m_dir = (m_root / "work").string() + "/";
    }

    void TearDown() override { fs::remove_all(m_root); }

    static std::string readFile(std::string const &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void writeFile(std::string const &path, std::string const &text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    static CalibrationTable table(int channel, CalibrationTable::Points points)
    {
        CalibrationTable t(channel);
        t.setPoints(points);
        return t;
    }

    fs::path m_root;
    std::string m_dir; // working folder, ending in a separator
};

} // namespace

TEST_F(CalibrationStoreTest, StoresAndReadsBackTables)
{
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setInstrumentId(2, "DEV-B");
    store.setPath(m_dir);
    EXPECT_TRUE(store.calibrationTable(1).points().empty());
    EXPECT_EQ(store.calibrationTable(7).channel(), 7);

    ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 1.0}, {2e9, -2.5}})));
    ASSERT_TRUE(store.setCalibrationTable(table(2, {{3e9, 0.5}})));
    EXPECT_FALSE(store.setCalibrationTable(table(3, {{3e9, 0.5}}))); // no identity bound

    // Both identities are stored within one second: their files differ.
    const auto &entries = store.catalog()->entries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_NE(entries[0].fileName, entries[1].fileName);
    EXPECT_EQ(readFile(m_dir + "calibrations.txt"),
              "DEV-A\n" + entries[0].fileName + "\nDEV-B\n" + entries[1].fileName + "\n");
    EXPECT_EQ(readFile(m_dir + entries[0].fileName), "DEV-A\nF\tA\n1000\t1\n2000\t-2.5\n");
    EXPECT_EQ(entries[0].fileName.find_first_not_of("0123456789"), std::string::npos);

    CalibrationStore::Bindings::const_iterator binding;
    EXPECT_EQ(store.calibrationFileName(1, binding), m_dir + entries[0].fileName);
    EXPECT_EQ(binding->second.id, "DEV-A");

    // A fresh store finds both tables through the catalogue.
    CalibrationStore again;
    again.setInstrumentId(2, "DEV-A");
    again.setInstrumentId(1, "DEV-B");
    again.setPath(m_dir);
    const auto points = again.calibrationTable(2).points();
    ASSERT_EQ(points.size(), 2U);
    EXPECT_DOUBLE_EQ(points[1].frequency, 2e9);
    EXPECT_DOUBLE_EQ(points[1].value, -2.5);
    EXPECT_EQ(again.calibrationTable(1).points().size(), 1U);
    EXPECT_EQ(again.instrumentId(1), "DEV-B");
}

// Two programs on one data folder (two windows), each with the catalogue as it read it at
// its start: the second one to store a table for a new identity wrote its catalogue without
// the first one's new entry, whose table was then lost to every later start. In either
// order both tables are found now, and a table stored for an identity the other program
// stored meanwhile replaces that table instead of starting a second file.
TEST_F(CalibrationStoreTest, TwoStoresOnOneFolderKeepEachOthersTables)
{
    const auto tableFiles = [this] {
        std::size_t files = 0;
        for (const auto &entry : fs::directory_iterator(m_dir))
            files += entry.path().filename() != "calibrations.txt";
        return files;
    };
    const auto expectStored = [this](double a, double b) {
        CalibrationStore later;
        later.setInstrumentId(1, "DEV-A");
        later.setInstrumentId(2, "DEV-B");
        later.setPath(m_dir);
        ASSERT_EQ(later.calibrationTable(1).points().size(), 1U);
        EXPECT_DOUBLE_EQ(later.calibrationTable(1).points()[0].value, a);
        ASSERT_EQ(later.calibrationTable(2).points().size(), 1U);
        EXPECT_DOUBLE_EQ(later.calibrationTable(2).points()[0].value, b);
    };
    for (const bool firstStoresFirst : {true, false}) {
        SCOPED_TRACE(firstStoresFirst ? "first stores first" : "second stores first");
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        CalibrationStore first;
        CalibrationStore second;
        first.setInstrumentId(1, "DEV-A");
        second.setInstrumentId(1, "DEV-B");
        second.setInstrumentId(2, "DEV-A");
        first.setPath(m_dir);
        second.setPath(m_dir);
        if (firstStoresFirst) {
            ASSERT_TRUE(first.setCalibrationTable(table(1, {{1e9, 1.5}})));
        }
        ASSERT_TRUE(second.setCalibrationTable(table(1, {{1e9, 2.5}})));
        if (!firstStoresFirst) {
            ASSERT_TRUE(first.setCalibrationTable(table(1, {{1e9, 1.5}})));
        }
        expectStored(1.5, 2.5);
        EXPECT_EQ(tableFiles(), 2U);

        ASSERT_TRUE(second.setCalibrationTable(table(2, {{1e9, 3.5}})));
        expectStored(3.5, 2.5);
        EXPECT_EQ(tableFiles(), 2U) << "one table file per identity";
    }
}

TEST_F(CalibrationStoreTest, BadPointLeavesTheStoredFileUnchanged)
{
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setPath(m_dir);
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 1.0}, {2e9, 3.0}})));
    const std::string file = m_dir + store.catalog()->getIdPath("DEV-A");
    const std::string before = readFile(file);

    EXPECT_THROW(store.setCalibrationTable(table(1, {{1e9, 2.0}, {2e9, 25.0}})), InvObjectException);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(store.calibrationTable(1).points().size(), 2U);
    EXPECT_DOUBLE_EQ(store.calibrationTable(1).points()[1].value, 3.0);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

TEST_F(CalibrationStoreTest, NewNamesSkipNamesInUseOnDisk)
{
    const long long now = static_cast<long long>(std::time(nullptr));
    for (long long t = now; t < now + 3; ++t)
        writeFile(m_dir + std::to_string(t), "someone else's file");
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setPath(m_dir);
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 1.0}})));
    const long long chosen = std::stoll(store.catalog()->getIdPath("DEV-A"));
    EXPECT_GE(chosen, now + 3);
    for (long long t = now; t < now + 3; ++t)
        EXPECT_EQ(readFile(m_dir + std::to_string(t)), "someone else's file");
}

TEST_F(CalibrationStoreTest, CatalogueNamesWithSeparatorsAreRefused)
{
    const std::string victim = (m_root / "victim.txt").string();
    writeFile(victim, "DEV-A\nF\tA\n1000\t1\n");
    writeFile(m_dir + "calibrations.txt",
              "DEV-A\n../victim.txt\nDEV-B\n" + victim + "\nDEV-C\nsub\\x\nDEV-D\n..\n");

    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setInstrumentId(2, "DEV-B");
    store.setPath(m_dir);
    // The file outside the folder is not read ...
    EXPECT_TRUE(store.calibrationTable(1).points().empty());
    for (const auto &entry : store.catalog()->entries())
        EXPECT_TRUE(entry.fileName.empty()) << entry.id;

    // ... nor overwritten: storing gives the identity a new plain name.
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{2e9, 2.0}})));
    ASSERT_TRUE(store.setCalibrationTable(table(2, {{2e9, 2.0}})));
    EXPECT_EQ(readFile(victim), "DEV-A\nF\tA\n1000\t1\n");
    EXPECT_TRUE(calibration::isPlainFileName(store.catalog()->getIdPath("DEV-A")));

    // An entry handed in directly with such a name is not written either.
    EXPECT_FALSE(store.saveCalibrationTable(table(1, {{2e9, 2.0}}), IdFile(1, "DEV-A", "../victim.txt")));
    EXPECT_EQ(readFile(victim), "DEV-A\nF\tA\n1000\t1\n");

    for (const std::string name : {"", ".", "..", "a/b", "a\\b", "x..y", "/abs"})
        EXPECT_FALSE(calibration::isPlainFileName(name)) << name;
    EXPECT_TRUE(calibration::isPlainFileName("1700000000"));
}

TEST_F(CalibrationStoreTest, CatalogueLoading)
{
    // An identity ended by a line feed without a file name line gets an empty
    // name; one on an unterminated last line is dropped. Entries are sorted.
    writeFile(m_dir + "calibrations.txt", "ZZ\nz.txt\nAA\na.txt\nMM\n");
    CalibrationsCatalog catalog(m_dir);
    ASSERT_EQ(catalog.entries().size(), 3U);
    EXPECT_EQ(catalog.entries()[0].id, "AA");
    EXPECT_EQ(catalog.entries()[1].id, "MM");
    EXPECT_FALSE(catalog.entries()[1].isOk());
    EXPECT_EQ(catalog.getIdPath("ZZ"), "z.txt");

    writeFile(m_dir + "calibrations.txt", "ZZ\nz.txt\nMM");
    catalog.load();
    ASSERT_EQ(catalog.entries().size(), 1U);
    EXPECT_EQ(catalog.getIdElement("MM"), catalog.end());
}

TEST_F(CalibrationStoreTest, TableFilesThatAreNotUsed)
{
    writeFile(m_dir + "calibrations.txt", "DEV-A\nforeign\nDEV-B\nbadheader\nDEV-C\nmissing\n");
    writeFile(m_dir + "foreign", "DEV-X\nF\tA\n1000\t1\n");
    writeFile(m_dir + "badheader", "DEV-B\nF A\n1000\t1\n");
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setInstrumentId(2, "DEV-B");
    store.setInstrumentId(3, "DEV-C");
    store.setPath(m_dir);
    for (int channel = 1; channel <= 3; ++channel) {
        EXPECT_TRUE(store.calibrationTable(channel).points().empty()) << channel;
        EXPECT_EQ(store.calibrationTable(channel).channel(), channel);
    }

    // A file with a point out of bounds is skipped and reported with its file,
    // line and text; the other channels keep their tables.
    writeFile(m_dir + "outofbounds", "DEV-D\nF\tA\n1000\t1\n2e9\t1\n");
    writeFile(m_dir + "good", "DEV-E\nF\tA\n1000\t1\n");
    writeFile(m_dir + "calibrations.txt", "DEV-D\noutofbounds\nDEV-E\ngood\n");
    std::vector<std::string> reports;
    store.setErrorReport([&reports](std::string const &text) { reports.push_back(text); });
    store.setInstrumentId(4, "DEV-D");
    store.setInstrumentId(5, "DEV-E");
    EXPECT_NO_THROW(store.setPath(m_dir));
    EXPECT_TRUE(store.calibrationTable(4).points().empty());
    EXPECT_EQ(store.calibrationTable(5).points().size(), 1U);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_NE(reports[0].find(m_dir + "outofbounds"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("line 4: 2e9\t1"), std::string::npos) << reports[0];
}

// The table of a channel is read when its identity is bound, whether the folder
// came first or later.
TEST_F(CalibrationStoreTest, BoundIdentityReadsItsTableInEitherOrder)
{
    {
        CalibrationStore store;
        store.setPath(m_dir);
        store.setInstrumentId(1, "DEV-A");
        ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 10.0}})));
    }
    for (const bool folderFirst : {true, false}) {
        SCOPED_TRACE(folderFirst ? "folder first" : "identity first");
        CalibrationStore store;
        if (folderFirst) {
            store.setPath(m_dir);
            store.setInstrumentId(1, "DEV-A");
        } else {
            store.setInstrumentId(1, "DEV-A");
            store.setPath(m_dir);
        }
        ASSERT_EQ(store.calibrationTable(1).points().size(), 1U);
        EXPECT_DOUBLE_EQ(store.calibrationTable(1).points()[0].value, 10.0);
        // A rebinding reads again: another identity has no table here.
        store.setInstrumentId(1, "DEV-B");
        EXPECT_TRUE(store.calibrationTable(1).points().empty());
    }
}

// The channels of one instrument share its identity but keep a table each,
// which follows the instrument to other engine channels.
TEST_F(CalibrationStoreTest, ChannelsOfOneInstrumentKeepTheirOwnTables)
{
    {
        CalibrationStore store;
        store.setPath(m_dir);
        store.setInstrumentId(1, "OSC: 7", 1);
        store.setInstrumentId(2, "OSC: 7", 2);
        ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 6.0}})));
        ASSERT_TRUE(store.setCalibrationTable(table(2, {{1e9, -3.0}})));
    }
    CalibrationStore store;
    store.setInstrumentId(3, "OSC: 7", 1);
    store.setInstrumentId(4, "OSC: 7", 2);
    store.setPath(m_dir);
    ASSERT_EQ(store.calibrationTable(3).points().size(), 1U);
    ASSERT_EQ(store.calibrationTable(4).points().size(), 1U);
    EXPECT_DOUBLE_EQ(store.calibrationTable(3).points()[0].value, 6.0);
    EXPECT_DOUBLE_EQ(store.calibrationTable(4).points()[0].value, -3.0);
    EXPECT_EQ(store.instrumentId(4), "OSC: 7");
}

// Catalogues and table files with unusual contents: every table stored or found
// in the folder is read back by a new store.
TEST_F(CalibrationStoreTest, UnusualNamesAndLineEndsLoseNothing)
{
    const std::string longName(255, 'n');
    struct Case
    {
        const char *label;
        std::vector<std::pair<std::string, std::string>> files; // written first (name, text)
        std::vector<std::string> ids;                           // identity of channel i + 1
        std::vector<double> stored;                             // stored for channel i + 1 (NaN: none)
        std::vector<double> expected;                           // read back for channel i + 1
    };
    const double none = std::nan("");
    const std::vector<Case> cases = {
        {"line feed in an identity", {}, {"OSC:\nX", "OSC: Y"}, {1.0, 2.0}, {1.0, 2.0}},
        {"catalogue names itself",
         {{"calibrations.txt", "DEV-A\ncalibrations.txt\nDEV-B\nb\n"}, {"b", "DEV-B\nF\tA\n1000\t4\n"}},
         {"DEV-A", "DEV-B"},
         {3.0, none},
         {3.0, 4.0}},
        {"two identities name one file",
         {{"calibrations.txt", "DEV-A\nshared\nDEV-B\nshared\n"}, {"shared", "DEV-B\nF\tA\n1000\t5\n"}},
         {"DEV-A", "DEV-B"},
         {3.0, none},
         {3.0, 5.0}},
        {"255-byte file name", {{"calibrations.txt", "DEV-A\n" + longName + "\n"}}, {"DEV-A"}, {7.0}, {7.0}},
        {"CRLF line ends",
         {{"calibrations.txt", "DEV-A\r\nt1\r\n"}, {"t1", "DEV-A\r\nF\tA\r\n1000\t1.5\r\n2000\t2\r\n"}},
         {"DEV-A"},
         {none},
         {1.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        for (const auto &[name, text] : c.files)
            writeFile(m_dir + name, text);
        {
            CalibrationStore store;
            store.setPath(m_dir);
            for (std::size_t i = 0; i < c.ids.size(); ++i)
                store.setInstrumentId(static_cast<int>(i) + 1, c.ids[i]);
            for (std::size_t i = 0; i < c.stored.size(); ++i) {
                if (!std::isnan(c.stored[i])) {
                    ASSERT_TRUE(
                        store.setCalibrationTable(table(static_cast<int>(i) + 1, {{1e9, c.stored[i]}})));
                }
            }
        }
        CalibrationStore again;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            again.setInstrumentId(static_cast<int>(i) + 1, c.ids[i]);
        again.setPath(m_dir);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const auto points = again.calibrationTable(static_cast<int>(i) + 1).points();
            ASSERT_FALSE(points.empty()) << "channel " << i + 1;
            EXPECT_DOUBLE_EQ(points.front().value, c.expected[i]) << "channel " << i + 1;
        }
        // Nothing but table files and the catalogue is left in the folder.
        for (const auto &entry : fs::directory_iterator(m_dir)) {
            EXPECT_NE(entry.path().filename().string().rfind(CalibrationTable::savingPrefix, 0), 0u)
                << entry.path();
            EXPECT_EQ(entry.path().filename().string().find(storedRoad::savingInfix), std::string::npos)
                << entry.path();
        }
    }
}

TEST(CalibrationKeys, IdentitiesAreEscapedAndChannelsAppended)
{
    EXPECT_EQ(calibration::escapeIdentity("OSC: 7"), "OSC: 7");
    EXPECT_EQ(calibration::escapeIdentity("a\nb\r\\c\x7f"), "a\\x0ab\\x0d\\\\c\\x7f");
    EXPECT_NE(calibration::escapeIdentity("a\nb"), calibration::escapeIdentity("a\\x0ab"));
    EXPECT_EQ(calibration::tableKey("OSC: 7", 1), "OSC: 7");
    EXPECT_EQ(calibration::tableKey("OSC: 7", 2), "OSC: 7\tchannel 2");
}

namespace {

using Kind = CalibrationProblem::Kind;

std::vector<Kind> kinds(std::vector<CalibrationProblem> const &problems)
{
    std::vector<Kind> result;
    for (auto const &problem : problems)
        result.push_back(problem.kind);
    return result;
}

bool isFifo(std::string const &path)
{
    return fs::is_fifo(fs::symlink_status(path));
}

} // namespace

TEST_F(CalibrationStoreTest, DamagedTablesAreToldWithTheirFileAndKind)
{
    struct Case
    {
        const char *name;
        std::string content;
        std::vector<Kind> problems;
        std::size_t points;
    };
    const std::vector<Case> cases = {
        {"intact", "DEV-A\nF\tA\n1000\t1\n2000\t-2\n", {}, 2},
        // Cut in the middle of a number: the half line is not used.
        {"cut", "DEV-A\nF\tA\n1000\t1\n2000\t-2.", {Kind::TableCut}, 1},
        {"stops early", "DEV-A\nF\tA\n1000\t1\nxx\n3000\t2\n", {Kind::TableCut}, 1},
        {"out of bounds", "DEV-A\nF\tA\n1000\t1\n2000\t99\n", {Kind::TableBadPoint}, 0},
        {"no header", "DEV-A\nbad\n1000\t1\n", {Kind::TableUnreadable}, 0},
        {"empty", "", {Kind::TableUnreadable}, 0},
        {"other instrument", "DEV-B\nF\tA\n1000\t1\n", {Kind::TableOfOtherInstrument}, 0},
        {"endless line",
         "DEV-A\nF\tA\n" + std::string(CalibrationStore::maxTableLineLength + 1, '1') + "\n",
         {Kind::TableUnreadable},
         0},
    };
    writeFile(m_dir + "calibrations.txt", "DEV-A\nT1\n");
    for (Case const &c : cases) {
        writeFile(m_dir + "T1", c.content);
        CalibrationStore store;
        store.setInstrumentId(3, "DEV-A");
        store.setPath(m_dir);
        const auto problems = store.takeProblems();
        EXPECT_EQ(kinds(problems), c.problems) << c.name;
        EXPECT_EQ(store.calibrationTable(3).points().size(), c.points) << c.name;
        if (!problems.empty()) {
            EXPECT_EQ(problems.front().file, m_dir + "T1") << c.name;
            EXPECT_EQ(problems.front().channel, 3) << c.name;
        }
        EXPECT_TRUE(store.takeProblems().empty()) << c.name << ": problems are taken once";
    }
}

// A new calibration of a channel whose stored table the store could not use whole (damaged,
// cut, another instrument's) replaced the file: its bytes were lost. They are kept beside it
// now, in a written copy, and the problem names both files.
TEST_F(CalibrationStoreTest, TablesNotUsedWholeAreKeptBesideBeforeANewTableReplacesThem)
{
    struct Case
    {
        const char *name;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"cut", "DEV-A\nF\tA\n1000\t1\n2000\t-2."},
        {"stops early", "DEV-A\nF\tA\n1000\t1\nxx\n3000\t2\n"},
        {"out of bounds", "DEV-A\nF\tA\n1000\t1\n2000\t99\n"},
        {"no header", "DEV-A\nbad\n1000\t1\n"},
        {"empty", ""},
        {"other instrument", "DEV-B\nF\tA\n1000\t1\n"},
        {"endless line", "DEV-A\nF\tA\n" + std::string(CalibrationStore::maxTableLineLength + 1, '1') + "\n"},
    };
    const std::string file = m_dir + "T1";
    const std::string newTable = "DEV-A\nF\tA\n2000\t3\n";
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        writeFile(m_dir + "calibrations.txt", "DEV-A\nT1\n");
        writeFile(file, c.content);
        // A name of the copy is taken already by a link to an outside file: it is not written through.
        const std::string outside = (m_root / "outside").string();
        writeFile(outside, "outside");
        fs::create_symlink(outside, file + ".damaged");
        CalibrationStore store;
        store.setInstrumentId(3, "DEV-A");
        store.setPath(m_dir);
        store.takeProblems();

        ASSERT_TRUE(store.setCalibrationTable(table(3, {{2e9, 3.0}})));
        EXPECT_EQ(readFile(file), newTable);
        EXPECT_EQ(readFile(file + ".damaged.1"), c.content);
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file + ".damaged.1")));
        EXPECT_EQ(readFile(outside), "outside");
        const auto problems = store.takeProblems();
        ASSERT_EQ(kinds(problems), std::vector<Kind>{Kind::TableKeptAsRead});
        EXPECT_EQ(problems[0].file, file);
        EXPECT_EQ(problems[0].channel, 3);
        EXPECT_EQ(problems[0].keptAs, file + ".damaged.1");

        // The new table is used whole: the next save keeps nothing more.
        ASSERT_TRUE(store.setCalibrationTable(table(3, {{2e9, 4.0}})));
        EXPECT_TRUE(store.takeProblems().empty());
        EXPECT_FALSE(fs::exists(file + ".damaged.2"));
    }
}

// Where the bytes of such a table cannot be kept (beyond the reader's bound, unreadable, no
// copy can be written), the file stays as it is and the new table is not stored.
// Two programs on one data folder (two windows) measuring with one instrument: the one that
// stored a new calibration last wrote its table over the table the other had stored since this
// one read it, without a word. That table stays now; the new one is kept beside it, named in a
// problem, and used by the program that made it.
TEST_F(CalibrationStoreTest, TableAnotherProgramStoredSinceItWasReadStays)
{
    {
        CalibrationStore earlier;
        earlier.setInstrumentId(1, "DEV-A");
        earlier.setPath(m_dir);
        ASSERT_TRUE(earlier.setCalibrationTable(table(1, {{1e9, 1.0}})));
    }
    CalibrationStore mine;
    mine.setInstrumentId(1, "DEV-A");
    mine.setPath(m_dir);
    ASSERT_EQ(mine.calibrationTable(1).points().size(), 1U);
    CalibrationStore::Bindings::const_iterator binding;
    const std::string file = mine.calibrationFileName(1, binding);

    // The other program reads the same table and stores its own calibration.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        CalibrationStore store;
        store.setInstrumentId(1, "DEV-A");
        store.setPath(m_dir);
        ::_exit(store.setCalibrationTable(table(1, {{1e9, 2.0}})) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string theirs = readFile(file);
    ASSERT_NE(theirs.find("\t2\n"), std::string::npos) << theirs;

    ASSERT_TRUE(mine.setCalibrationTable(table(1, {{1e9, 3.0}})));
    EXPECT_EQ(readFile(file), theirs) << "the other program's table stays";
    const auto problems = mine.takeProblems();
    ASSERT_EQ(kinds(problems), std::vector<Kind>{Kind::TableKeptBeside});
    EXPECT_EQ(problems[0].file, file);
    EXPECT_EQ(problems[0].keptAs, file + ".conflict");
    EXPECT_NE(readFile(file + ".conflict").find("\t3\n"), std::string::npos);
    ASSERT_EQ(mine.calibrationTable(1).points().size(), 1U);
    EXPECT_DOUBLE_EQ(mine.calibrationTable(1).points()[0].value, 3.0) << "this program measures with its own";
}

// A new calibration wrote its table and the catalogue with the rights 0644, whatever the
// operator had given the files (0600, kept from other users): they keep their rights now.
TEST_F(CalibrationStoreTest, StoredFilesKeepTheirRights)
{
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setPath(m_dir);
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 1.0}})));
    CalibrationStore::Bindings::const_iterator binding;
    const std::string file = store.calibrationFileName(1, binding);
    const std::string catalogue = m_dir + "calibrations.txt";
    for (const std::string &stored : {file, catalogue})
        ASSERT_EQ(::chmod(stored.c_str(), 0600), 0);

    store.setInstrumentId(2, "DEV-B");
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 2.0}})));
    ASSERT_TRUE(store.setCalibrationTable(table(2, {{1e9, 3.0}}))) << "the catalogue is written again";
    for (const std::string &stored : {file, catalogue}) {
        struct stat info
        {
        };
        ASSERT_EQ(::stat(stored.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << stored;
    }
    EXPECT_NE(readFile(file).find("\t2\n"), std::string::npos);
}

TEST_F(CalibrationStoreTest, TablesWhoseBytesCannotBeKeptAreLeftAlone)
{
    const std::string file = m_dir + "T1";
    // A table cut early (points stop at its fourth line), larger than the limit below.
    std::string padded = "DEV-A\nF\tA\n1000\t1\n";
    while (padded.size() < 16384)
        padded += "a note of the operator's\n";
    struct Case
    {
        const char *name;
        std::function<void()> make;
        rlim_t sizeLimit; // of the process while the table is stored; 0: none
        const char *detail;
    };
    const std::vector<Case> cases = {
        {"beyond the bound",
         [&] {
             std::ofstream out(file, std::ios::binary);
             out << "DEV-A\nF\tA\n";
             out.seekp(static_cast<std::streamoff>(CalibrationStore::maxTableBytes));
             out << "\n";
         },
         0, "too large"},
        {"no copy can be written", [&] { writeFile(file, padded); }, 8192, "no copy can be written"},
        {"cannot be read",
         [&] {
             writeFile(file, padded);
             fs::permissions(file, fs::perms::none);
         },
         0, "cannot be read"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        if (::geteuid() == 0 && std::string(c.name) == "cannot be read")
            continue; // root reads every file
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        writeFile(m_dir + "calibrations.txt", "DEV-A\nT1\n");
        c.make();
        const auto before = fs::file_size(file);
        CalibrationStore store;
        store.setInstrumentId(1, "DEV-A");
        store.setPath(m_dir);
        store.takeProblems();
        const std::size_t used = store.calibrationTable(1).points().size();

        struct rlimit saved
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.sizeLimit) {
            struct rlimit limit = saved;
            limit.rlim_cur = c.sizeLimit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        const bool stored = store.setCalibrationTable(table(1, {{2e9, 3.0}}));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);

        EXPECT_FALSE(stored);
        const auto problems = store.takeProblems();
        ASSERT_EQ(kinds(problems), std::vector<Kind>{Kind::TableLeftAlone});
        EXPECT_EQ(problems[0].file, file);
        EXPECT_EQ(problems[0].detail, c.detail);
        EXPECT_EQ(store.calibrationTable(1).points().size(), used) << "the table in use stays";
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::file_size(file), before);
        if (std::string(c.name) != "beyond the bound") {
            EXPECT_EQ(readFile(file), padded);
        }
        // Nothing but the catalogue and the table: no copy cut short, no temporary file.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
    }
}

// A catalogue read with entries left out (a name outside the folder, one naming the catalogue,
// one shared, an identity cut on the last line) was written without them at the next new
// entry. The catalogue as read is kept beside it first; where that cannot be written, the
// catalogue is not written either.
TEST_F(CalibrationStoreTest, CatalogueEntriesLeftOutAreKeptAsReadBeforeItIsWritten)
{
    const std::string catalogue = m_dir + "calibrations.txt";
    const std::string longName = "../" + std::string(4000, 'x');
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"name outside the folder", "DEV-X\n" + longName + "\n"},
        {"name of the catalogue", "DEV-X\ncalibrations.txt\n"},
        {"shared name", "DEV-X\nshared\nDEV-Y\nshared\n"},
        {"cut identity", "DEV-X\nx\nDEV-Y"},
    };
    for (const auto &[name, asRead] : cases) {
        SCOPED_TRACE(name);
        for (const bool copyFails : {false, true}) {
            SCOPED_TRACE(copyFails ? "the copy cannot be written" : "the copy is written");
            fs::remove_all(m_dir);
            fs::create_directory(m_dir);
            writeFile(catalogue, asRead);
            CalibrationStore store;
            store.setInstrumentId(1, "DEV-A");
            store.setPath(m_dir);
            store.takeProblems();
            if (copyFails) // every name of the copy is taken
                for (int i = 0; i < storedRoad::maxNamesBeside; ++i)
                    fs::create_directory(catalogue + ".damaged" +
                                         (i ? "." + std::to_string(i) : std::string()));

            const bool stored = store.setCalibrationTable(table(1, {{2e9, 3.0}}));
            const auto problems = store.takeProblems();
            if (copyFails) {
                EXPECT_FALSE(stored);
                EXPECT_EQ(readFile(catalogue), asRead);
                EXPECT_EQ(kinds(problems), std::vector<Kind>{Kind::CatalogueNotSaved});
                continue;
            }
            ASSERT_TRUE(stored);
            EXPECT_NE(readFile(catalogue).find("DEV-A\n"), std::string::npos);
            EXPECT_EQ(readFile(catalogue + ".damaged"), asRead);
            ASSERT_EQ(kinds(problems), std::vector<Kind>{Kind::CatalogueKeptAsRead});
            EXPECT_EQ(problems[0].file, catalogue);
            EXPECT_EQ(problems[0].keptAs, catalogue + ".damaged");
        }
    }
    // A catalogue read whole keeps nothing beside it.
    fs::remove_all(m_dir);
    fs::create_directory(m_dir);
    writeFile(catalogue, "DEV-X\nx\n");
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setPath(m_dir);
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{2e9, 3.0}})));
    EXPECT_TRUE(store.takeProblems().empty());
    EXPECT_FALSE(fs::exists(catalogue + ".damaged"));
}

TEST_F(CalibrationStoreTest, FifosInPlaceOfStoredFilesAreRefusedWithoutWaiting)
{
    // A table file that is a FIFO: refused, the other channel keeps its table.
    writeFile(m_dir + "calibrations.txt", "DEV-A\nT1\nDEV-B\nT2\n");
    ASSERT_EQ(::mkfifo((m_dir + "T1").c_str(), 0600), 0);
    writeFile(m_dir + "T2", "DEV-B\nF\tA\n1000\t1\n");
    {
        CalibrationStore store;
        store.setInstrumentId(1, "DEV-A");
        store.setInstrumentId(2, "DEV-B");
        store.setPath(m_dir);
        EXPECT_EQ(kinds(store.takeProblems()), std::vector<Kind>{Kind::TableUnreadable});
        EXPECT_TRUE(store.calibrationTable(1).points().empty());
        EXPECT_EQ(store.calibrationTable(2).points().size(), 1U);
    }

    // The catalogue itself a FIFO: not used, and never replaced by a save.
    fs::remove(m_dir + "calibrations.txt");
    ASSERT_EQ(::mkfifo((m_dir + "calibrations.txt").c_str(), 0600), 0);
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-C");
    store.setPath(m_dir);
    EXPECT_EQ(kinds(store.takeProblems()), std::vector<Kind>{Kind::CatalogueUnreadable});
    EXPECT_FALSE(store.setCalibrationTable(table(1, {{1e9, 1.0}})));
    const std::vector<CalibrationProblem> problems = store.takeProblems();
    EXPECT_EQ(kinds(problems), std::vector<Kind>{Kind::CatalogueNotSaved});
    EXPECT_EQ(problems.empty() ? std::string() : problems.front().detail, "not a regular file");
    EXPECT_TRUE(isFifo(m_dir + "calibrations.txt"));
}

TEST_F(CalibrationStoreTest, CatalogueWithTooLongALineIsNeitherUsedNorOverwritten)
{
    const std::string catalogue = "DEV-A\n" + std::string(CalibrationsCatalog::maxLineLength + 1, 'x') + "\n";
    writeFile(m_dir + "calibrations.txt", catalogue);
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setPath(m_dir);
    EXPECT_EQ(kinds(store.takeProblems()), std::vector<Kind>{Kind::CatalogueUnreadable});
    EXPECT_FALSE(store.setCalibrationTable(table(1, {{1e9, 1.0}})));
    EXPECT_EQ(readFile(m_dir + "calibrations.txt"), catalogue);
}

// On a full disk the catalogue used to be cut in the middle of the new entry while the
// table was still reported stored.
TEST_F(CalibrationStoreTest, CatalogueThatCannotBeWrittenStaysAsItWasAndTheTableIsNotStored)
{
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setInstrumentId(2, std::string(3000, 'B'));
    store.setPath(m_dir);
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 1.0}})));
    const std::string before = readFile(m_dir + "calibrations.txt");

    struct rlimit saved
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 2048; // like a disk that fills up after 2 KiB
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool stored = store.setCalibrationTable(table(2, {{1e9, 2.0}}));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(stored);
    EXPECT_EQ(readFile(m_dir + "calibrations.txt"), before);
    const std::vector<CalibrationProblem> problems = store.takeProblems();
    EXPECT_EQ(kinds(problems), std::vector<Kind>{Kind::CatalogueNotSaved});
    // The reason is named, as the operator reads it.
    EXPECT_EQ(problems.empty() ? std::string() : problems.front().detail, "the file size limit is reached");
    EXPECT_EQ(store.catalog()->entries().size(), 1U);
    EXPECT_TRUE(store.calibrationTable(2).points().empty());
    // No temporary file is left behind: the catalogue and the one table.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

// A catalogue or table its reader would refuse (a line beyond its bound, a file beyond its
// size) replaced a readable one: the next start lost every stored calibration, or the
// channel's. Such a save is refused and reported; what was stored stays usable.
TEST_F(CalibrationStoreTest, WhatItsReaderWouldRefuseIsNeverWritten)
{
    CalibrationStore store;
    store.setInstrumentId(1, "DEV-A");
    store.setInstrumentId(2, std::string(CalibrationsCatalog::maxLineLength + 1, 'B'));
    store.setPath(m_dir);
    ASSERT_TRUE(store.setCalibrationTable(table(1, {{1e9, 1.0}})));
    const std::string catalogue = readFile(m_dir + "calibrations.txt");
    const std::string tableFile = m_dir + store.catalog()->getIdPath("DEV-A");
    const std::string stored = readFile(tableFile);
    store.takeProblems();

    EXPECT_FALSE(store.setCalibrationTable(table(2, {{1e9, 2.0}})));
    EXPECT_EQ(kinds(store.takeProblems()), std::vector<Kind>{Kind::CatalogueNotSaved});
    EXPECT_EQ(readFile(m_dir + "calibrations.txt"), catalogue);

    // Points of 22 bytes each ("1.23457e+08\t-0.123457\n"), just enough of them to pass the bound.
    const CalibrationTable::Points many(CalibrationStore::maxTableBytes / 22 + 1, {1.234567e14, -0.1234567});
    EXPECT_FALSE(store.setCalibrationTable(table(1, many)));
    EXPECT_EQ(kinds(store.takeProblems()), std::vector<Kind>{Kind::TableNotSaved});
    EXPECT_EQ(readFile(tableFile), stored);

    CalibrationStore again;
    again.setInstrumentId(1, "DEV-A");
    again.setPath(m_dir);
    EXPECT_TRUE(again.takeProblems().empty());
    ASSERT_EQ(again.calibrationTable(1).points().size(), 1U);
    EXPECT_DOUBLE_EQ(again.calibrationTable(1).points()[0].value, 1.0);
}
