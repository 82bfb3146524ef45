#include "instruments/touchstone/touchstone.h"
#include "instruments/touchstone/touchstoneRows.h"

#include "exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace signalAnalyzer;

namespace {

std::string fixture(std::string const &name)
{
    return std::string(RFC_TEST_SOURCE_DIR) + "/modules/instruments/touchstone/fixtures/" + name;
}

} // namespace

TEST(Touchstone, OnePortWithCommentsAndBlankLines)
{
    TouchstoneFileParser parser(fixture("oneport.s1p"));
    ASSERT_TRUE(parser.isOk());
    EXPECT_EQ(parser.npoints(), 3U);
    EXPECT_EQ(parser.frequencies(), (std::vector<float>{1e9F, 1.5e9F, 2e9F}));
    EXPECT_EQ(parser.definedSvalues(), std::vector<TouchstoneFileParser::Sval>{TouchstoneFileParser::S11});
    EXPECT_EQ(parser.Svalues(TouchstoneFileParser::S11),
              (std::vector<float>{0.5F, -0.25F, 0.25F, 0.125F, -1.0F, 1.0F}));
    EXPECT_TRUE(parser.Svalues(TouchstoneFileParser::S21).empty());
}

TEST(Touchstone, TwoPortWithUpperCaseOptionsAndCrLf)
{
    TouchstoneFileParser parser(fixture("twoport.S2P"));
    ASSERT_TRUE(parser.isOk());
    EXPECT_EQ(parser.npoints(), 3U);
    EXPECT_EQ(parser.frequencies(), (std::vector<float>{1e8F, 2e8F, 3e8F}));
    EXPECT_EQ(parser.definedSvalues().size(), 4U);
    EXPECT_EQ(parser.Svalues(TouchstoneFileParser::S11),
              (std::vector<float>{0.1F, 0.2F, 1.1F, 1.2F, -2.1F, -2.2F}));
    EXPECT_EQ(parser.Svalues(TouchstoneFileParser::S21),
              (std::vector<float>{0.3F, 0.4F, 1.3F, 1.4F, 0.23F, 2.4F}));
    EXPECT_EQ(parser.Svalues(TouchstoneFileParser::S22),
              (std::vector<float>{0.7F, 0.8F, 1.7F, 1.8F, 2.7F, 2.8F}));
}

TEST(Touchstone, FilesWithoutDataOrMissing)
{
    TouchstoneFileParser empty(fixture("empty.s1p"));
    EXPECT_FALSE(empty.isOk());
    EXPECT_EQ(empty.npoints(), 0U);
    EXPECT_TRUE(empty.frequencies().empty());

    // A file that cannot be opened is no error, only not usable.
    TouchstoneFileParser missing(fixture("nosuchfile.s1p"));
    EXPECT_FALSE(missing.isOk());
    EXPECT_TRUE(missing.definedSvalues().empty());
    EXPECT_TRUE(missing.Svalues(TouchstoneFileParser::S11).empty());
}

TEST(Touchstone, MalformedFilesNameFileAndLine)
{
    const struct
    {
        const char *file;
        const char *detail; // expected start of the exception's detail
        int line;
    } cases[] = {
        {"ghz.s2p", "parse error in #option string", 2},
        {"magangle.s1p", "parse error in #option string", 1},
        {"shortoption.s1p", "parse error in #option string", 1},
        {"missingcolumn.s1p", "2 of 3 values in row", 3},
        {"notanumber.s1p", "not a number \"abc\"", 3},
        {"outofrange.s1p", "not a number \"1e60\"", 2},
        {"twoportdata.s1p", "more than 3 values in row (wrong port count)", 2},
        {"noextension.txt", "touchstone file name error", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            TouchstoneFileParser parser(fixture(c.file));
            ADD_FAILURE() << "no exception";
        } catch (InvObjectException const &e) {
            EXPECT_EQ(e.object(), "touchstone file");
            EXPECT_EQ(e.detail().rfind(c.detail, 0), 0U) << e.detail();
            EXPECT_NE(e.detail().find(c.file), std::string::npos) << e.detail();
            if (c.line != 0) {
                EXPECT_NE(e.detail().find(", line " + std::to_string(c.line) + ")"), std::string::npos)
                    << e.detail();
            }
        }
    }
}

