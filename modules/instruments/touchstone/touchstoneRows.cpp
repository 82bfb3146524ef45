#include "instruments/touchstone/touchstoneRows.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "usableCores.h"

namespace signalAnalyzer::touchstone {

namespace {

// Longest piece of an offending line quoted in an error text, and of an offending token.
constexpr std::size_t kQuotedLineLength = 80;
constexpr std::size_t kQuotedTokenLength = 32;

// A large text is cut into pieces of about kPieceBytes (at most kMaxPieces of them), which at most
// kMaxThreads threads take in turn: a thread that the machine's other work holds up then leaves
// its share to the others. More threads would gain little on a machine that the instrument's
// own work shares.
constexpr std::size_t kPieceBytes = std::size_t(512) << 10;
constexpr std::size_t kMaxPieces = 256;
constexpr unsigned kMaxThreads = 4;

const char *const kRowBeforeOptionLine = "data row before the option line";
const char *const kFrequencyDecreases = "frequency lower than the row before";

bool equalsUpper(const char *begin, const char *end, const char *expected)
{
    const std::size_t n = static_cast<std::size_t>(end - begin);
    if (n != std::strlen(expected))
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(begin[i])) != expected[i])
            return false;
    }
    return true;
}

enum class NumberStatus { Ok, NotANumber, NotFinite, OutOfRange };

// The number at begin, read as far as it goes (to end at most), rounded to float the way a
// double rounded to float is: its end in numberEnd. A number too small for a float reads as 0
// (it is a number, only a tiny one); one too large, or not finite, is refused.
inline NumberStatus parseFloat(const char *begin, const char *end, float &value, const char *&numberEnd)
{
    const char *p = begin;
    // The parser takes no plus sign; a number may carry one.
    if (p != end && *p == '+' && p + 1 != end && *(p + 1) != '-')
        ++p;
    double number = 0.0;
    const auto result = fast_float::from_chars(p, end, number);
    numberEnd = result.ptr;
    if (result.ec != std::errc())
        return NumberStatus::NotANumber;
    if (!std::isfinite(number)) {
        // Out of double range reads as infinity; only the words "inf" and "nan" are not finite.
        const char first = static_cast<char>(*(*p == '-' ? p + 1 : p) | 0x20);
        return first == 'i' || first == 'n' ? NumberStatus::NotFinite : NumberStatus::OutOfRange;
    }
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return NumberStatus::OutOfRange;
    value = static_cast<float>(number);
    return NumberStatus::Ok;
}

// Reads a whole token as one float.
NumberStatus toFloat(const char *begin, const char *end, float &value)
{
    const char *numberEnd = begin;
    const NumberStatus status = parseFloat(begin, end, value, numberEnd);
    if (status == NumberStatus::Ok && numberEnd != end)
        return NumberStatus::NotANumber;
    return status;
}

// One piece of a large text, read by whichever thread takes it.
struct Piece
{
    const char *begin = nullptr;
    const char *end = nullptr;
    std::vector<float> values;
    std::optional<RowReader> reader;
    std::exception_ptr error;
};

// The first piece starts from the state of a text's start; every later one as if an option line
// and no row came before it, leaving the rest to the merge.
void readPiece(Piece &piece, unsigned columns, std::vector<float> &values, const RowState &state) noexcept
{
    try {
        values.reserve(values.size() + static_cast<std::size_t>(piece.end - piece.begin) / 8);
        piece.reader.emplace(columns, values, state);
        piece.reader->readLines(piece.begin, piece.end);
    } catch (...) {
        piece.error = std::current_exception();
    }
}

// text[0, size) cut into at most count pieces of about equal size, each made of whole lines.
std::vector<Piece> cutAtLineEnds(const char *text, std::size_t size, unsigned count)
{
    std::vector<Piece> pieces;
    const char *start = text;
    const char *const end = text + size;
    for (unsigned k = 1; k < count; ++k) {
        const char *target = text + size / count * k;
        if (target < start)
            continue;
        if (target == end) // an empty text, which may come without a buffer
            break;
        const void *lineEnd = std::memchr(target, '\n', static_cast<std::size_t>(end - target));
        if (!lineEnd)
            break;
        const char *cut = static_cast<const char *>(lineEnd) + 1;
        if (cut == end)
            break;
        pieces.push_back({start, cut, {}, std::nullopt, nullptr});
        start = cut;
    }
    pieces.push_back({start, end, {}, std::nullopt, nullptr});
    return pieces;
}

