#include "instruments/touchstone/touchstoneRows.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace signalAnalyzer::touchstone;

namespace {

constexpr unsigned kColumns = 3;

struct Read
{
    std::vector<float> values;
    RowsRead result;
};

Read readIn(const std::string &text, unsigned pieces)
{
    Read read;
    read.result = readRows(text.data(), text.size(), kColumns, read.values, pieces);
    return read;
}

std::string describe(const std::optional<LineFailure> &failure)
{
    if (!failure)
        return "none";
    return failure->what + " at line " + std::to_string(failure->line);
}

// The same numbers, the same first failure (reason, line, extent) and the same final state as
// one reader going through the text.
void expectAsOneReader(const std::string &text, unsigned pieces)
{
    SCOPED_TRACE("pieces " + std::to_string(pieces));
    const Read one = readIn(text, 1);
    const Read many = readIn(text, pieces);
    EXPECT_EQ(describe(many.result.failure), describe(one.result.failure));
    if (one.result.failure && many.result.failure) {
        EXPECT_EQ(many.result.failure->begin, one.result.failure->begin);
        EXPECT_EQ(many.result.failure->end, one.result.failure->end);
        return; // the numbers of a failed read are of no use
    }
    EXPECT_EQ(many.values, one.values);
    EXPECT_EQ(many.result.state.sawOptionLine, one.result.state.sawOptionLine);
    EXPECT_EQ(many.result.state.lastFrequency, one.result.state.lastFrequency);
}

std::string row(double frequency, double re, double im)
{
    char line[96];
    std::snprintf(line, sizeof line, "%.9e %.9e %.9e\n", frequency, re, im);
    return line;
}

// n good rows of rising frequency from f0.
std::string rows(int n, double f0)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += row(f0 + 1e3 * i, 0.001 * i, -0.002 * i);
    return text;
}

const std::string kOption = "# Hz S RI R 50\n";

} // namespace

