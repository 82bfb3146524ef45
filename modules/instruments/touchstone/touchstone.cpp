#include "instruments/touchstone/touchstone.h"

#include "exceptions.h"
#include "mathHelpers.h"

#include <algorithm>
#include <fast_float/fast_float.h>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace signalAnalyzer {

namespace {

constexpr unsigned kOnePortColumns = 3;
constexpr unsigned kTwoPortColumns = 9;
// Longest piece of an offending line, and of an offending token, quoted in an error text.
constexpr std::size_t kQuotedLineLength = 80;
constexpr std::size_t kQuotedTokenLength = 32;
// A data row of a two-port file is a few hundred characters; anything far longer is
// not a Touchstone line (and may be a device that never ends a line).
constexpr std::size_t kMaxLineLength = 16384;

inline bool isBlank(char c)
{
    // A carriage return is a blank so that files with CR LF line ends read alike.
    return c == ' ' || c == '\t' || c == '\r';
}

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

bool equalsUpper(const char *begin, const char *end, const char *expected)
{
    std::size_t n = static_cast<std::size_t>(end - begin);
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

// A piece of the file fit for an error text: cut short, control characters escaped
// (a NUL would cut the message, a 200 MB token would become a 200 MB message).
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

// Reads a whole regular file. Anything else (a FIFO that never ends, a directory, a
// device such as /dev/zero) is refused before a byte is read; O_NONBLOCK keeps the
// open of a FIFO from waiting for a writer.
enum class ReadStatus { Ok, CannotOpen, NotRegular, ReadError };

// The bytes of a file, left uninitialised until read.
struct FileBytes
{
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

ReadStatus readRegularFile(const std::string &fileName, FileBytes &bytes)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadStatus::CannotOpen;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    // Straight into one buffer of the size the file has now; a file that grows meanwhile is
    // read on to its end.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    bytes.data.reset(new char[capacity]);
    bytes.size = 0;
    for (;;) {
        if (bytes.size == capacity) {
            const std::size_t grown = capacity + (capacity / 2) + (1 << 16);
            std::unique_ptr<char[]> larger(new char[grown]);
            std::memcpy(larger.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(larger);
            capacity = grown;
        }
        const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, capacity - bytes.size);
        if (n > 0) {
            bytes.size += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return ReadStatus::ReadError;
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
}

} // namespace

TouchstoneFileParser::TouchstoneFileParser(std::string fileName)
    : m_fileName(std::move(fileName))
{
    parse();
}

unsigned TouchstoneFileParser::npoints() const
{
    if (!m_ok || m_columns == 0)
        return 0;
    return static_cast<unsigned>(m_values.size() / m_columns);
}

std::vector<float> TouchstoneFileParser::frequencies() const
{
    std::vector<float> result;
    const unsigned n = npoints();
    result.reserve(n);
    for (unsigned row = 0; row < n; ++row)
        result.push_back(m_values[static_cast<std::size_t>(row) * m_columns]);
    return result;
}

std::vector<TouchstoneFileParser::Sval> TouchstoneFileParser::definedSvalues() const
{
    if (m_columns == kOnePortColumns)
        return {S11};
    if (m_columns == kTwoPortColumns)
        return {S11, S21, S12, S22};
    return {};
}

std::vector<float> TouchstoneFileParser::Svalues(Sval s) const
{
    std::vector<float> result;
    const auto defined = definedSvalues();
    if (std::find(defined.begin(), defined.end(), s) == defined.end())
        return result;
    const unsigned n = npoints();
    result.reserve(2 * static_cast<std::size_t>(n));
    const std::size_t column = 2 * static_cast<std::size_t>(s) + 1;
    for (unsigned row = 0; row < n; ++row) {
        const std::size_t base = static_cast<std::size_t>(row) * m_columns + column;
        result.push_back(m_values[base]);
        result.push_back(m_values[base + 1]);
    }
    return result;
}

void TouchstoneFileParser::parse()
{
    // The whole file is read at once: line splitting and number conversion then
    // run over memory, which is what makes large files fast to read.
    FileBytes text;
    switch (readRegularFile(m_fileName, text)) {
    case ReadStatus::CannotOpen:
        return;
    case ReadStatus::NotRegular:
        throw InvObjectException("touchstone file", "not a regular file (" + quotedName() + ")");
    case ReadStatus::ReadError:
        throw InvObjectException("touchstone file", "read error (" + quotedName() + ")");
    case ReadStatus::Ok:
        break;
    }

    m_ok = false;
    m_values.clear();
    m_sawOptionLine = false;
    m_lastFrequency = -1.0F;
    setColumnCount();
    // A row takes at least two characters per number.
    m_values.reserve(text.size / 8);

    try {
        const char *p = text.data.get();
        const char *const end = p + text.size;
        unsigned lineNumber = 0;
        while (p != end) {
            ++lineNumber;
            const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!lineEnd)
                lineEnd = end;
            if (static_cast<std::size_t>(lineEnd - p) > kMaxLineLength) {
                fail("touchstone file", "line longer than " + std::to_string(kMaxLineLength) + " characters",
                     lineNumber, p, p + kQuotedLineLength);
            }
            parseLine(p, lineEnd, lineNumber);
            p = lineEnd == end ? end : lineEnd + 1;
        }
    } catch (...) {
        m_values.clear();
        m_values.shrink_to_fit();
        throw;
    }
    m_ok = m_columns != 0 && m_values.size() >= m_columns;
}

std::string TouchstoneFileParser::quotedName() const
{
    return quoted(m_fileName.data(), m_fileName.data() + m_fileName.size(), 4096);
}

void TouchstoneFileParser::setColumnCount()
{
    const std::string lower = strToLower(m_fileName);
    if (lower.find(".s1p") != std::string::npos) {
        m_columns = kOnePortColumns;
    } else if (lower.find(".s2p") != std::string::npos) {
        m_columns = kTwoPortColumns;
    } else {
        m_columns = 0;
        throw InvObjectException("touchstone file", "touchstone file name error (" + quotedName() + ")");
    }
}

void TouchstoneFileParser::parseOptionString(std::string line) const
{
    checkOptionLine(line.data(), line.data() + line.size(), 0);
}

void TouchstoneFileParser::parseValueString(std::string line)
{
    const char *begin = line.data();
    const char *end = begin + line.size();
    if (skipBlanks(begin, end) == end)
        return;
    appendRow(begin, end, 0);
}

unsigned TouchstoneFileParser::nextToken(std::string &line, unsigned &position) const
{
    const char *begin = line.data();
    const char *end = begin + line.size();
    const char *p = skipBlanks(begin + std::min<std::size_t>(position, line.size()), end);
    if (p == end)
        fail("touchstone file", "value missing", 0, begin, end);
    position = static_cast<unsigned>(p - begin);
    return static_cast<unsigned>(tokenEnd(p, end) - begin);
}

void TouchstoneFileParser::parseLine(const char *begin, const char *end, unsigned lineNumber)
{
    if (begin == end)
        return;
    if (*begin == '!')
        return;
    if (*begin == '#') {
        checkOptionLine(begin, end, lineNumber);
        m_sawOptionLine = true;
        return;
    }
    if (skipBlanks(begin, end) == end)
        return;
    appendRow(begin, end, lineNumber);
}

void TouchstoneFileParser::checkOptionLine(const char *begin, const char *end, unsigned lineNumber) const
{
    // Only hertz, S-parameters and real/imaginary pairs are read; what follows
    // them (the reference impedance) is not looked at.
    static const char *const expected[] = {"HZ", "S", "RI"};
    const char *p = begin + 1;
    for (const char *token : expected) {
        p = skipBlanks(p, end);
        const char *e = tokenEnd(p, end);
        if (p == e || !equalsUpper(p, e, token))
            fail("touchstone file", "parse error in #option string", lineNumber, begin, end);
        p = e;
    }
}

void TouchstoneFileParser::appendRow(const char *begin, const char *end, unsigned lineNumber)
{
    if (m_columns == 0)
        fail("touchstone file", "touchstone file name error", lineNumber, begin, end);
    // Without the option line the format's own defaults (GHz, magnitude and angle)
    // would apply, which this reader does not read.
    if (!m_sawOptionLine)
        fail("touchstone file", "data row before the option line", lineNumber, begin, end);
    const std::size_t rowStart = m_values.size();
    const char *p = begin;
    for (unsigned column = 0; column < m_columns; ++column) {
        p = skipBlanks(p, end);
        if (p == end) {
            m_values.resize(rowStart);
            fail("touchstone file",
                 std::to_string(column) + " of " + std::to_string(m_columns) + " values in row", lineNumber,
                 begin, end);
        }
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
            fail("touchstone file", "not a number \"" + quoted(p, e, kQuotedTokenLength) + "\"", lineNumber, begin, end);
        case NumberStatus::NotFinite:
            fail("touchstone file", "not a finite number \"" + quoted(p, e, kQuotedTokenLength) + "\"", lineNumber,
                 begin, end);
        }
        m_values.push_back(value);
        p = e;
    }
    checkFrequency(m_values[rowStart], lineNumber, begin, end);
    // Text may follow the values (a comment, a note); another number means the file
    // holds more ports than its extension says.
    p = skipBlanks(p, end);
    if (p != end && *p != '!') {
        float ignored = 0.0F;
        if (toFloat(p, tokenEnd(p, end), ignored) != NumberStatus::NotANumber) {
            fail("touchstone file",
                 "more than " + std::to_string(m_columns) + " values in row (wrong port count)", lineNumber, begin,
                 end);
        }
    }
}

void TouchstoneFileParser::checkFrequency(float frequency, unsigned lineNumber, const char *begin,
                                          const char *end)
{
    if (frequency < 0.0F)
        fail("touchstone file", "negative frequency", lineNumber, begin, end);
    if (frequency < m_lastFrequency)
        fail("touchstone file", "frequency lower than the row before", lineNumber, begin, end);
    m_lastFrequency = frequency;
}

void TouchstoneFileParser::fail(const std::string &object, const std::string &what, unsigned lineNumber,
                                const char *begin, const char *end) const
{
    std::string detail = what + " (" + quotedName();
    if (lineNumber != 0)
        detail += ", line " + std::to_string(lineNumber);
    detail += ")";
    while (end != begin && isBlank(*(end - 1)))
        --end;
    detail += ": " + quoted(begin, end, kQuotedLineLength);
    throw InvObjectException(object, detail);
}

} // namespace signalAnalyzer