// With one core to run on, cutting the text only adds the merging of the pieces.
unsigned piecesFor(std::size_t size)
{
    if (size < kPiecesFrom || threadsForLargeText() == 1)
        return 1;
    return static_cast<unsigned>(std::clamp<std::size_t>(size / kPieceBytes, 2, kMaxPieces));
}

LineFailure failureAt(const char *what, unsigned line, const RowReader::RowAt &row)
{
    return LineFailure{what, line, row.begin, row.end};
}

// The pieces' results in file order, as one reader going through them would have found them:
// each piece's first row checked against the option line and the last row before it.
RowsRead mergePieces(std::vector<Piece> &pieces, std::vector<float> &values)
{
    RowsRead result;
    unsigned linesBefore = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        Piece &piece = pieces[k];
        if (piece.error)
            std::rethrow_exception(piece.error);
        const RowReader &reader = *piece.reader;
        if (k > 0) {
            const auto &early = reader.rowBeforeOwnOptionLine();
            if (!result.state.sawOptionLine && early) {
                result.failure = failureAt(kRowBeforeOptionLine, linesBefore + early->line, *early);
                return result;
            }
            const auto &first = reader.firstRow();
            if (first && first->frequency < result.state.lastFrequency) {
                result.failure = failureAt(kFrequencyDecreases, linesBefore + first->line, *first);
                return result;
            }
        }
        if (reader.failure()) {
            result.failure = *reader.failure();
            result.failure->line += linesBefore;
            return result;
        }
        if (k == 0) {
            result.state = reader.state();
        } else {
            values.insert(values.end(), piece.values.begin(), piece.values.end());
            piece.values = std::vector<float>();
            result.state.sawOptionLine = result.state.sawOptionLine || reader.sawOwnOptionLine();
            if (reader.firstRow())
                result.state.lastFrequency = reader.state().lastFrequency;
        }
        linesBefore += reader.lines();
    }
    return result;
}

} // namespace

const char *skipBlanks(const char *p, const char *end)
{
    while (p != end && isBlank(*p))
        ++p;
    return p;
}

const char *tokenEnd(const char *p, const char *end)
{
    while (p != end && !isBlank(*p))
        ++p;
    return p;
}

std::string quoted(const char *begin, const char *end, std::size_t maxLength)
{
    std::string text;
    const std::size_t length = static_cast<std::size_t>(end - begin);
    const std::size_t shown = std::min(length, maxLength);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(begin[i]);
        if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            text += "\\x";
            text += hex[c >> 4];
            text += hex[c & 0xF];
        } else {
            text += static_cast<char>(c);
        }
    }
    if (length > maxLength)
        text += "...";
    return text;
}

std::optional<LineFailure> checkOptionLine(const char *begin, const char *end, unsigned line)
{
    static const char *const expected[] = {"HZ", "S", "RI"};
    const char *p = begin + 1;
    for (const char *token : expected) {
        p = skipBlanks(p, end);
        const char *e = tokenEnd(p, end);
        if (p == e || !equalsUpper(p, e, token))
            return LineFailure{"parse error in #option string", line, begin, end};
        p = e;
    }
    return std::nullopt;
}

RowReader::RowReader(unsigned columns, std::vector<float> &values, RowState state)
    : m_columns(columns), m_values(values), m_state(state)
{
}

bool RowReader::readLines(const char *begin, const char *end)
{
    const char *p = begin;
    while (p != end) {
        const unsigned line = ++m_lines;
        const char *lineEnd =
            static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lineEnd)
            lineEnd = end;
        if (static_cast<std::size_t>(lineEnd - p) > kMaxLineLength)
            return failAt("line longer than " + std::to_string(kMaxLineLength) + " characters", line, p,
                          p + kQuotedLineLength);
        if (!readLine(p, lineEnd, line))
            return false;
        p = lineEnd == end ? end : lineEnd + 1;
    }
    return true;
}

bool RowReader::readRow(const char *begin, const char *end)
{
    if (skipBlanks(begin, end) == end)
        return true;
    const std::size_t rowStart = m_values.size();
    if (appendRow(begin, end, 0))
        return true;
    m_values.resize(rowStart);
    return false;
}

bool RowReader::readLine(const char *begin, const char *end, unsigned line)
{
    if (begin == end || *begin == '!')
        return true;
    if (*begin == '#') {
        if (auto failure = checkOptionLine(begin, end, line)) {
            m_failure = std::move(failure);
            return false;
        }
        m_state.sawOptionLine = true;
        m_sawOwnOptionLine = true;
        return true;
    }
    if (skipBlanks(begin, end) == end)
        return true;
    return appendRow(begin, end, line);
}

