// Names read from files as the terminal, the log and the notices print them.
#include "base/printablename.h"

#include <gtest/gtest.h>

namespace {

struct PrintedName
{
    QString name;
    QString printed;
};

class PrintableNameTest : public ::testing::TestWithParam<PrintedName>
{
};

// A control character could clear the screen, set the terminal's title, ring or cut a record
// short (a NUL); it is written as an escape. Letters of any script stay.
TEST_P(PrintableNameTest, ControlCharactersAreEscapedAndLettersStay)
{
    EXPECT_EQ(printableName(GetParam().name), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrintableNameTest,
    ::testing::Values(PrintedName{"VSA3 config 2", "VSA3 config 2"},
                      PrintedName{QString::fromUtf8("Стенд Б"), QString::fromUtf8("Стенд Б")},
                      PrintedName{"Bench\x1b[2J", "Bench\\x1b[2J"},
                      PrintedName{"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
                      PrintedName{QString("A") + QChar(0) + "B", "A\\x00B"},
                      PrintedName{"two\nlines\r", "two\\x0alines\\x0d"},
                      PrintedName{QString("del") + QChar(0x7f) + QChar(0x9b) + "2J", "del\\x7f\\x9b2J"},
                      PrintedName{"C:\\path", "C:\\path"}));

} // namespace