TEST(Touchstone, LineParsersCalledDirectly)
{
    TouchstoneFileParser parser(fixture("oneport.s1p"));
    EXPECT_NO_THROW(parser.parseOptionString("#\tHz  s\tRi"));
    EXPECT_THROW(parser.parseOptionString("# HZ Y RI"), InvObjectException);
    EXPECT_THROW(parser.parseValueString("1e9 0.5"), InvObjectException);
    EXPECT_NO_THROW(parser.parseValueString(" \t "));

    std::string line = "  12  34";
    unsigned position = 0;
    EXPECT_EQ(parser.nextToken(line, position), 4U);
    EXPECT_EQ(position, 2U);
    position = 4;
    EXPECT_EQ(parser.nextToken(line, position), 8U);
    position = 8;
    EXPECT_THROW(parser.nextToken(line, position), InvObjectException);
}

namespace {

// A folder of its own for files made by a test.
class TouchstoneHostileFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/touchstone_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string &name, const std::string &content) const
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string path(const std::string &name) const { return m_dir + "/" + name; }

    // Parses on a worker so that a reader that blocks fails the test instead of hanging it.
    static std::string parseError(const std::string &file)
    {
        auto result = std::async(std::launch::async, [file]() -> std::string {
            try {
                TouchstoneFileParser parser(file);
                return "";
            } catch (InvObjectException const &e) {
                return e.detail();
            } catch (std::exception const &e) {
                return std::string("other exception: ") + e.what();
            }
        });
        if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "reading " << file << " did not end";
            std::_Exit(1);
        }
        return result.get();
    }

    std::string m_dir;
};

const std::string kOption = "# Hz S RI R 50\n";

} // namespace

TEST_F(TouchstoneHostileFiles, RefusedWithAClearError)
{
    ASSERT_EQ(::mkfifo(path("pipe.s1p").c_str(), 0600), 0);
    std::filesystem::create_directory(path("folder.s1p"));
    std::filesystem::create_symlink("/dev/zero", path("zero.s1p"));
    const struct
    {
        std::string file;
        std::string content; // written unless empty
        std::string detail;  // expected start of the detail
    } cases[] = {
        {"pipe.s1p", "", "not a regular file"},
        {"folder.s1p", "", "not a regular file"},
        {"zero.s1p", "", "not a regular file"},
        {"long.s1p", kOption + std::string(20000, '1') + "\n", "line longer than 16384 characters"},
        {"nan.s1p", kOption + "1e9 nan 0\n", "not a finite number \"nan\""},
        {"inf.s1p", kOption + "1e9 0.5 -inf\n", "not a finite number \"-inf\""},
        {"negative.s1p", kOption + "-1e9 0.5 0\n", "negative frequency"},
        {"decreasing.s1p", kOption + "2e9 0.5 0\n1e9 0.5 0\n", "frequency lower than the row before"},
        {"nooption.s1p", "! no option line\n1e9 0.5 0\n" + kOption, "data row before the option line"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = c.content.empty() ? path(c.file) : write(c.file, c.content);
        const std::string detail = parseError(file);
        EXPECT_EQ(detail.rfind(c.detail, 0), 0U) << detail;
        EXPECT_NE(detail.find(c.file), std::string::npos) << detail;
    }
}

// Sparse files: just above the bound, and one that no memory could hold. Both are refused by
// their size, before a buffer is taken or a byte read.
TEST_F(TouchstoneHostileFiles, FilesAboveTheBoundAreRefusedFromTheirSize)
{
    for (const unsigned long long size : {TouchstoneFileParser::maxFileBytes + 1, 64ULL << 30}) {
        SCOPED_TRACE(size);
        const std::string file = write("huge.s1p", kOption);
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
        const std::string detail = parseError(file);
        EXPECT_EQ(detail.rfind("larger than 1 GiB", 0), 0U) << detail;
        EXPECT_NE(detail.find("huge.s1p"), std::string::npos) << detail;
    }
}

// The largest bytes the program held at any time since the last call; 0 where that cannot be told.
std::size_t peakResidentBytesSinceLastCall()
{
    std::size_t peak = 0;
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0)
                peak = std::stoul(line.substr(6)) * 1024;
        }
    }
    // Writing 5 starts the peak afresh from what the program holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    return peak;
}