// Texts with their first failure in a later piece, with earlier pieces bad too, and with checks
// that span the pieces (an option line before, a frequency of the row before): cut into pieces,
// they read as one reader reads them, and that reader finds the failure expected.
TEST(TouchstoneRows, PiecesFindTheFirstFailureOfOneReader)
{
    const std::string block = rows(200, 1e6); // lines of rising frequency from 1 MHz
    const std::string later = rows(200, 1e9); // and from 1 GHz
    const struct
    {
        const char *name;
        std::string text;
        std::string failure; // of one reader: "none" or "<what> at line <n>"
    } cases[] = {
        {"good", "! note\n" + kOption + block + "\n\n" + later, "none"},
        {"good, CR LF and blanks", kOption + "\r\n \t\r\n" + block + "! c\r\n" + later + "  \n", "none"},
        {"bad number late, bad option line later still",
         kOption + block + later + "1e10 0.5 x\n" + block + "# GHz S RI\n", "not a number \"x\" at line 402"},
        {"two bad pieces: the earlier wins",
         kOption + rows(100, 1e6) + "1e7 0.1\n" + block + later + "2e10 abc 0\n" + block,
         "2 of 3 values in row at line 102"},
        {"frequency falls where a later piece starts", kOption + later + block,
         "frequency lower than the row "
         "before at line 202"},
        {"frequency falls after comments between pieces",
         kOption + later + std::string(50, '!') + "\n" + block,
         "frequency lower than the row before at line 203"},
        {"negative frequency in a later piece", kOption + block + later + "-1 0 0\n",
         "negative frequency at line 402"},
        {"option line only after the rows", block + kOption + later,
         "data row before the option line at line 1"},
        {"rows only in a later piece before the option line",
         "! a\n! b\n" + std::string(3000, '\n') + block + kOption + later,
         "data row before the option line at line 3003"},
        {"option line in a later piece ahead of its rows",
         "! no option yet\n\n" + std::string(4000, ' ') + "\n" + kOption + later, "none"},
        {"too long a line late", kOption + block + later + std::string(20000, '7') + "\n",
         "line longer than 16384 characters at line 402"},
        {"more values than columns", kOption + block + "2e9 1 2 3\n" + later,
         "more than 3 values in row (wrong "
         "port count) at line 202"},
        {"no line end at the end", kOption + block + "3e9 0.5 0.25", "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Read one = readIn(c.text, 1);
        EXPECT_EQ(describe(one.result.failure), c.failure);
        for (unsigned pieces : {2u, 3u, 4u, 7u, 16u, 64u})
            expectAsOneReader(c.text, pieces);
    }
}

// Random texts of good and bad lines of every kind, cut into any number of pieces: the same
// numbers and the same first failure as one reader.
TEST(TouchstoneRows, RandomTextsReadAsOneReaderReadsThem)
{
    std::mt19937 random(44);
    std::uniform_int_distribution<int> kind(0, 99);
    for (int round = 0; round < 160; ++round) {
        std::string text;
        double frequency = 1e6;
        const int lines = 20 + round % 200;
        // Most texts are good; the others have a few bad lines anywhere.
        const int badPerMille = round % 3 == 0 ? 0 : 3 + round % 20;
        if (round % 7 != 0)
            text += kOption;
        for (int i = 0; i < lines; ++i) {
            const int k = kind(random);
            if (k < badPerMille / 3) {
                static const char *const bad[] = {"1e9 x 0\n",   "1e9 0.5\n",   "-5 0 0\n", "# HZ Y RI\n",
                                                  "1e9 1 2 3\n", "1e9 nan 0\n", "0 0 0\n",  "1e9 1e60 0\n"};
                text += bad[random() % 8];
            } else if (k < 10) {
                text += "! comment " + std::to_string(i) + "\n";
            } else if (k < 15) {
                text += k % 2 == 0 ? "\n" : " \t\r\n";
            } else if (k < 17) {
                text += "# hz s ri\n";
            } else {
                frequency += 1e3 * (random() % 3); // equal frequencies are allowed
                text += row(frequency, 0.5, -0.25);
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        for (unsigned pieces : {2u, 5u, 13u, 1000u})
            expectAsOneReader(text, pieces);
    }
}

// Found by fuzzing: an empty text without a buffer, asked to be read in pieces, was searched for
// line ends through a null pointer (undefined behaviour that the sanitizer build reports).
TEST(TouchstoneRows, EmptyTextInPiecesReadsAsNothing)
{
    for (unsigned pieces : {0u, 1u, 2u, 7u}) {
        SCOPED_TRACE("pieces " + std::to_string(pieces));
        std::vector<float> values;
        const RowsRead read = readRows(nullptr, 0, kColumns, values, pieces);
        EXPECT_FALSE(read.failure);
        EXPECT_TRUE(values.empty());
        EXPECT_FALSE(read.state.sawOptionLine);
    }
}

// A text of kPiecesFrom bytes and more is read in pieces without being asked: numbers, failures
// and their lines as one reader finds them.
TEST(TouchstoneRows, LargeTextsAreCutWithoutAsking)
{
    std::string text = kOption;
    int n = 0;
    for (; text.size() < 3 * kPiecesFrom; ++n)
        text += row(1e6 + 1e3 * n, 0.001 * n, 0.5);
    expectAsOneReader(text, 0);
    const Read good = readIn(text, 0);
    ASSERT_FALSE(good.result.failure);
    EXPECT_EQ(good.values.size(), static_cast<std::size_t>(n) * kColumns);
    EXPECT_EQ(good.values[3 * (n - 1)], static_cast<float>(1e6 + 1e3 * (n - 1)));

    // A bad row near the end, and a worse one at two thirds: the earlier is reported.
    std::string bad = text + "1e12 0 zz\n";
    const std::size_t cut = bad.find('\n', 2 * bad.size() / 3) + 1;
    bad.insert(cut, "1 0 0\n");
    const int badLine =
        1 + static_cast<int>(std::count(bad.begin(), bad.begin() + static_cast<long>(cut), '\n'));
    const Read read = readIn(bad, 0);
    EXPECT_EQ(describe(read.result.failure),
              "frequency lower than the row before at line " + std::to_string(badLine));
    expectAsOneReader(bad, 0);
}

// A process bound to one core reads a large text with one thread, and reads it as one reader.
TEST(TouchstoneRows, OneCoreToRunOnGivesOneThread)
{
    cpu_set_t was;
    ASSERT_EQ(sched_getaffinity(0, sizeof was, &was), 0);
    int first = 0;
    while (!CPU_ISSET(first, &was))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned threads = threadsForLargeText();
    std::string text = kOption;
    for (int n = 0; text.size() < 2 * kPiecesFrom; ++n)
        text += row(1e6 + 1e3 * n, 0.001 * n, 0.5);
    expectAsOneReader(text, 0);
    sched_setaffinity(0, sizeof was, &was);
    EXPECT_EQ(threads, 1u);
    if (CPU_COUNT(&was) > 1) {
        EXPECT_GT(threadsForLargeText(), 1u);
    }
}
