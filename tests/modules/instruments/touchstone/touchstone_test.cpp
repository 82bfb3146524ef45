#include "instruments/touchstone/touchstone.h"

#include "exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
