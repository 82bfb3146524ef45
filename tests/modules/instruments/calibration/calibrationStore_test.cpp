#include "instruments/calibration/calibrationStore.h"

#include "exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    EXPECT_EQ(readFile(m_dir + "calibrations.txt"), "DEV-A\n" + entries[0].fileName + "\nDEV-B\n" +
                                                        entries[1].fileName + "\n");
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

    writeFile(m_dir + "outofbounds", "DEV-D\nF\tA\n2e9\t1\n");
    writeFile(m_dir + "calibrations.txt", "DEV-D\noutofbounds\n");
    store.setInstrumentId(4, "DEV-D");
    EXPECT_THROW(store.setPath(m_dir), InvObjectException);
}
