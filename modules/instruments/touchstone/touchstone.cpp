#include "instruments/touchstone/touchstone.h"

#include "exceptions.h"
#include "mathHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace signalAnalyzer {

namespace {

constexpr unsigned kOnePortColumns = 3;
constexpr unsigned kTwoPortColumns = 9;
// Longest piece of an offending line quoted in an error text.
constexpr std::size_t kQuotedLineLength = 80;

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

// Reads a whole token as one float. Returns false when the token is not a number
// from its first to its last character or does not fit a float.
bool toFloat(const char *begin, const char *end, float &value)
{
    const char *p = begin;
    // from_chars takes no plus sign; a number may carry one.
    if (p != end && *p == '+' && p + 1 != end && *(p + 1) != '-')
        ++p;
    auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() && result.ptr == end;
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
    std::ifstream in(m_fileName, std::ios::binary);
    if (!in.is_open())
        return;

    m_ok = false;
    m_values.clear();
    setColumnCount();

    // The whole file is read at once: line splitting and number conversion then
    // run over memory, which is what makes large files fast to read.
    std::string text;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(&text[0], size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A row takes at least two characters per number.
    m_values.reserve(text.size() / 8);

    try {
        const char *p = text.data();
        const char *const end = p + text.size();
        unsigned lineNumber = 0;
        while (p != end) {
            ++lineNumber;
            const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!lineEnd)
                lineEnd = end;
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

void TouchstoneFileParser::setColumnCount()
{
    const std::string lower = strToLower(m_fileName);
    if (lower.find(".s1p") != std::string::npos) {
        m_columns = kOnePortColumns;
    } else if (lower.find(".s2p") != std::string::npos) {
        m_columns = kTwoPortColumns;
    } else {
        m_columns = 0;
        throw InvObjectException("touchstone file", "touchstone file name error (" + m_fileName + ")");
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
    const char *p = begin;
    for (unsigned column = 0; column < m_columns; ++column) {
        p = skipBlanks(p, end);
        if (p == end) {
            fail("touchstone file",
                 std::to_string(column) + " of " + std::to_string(m_columns) + " values in row", lineNumber,
                 begin, end);
        }
        const char *e = tokenEnd(p, end);
        float value = 0.0F;
        if (!toFloat(p, e, value))
            fail("touchstone file", "not a number \"" + std::string(p, e) + "\"", lineNumber, begin, end);
        m_values.push_back(value);
        p = e;
    }
    // Only a comment may follow the values; another number means the file holds
    // more ports than its extension says.
    p = skipBlanks(p, end);
    if (p != end && *p != '!') {
        fail("touchstone file",
             "more than " + std::to_string(m_columns) + " values in row (wrong port count)", lineNumber, begin,
             end);
    }
}

void TouchstoneFileParser::fail(const std::string &object, const std::string &what, unsigned lineNumber,
                                const char *begin, const char *end) const
{
    std::string detail = what + " (" + m_fileName;
    if (lineNumber != 0)
        detail += ", line " + std::to_string(lineNumber);
    detail += ")";
    std::string line(begin, end);
    while (!line.empty() && isBlank(line.back()))
        line.pop_back();
    if (line.size() > kQuotedLineLength)
        line = line.substr(0, kQuotedLineLength) + "...";
    detail += ": " + line;
    throw InvObjectException(object, detail);
}

} // namespace signalAnalyzer