bool RowReader::appendRow(const char *begin, const char *end, unsigned line)
{
    // Without the option line the format's own defaults (GHz, magnitude and angle) would apply,
    // which this reader does not read.
    if (!m_sawOwnOptionLine && !m_rowBeforeOwnOptionLine)
        m_rowBeforeOwnOptionLine = RowAt{line, begin, end, 0.0F};
    if (!m_state.sawOptionLine)
        return failAt(kRowBeforeOptionLine, line, begin, end);
    const std::size_t rowStart = m_values.size();
    const char *p = begin;
    for (unsigned column = 0; column < m_columns; ++column) {
        p = skipBlanks(p, end);
        if (p == end)
            return failAt(std::to_string(column) + " of " + std::to_string(m_columns) + " values in row",
                          line, begin, end);
        // Parsed in place; the number must fill its token.
        float value = 0.0F;
        const char *e = p;
        NumberStatus status = parseFloat(p, end, value, e);
        if (e != end && !isBlank(*e)) {
            e = tokenEnd(e, end);
            status = NumberStatus::NotANumber;
        } else if (status == NumberStatus::NotANumber) {
            e = tokenEnd(p, end);
        }
        switch (status) {
        case NumberStatus::Ok:
            break;
        case NumberStatus::NotANumber:
        case NumberStatus::OutOfRange:
            return failAt("not a number \"" + quoted(p, e, kQuotedTokenLength) + "\"", line, begin, end);
        case NumberStatus::NotFinite:
            return failAt("not a finite number \"" + quoted(p, e, kQuotedTokenLength) + "\"", line, begin,
                          end);
        }
        m_values.push_back(value);
        p = e;
    }
    const float frequency = m_values[rowStart];
    if (frequency < 0.0F)
        return failAt("negative frequency", line, begin, end);
    if (!m_firstRow)
        m_firstRow = RowAt{line, begin, end, frequency};
    if (frequency < m_state.lastFrequency)
        return failAt(kFrequencyDecreases, line, begin, end);
    m_state.lastFrequency = frequency;
    // Text may follow the values (a comment, a note); another number means the file holds more
    // ports than its extension says.
    p = skipBlanks(p, end);
    if (p != end && *p != '!') {
        float ignored = 0.0F;
        if (toFloat(p, tokenEnd(p, end), ignored) != NumberStatus::NotANumber)
            return failAt("more than " + std::to_string(m_columns) + " values in row (wrong port count)",
                          line, begin, end);
    }
    return true;
}

bool RowReader::failAt(std::string what, unsigned line, const char *begin, const char *end)
{
    m_failure = LineFailure{std::move(what), line, begin, end};
    return false;
}

unsigned threadsForLargeText()
{
    return std::min(kMaxThreads, usableCores());
}

void runAtOnce(unsigned count, const std::function<void(unsigned)> &job)
{
    std::vector<std::thread> threads;
    threads.reserve(count > 0 ? count - 1 : 0);
    unsigned started = 1;
    for (; started < count; ++started) {
        try {
            threads.emplace_back(job, started);
        } catch (...) {
            break; // no more threads to be had: the rest run here
        }
    }
    if (count > 0)
        job(0);
    for (unsigned k = started; k < count; ++k)
        job(k);
    for (std::thread &thread : threads)
        thread.join();
}

RowsRead readRows(const char *text, std::size_t size, unsigned columns, std::vector<float> &values,
                  unsigned pieces)
{
    std::vector<Piece> cut = cutAtLineEnds(text, size, pieces > 0 ? pieces : piecesFor(size));
    if (cut.size() == 1) {
        RowReader reader(columns, values, RowState{});
        reader.readLines(text, text + size);
        return RowsRead{reader.state(), reader.failure()};
    }
    // Every piece after the first starts as if an option line came before it and no row. The
    // pieces after one that failed are not needed.
    const RowState assumed{true, -1.0F};
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailed{cut.size()};
    const auto work = [&] {
        for (std::size_t k = next++; k < cut.size(); k = next++) {
            if (k > firstFailed.load())
                continue;
            Piece &piece = cut[k];
            readPiece(piece, columns, k == 0 ? values : piece.values, k == 0 ? RowState{} : assumed);
            if (piece.error || piece.reader->failure()) {
                std::size_t failed = firstFailed.load();
                while (k < failed && !firstFailed.compare_exchange_weak(failed, k)) {
                }
            }
        }
    };
    const auto threadCount = static_cast<unsigned>(std::min<std::size_t>(threadsForLargeText(), cut.size()));
    runAtOnce(threadCount, [&work](unsigned) { work(); });
    return mergePieces(cut, values);
}

} // namespace signalAnalyzer::touchstone