// A file of 1 GiB of NUL bytes (under the bound) was read whole before its first line was judged.
// A file that does not begin as a Touchstone file is now refused from its first bytes: the
// program never holds the file in memory. The files are sparse: they take no room on disk.
TEST_F(TouchstoneHostileFiles, FileNotBeginningAsTouchstoneIsRefusedBeforeItIsReadWhole)
{
    const struct
    {
        const char *file;
        std::string head;
        std::string detail; // expected start of the detail
    } cases[] = {
        {"nul.s1p", "", "line longer than 16384 characters (" + path("nul.s1p") + ", line 1): \\x00\\x00"},
        {"html.s2p", "<!DOCTYPE html>\n", "data row before the option line"},
        {"ghz.s2p", "! exported\n# GHz S RI R 50\n1 0 0 0 0 0 0 0 0\n", "parse error in #option string"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = write(c.file, c.head);
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(TouchstoneFileParser::maxFileBytes)), 0);
        peakResidentBytesSinceLastCall();
        const std::string detail = parseError(file);
        const std::size_t peak = peakResidentBytesSinceLastCall();
        EXPECT_EQ(detail.rfind(c.detail, 0), 0U) << detail.substr(0, 200);
        EXPECT_LT(peak, TouchstoneFileParser::maxFileBytes / 2) << "the file was read whole";
        std::filesystem::remove(file);
    }
}

TEST_F(TouchstoneHostileFiles, ErrorTextsQuoteShortAndEscaped)
{
    const std::string huge = write("huge.s1p", kOption + "1e9 " + std::string(10000, 'x') + " 0\n");
    const std::string detail = parseError(huge);
    EXPECT_EQ(detail.rfind("not a number \"xxxx", 0), 0U) << detail.substr(0, 100);
    EXPECT_LT(detail.size(), 400U);

    const std::string nul = write("nul.s1p", kOption + std::string("1e9 0.5\0x -0.25 trailing", 24) + "\n");
    const std::string nulDetail = parseError(nul);
    EXPECT_NE(nulDetail.find("0.5\\x00x"), std::string::npos) << nulDetail;
    EXPECT_NE(nulDetail.find("trailing"), std::string::npos) << nulDetail;
}

TEST_F(TouchstoneHostileFiles, ValidCornersStillRead)
{
    // A tiny number is a number; words after the columns are a note, not a port.
    const std::string file =
        write("corners.s1p", kOption + "1e9 1e-50 -0.25 a note\n1e9 0.5 0 ! same frequency\n");
    TouchstoneFileParser parser(file);
    ASSERT_TRUE(parser.isOk());
    EXPECT_EQ(parser.Svalues(TouchstoneFileParser::S11), (std::vector<float>{0.0F, -0.25F, 0.5F, 0.0F}));
}

// A file of several megabytes is read in pieces on several threads: the points of reading it in
// one go, and of two bad rows the earlier one reported with its line.
TEST_F(TouchstoneHostileFiles, LargeFilesReadInPiecesAsInOne)
{
    std::string text = kOption;
    char line[96];
    int rows = 0;
    for (; text.size() < 3 * touchstone::kPiecesFrom; ++rows) {
        std::snprintf(line, sizeof line, "%.9e %.9e %.9e\n", 1e6 + 1e3 * rows, 1e-3 * (rows % 1000), -0.5);
        text += line;
    }
    std::vector<float> inOne;
    ASSERT_FALSE(touchstone::readRows(text.data(), text.size(), 3, inOne, 1).failure);

    TouchstoneFileParser parser(write("large.s1p", text));
    ASSERT_TRUE(parser.isOk());
    EXPECT_EQ(parser.npoints(), static_cast<unsigned>(rows));
    std::vector<float> read;
    const std::vector<float> frequencies = parser.frequencies();
    const std::vector<float> s11 = parser.Svalues(TouchstoneFileParser::S11);
    for (int row = 0; row < rows; ++row) {
        read.push_back(frequencies[static_cast<std::size_t>(row)]);
        read.push_back(s11[2 * static_cast<std::size_t>(row)]);
        read.push_back(s11[2 * static_cast<std::size_t>(row) + 1]);
    }
    EXPECT_EQ(read, inOne);

    // A bad number in the last row, a missing value at two thirds of the file.
    std::string bad = text + "1e12 0.5 y\n";
    const std::size_t cut = bad.find('\n', 2 * bad.size() / 3) + 1;
    bad.insert(cut, "2e12 0.5\n");
    const long badLine = 1 + std::count(bad.begin(), bad.begin() + static_cast<long>(cut), '\n');
    const std::string detail = parseError(write("bad.s1p", bad));
    EXPECT_EQ(detail.rfind("2 of 3 values in row (", 0), 0U) << detail;
    EXPECT_NE(detail.find("bad.s1p, line " + std::to_string(badLine) + "): 2e12 0.5"), std::string::npos)
        << detail;
}
