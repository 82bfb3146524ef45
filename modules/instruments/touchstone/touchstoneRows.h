#pragma once

// The lines of a Touchstone file's text, read and checked: option lines, comments, blank lines
// and data rows whose numbers are collected row after row. A large text is read in pieces on
// several threads; the numbers and the first failing line are those of reading it in one go.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace signalAnalyzer::touchstone {

// A data row of a two-port file is a few hundred characters; anything far longer is not a
// Touchstone line (and may be a device that never ends a line).
constexpr std::size_t kMaxLineLength = 16384;

inline bool isBlank(char c)
{
    // A carriage return is a blank so that files with CR LF line ends read alike.
    return c == ' ' || c == '\t' || c == '\r';
}

const char *skipBlanks(const char *p, const char *end);
const char *tokenEnd(const char *p, const char *end);

// A piece of the file fit for an error text: cut short, control characters escaped (a NUL would
// cut the message, a 200 MB token would become a 200 MB message).
std::string quoted(const char *begin, const char *end, std::size_t maxLength);

// A line that failed a check: why, its number (1-based from the start of the text; 0 for a line
// read on its own) and its extent in the text.
struct LineFailure
{
    std::string what;
    unsigned line = 0;
    const char *begin = nullptr;
    const char *end = nullptr;
};

// What the lines read so far pass on to the lines after them.
struct RowState
{
    bool sawOptionLine = false;
    float lastFrequency = -1.0F; // of the last data row; -1 before the first
};

// The option line's unit, parameter and format must be hertz, S and real/imaginary; what
// follows them (the reference impedance) is not looked at.
std::optional<LineFailure> checkOptionLine(const char *begin, const char *end, unsigned line);

// Reads lines one after another, appending the numbers of each data row (columns of them) to
// values, and stops at the first line that fails a check. Frequencies are not negative and never
// decrease from row to row; a data row needs an option line before it.
class RowReader
{
public:
    RowReader(unsigned columns, std::vector<float> &values, RowState state);

    // The whole lines of [begin, end), numbered on from the lines read before; false when one
    // failed (failure()).
    bool readLines(const char *begin, const char *end);
    // One data row (or a blank line) given on its own, as line 0; a failing row leaves values
    // as they were.
    bool readRow(const char *begin, const char *end);

    const RowState &state() const { return m_state; }
    const std::optional<LineFailure> &failure() const { return m_failure; }
    unsigned lines() const { return m_lines; }

    // What a reader that began amid a text leaves to the lines before it to decide: whether it
    // read an option line itself, its first data row read before such a line, and its first row
    // (past the check of its own frequency) with that frequency.
    struct RowAt
    {
        unsigned line;
        const char *begin;
        const char *end;
        float frequency;
    };
    bool sawOwnOptionLine() const { return m_sawOwnOptionLine; }
    const std::optional<RowAt> &rowBeforeOwnOptionLine() const { return m_rowBeforeOwnOptionLine; }
    const std::optional<RowAt> &firstRow() const { return m_firstRow; }

private:
    bool readLine(const char *begin, const char *end, unsigned line);
    bool appendRow(const char *begin, const char *end, unsigned line);
    bool failAt(std::string what, unsigned line, const char *begin, const char *end);

    unsigned m_columns;
    std::vector<float> &m_values;
    RowState m_state;
    unsigned m_lines = 0;
    std::optional<LineFailure> m_failure;
    bool m_sawOwnOptionLine = false;
    std::optional<RowAt> m_rowBeforeOwnOptionLine;
    std::optional<RowAt> m_firstRow;
};

struct RowsRead
{
    RowState state;                     // after the last line read
    std::optional<LineFailure> failure; // the first failing line, none when every line passed
};

// Texts from this size are read in pieces on several threads.
constexpr std::size_t kPiecesFrom = std::size_t(1) << 20;

// Threads for a large text: a few, fewer on a machine with fewer cores.
unsigned threadsForLargeText();

// Runs job(0) .. job(count - 1) at once, job(0) on the calling thread; a job whose thread
// cannot be had runs on the calling thread afterwards. Returns when every job has ended; the
// jobs must not throw.
void runAtOnce(unsigned count, const std::function<void(unsigned)> &job);

// Every line of text[0, size) from the state before the first line (no option line, no row):
// the numbers appended to values (what is appended when a line fails is of no use). Texts of
// kPiecesFrom bytes and more are cut at line ends into pieces that a few threads read at once;
// pieces > 0 asks for that many pieces whatever the size (at most one per line). The numbers
// and the first failing line are those of one reader going through the text. Errors other than
// a failing line (no memory) are thrown, that of the earliest piece first.
RowsRead readRows(const char *text, std::size_t size, unsigned columns, std::vector<float> &values,
                  unsigned pieces = 0);

} // namespace signalAnalyzer::touchstone
