#include "instruments/touchstone/touchstone.h"

#include "instruments/touchstone/touchstoneRows.h"

#include "exceptions.h"
#include "mathHelpers.h"
#include "storedText.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <cerrno>
#include <unistd.h>

namespace signalAnalyzer {

namespace {

constexpr unsigned kOnePortColumns = 3;
constexpr unsigned kTwoPortColumns = 9;
// Longest piece of an offending line quoted in an error text.
constexpr std::size_t kQuotedLineLength = 80;

// What reading a whole file gave; anything but a regular file (a FIFO that never ends, a
// directory, a device such as /dev/zero) is refused before a byte is read.
enum class ReadStatus { Ok, CannotOpen, NotRegular, TooLarge, ReadError };

// The bytes of a file, left uninitialised until read.
struct FileBytes
{
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// Bytes [offset, offset + length) of the file into to; fewer at the file's end or on an error
// (failed then set).
std::size_t readAt(int fd, char *to, std::size_t length, std::size_t offset, bool &failed)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, to + done, length - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            failed = true;
            break;
        }
    }
    return done;
}

// The first size bytes of a large file in parts read at once: the copying out of the page cache
// takes a good share of the reading time. True when every part was read whole; otherwise (the
// file shrank, a read failed) the caller reads the file from its start again.
bool readInParts(int fd, char *to, std::size_t size)
{
    const unsigned parts = touchstone::threadsForLargeText();
    std::vector<char> whole(parts, 0);
    touchstone::runAtOnce(parts, [&](unsigned k) {
        const std::size_t begin = size / parts * k;
        const std::size_t end = k + 1 == parts ? size : size / parts * (k + 1);
        bool failed = false;
        whole[k] = readAt(fd, to + begin, end - begin, begin, failed) == end - begin && !failed;
    });
    return std::all_of(whole.begin(), whole.end(), [](char ok) { return ok != 0; });
}

// The first bytes of a file, judged before the whole file is read: a file that is no Touchstone
// file (a disk image, a file of NUL bytes) is refused before up to maxFileBytes are read.
constexpr std::size_t kHeadBytes = std::size_t(64) << 10;
static_assert(kHeadBytes > touchstone::kMaxLineLength, "the head holds a whole first line");

// Called with the head of a file larger than kHeadBytes; for a file no larger (read and parsed
// whole next) with no bytes and wholeFile set. Throws to refuse the file.
using HeadCheck = std::function<void(const char *head, std::size_t size, bool wholeFile)>;

// Reads the head and hands it to checkHead; an exception of the check leaves with the file closed.
ReadStatus checkFileHead(int fd, std::size_t fileSize, const HeadCheck &checkHead)
{
    const bool wholeFile = fileSize <= kHeadBytes;
    std::vector<char> head(wholeFile ? 0 : kHeadBytes);
    bool failed = false;
    const std::size_t got = readAt(fd, head.data(), head.size(), 0, failed);
    if (failed)
        return ReadStatus::ReadError;
    try {
        checkHead(head.data(), got, wholeFile);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return ReadStatus::Ok;
}

// Reads at most maxBytes bytes: a larger file is refused by the size it has when opened
// (storedText's open, which also refuses anything but a regular file without waiting on a
// FIFO), before its buffer is taken, and one that grows past the bound while read. checkHead
// judges the file's first bytes before the rest is read.
ReadStatus readRegularFile(const std::string &fileName, std::size_t maxBytes, const HeadCheck &checkHead,
                           FileBytes &bytes)
{
    int fd = -1;
    std::size_t size = 0;
    switch (storedText::openRegularFile(fileName, maxBytes, fd, size)) {
    case storedText::ReadStatus::Ok:
        break;
    case storedText::ReadStatus::Missing:
    case storedText::ReadStatus::ReadError:
        return ReadStatus::CannotOpen;
    case storedText::ReadStatus::NotRegular:
        return ReadStatus::NotRegular;
    case storedText::ReadStatus::TooLarge:
        return ReadStatus::TooLarge;
    }
    if (checkFileHead(fd, size, checkHead) != ReadStatus::Ok) {
        ::close(fd);
        return ReadStatus::ReadError;
    }
    // Straight into one buffer of the size the file has now; a file that grows meanwhile is
    // read on to its end.
    std::size_t capacity = size + 1;
    bytes.data.reset(new char[capacity]);
    bytes.size = 0;
    // The reading goes on from where the parts end (pread leaves the file offset alone).
    const bool readAsParts = size >= touchstone::kPiecesFrom && readInParts(fd, bytes.data.get(), size) &&
                             ::lseek(fd, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
    if (readAsParts) {
        bytes.size = size;
    } else if (::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return ReadStatus::ReadError;
    }
    for (;;) {
        if (bytes.size > maxBytes) {
            ::close(fd);
            return ReadStatus::TooLarge;
        }
        if (bytes.size == capacity) {
            const std::size_t grown = std::min(capacity + (capacity / 2) + (1 << 16), maxBytes + 1);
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

TouchstoneFileParser::TouchstoneFileParser(std::string fileName) : m_fileName(std::move(fileName))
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
    const auto checkHead = [this](const char *head, std::size_t size, bool wholeFile) {
        m_ok = false;
        m_values.clear();
        m_sawOptionLine = false;
        m_lastFrequency = -1.0F;
        setColumnCount();
        if (!wholeFile)
            checkWholeLines(head, size);
    };
    switch (readRegularFile(m_fileName, static_cast<std::size_t>(maxFileBytes), checkHead, text)) {
    case ReadStatus::CannotOpen:
        return;
    case ReadStatus::NotRegular:
        throw InvObjectException("touchstone file", "not a regular file (" + quotedName() + ")");
    case ReadStatus::TooLarge:
        throw InvObjectException("touchstone file", "larger than 1 GiB (" + quotedName() + ")");
    case ReadStatus::ReadError:
        throw InvObjectException("touchstone file", "read error (" + quotedName() + ")");
    case ReadStatus::Ok:
        break;
    }

    // A row takes at least two characters per number.
    m_values.reserve(text.size / 8);

    try {
        const touchstone::RowsRead read =
            touchstone::readRows(text.data.get(), text.size, m_columns, m_values);
        if (read.failure) {
            const touchstone::LineFailure &failure = *read.failure;
            fail("touchstone file", failure.what, failure.line, failure.begin, failure.end);
        }
        m_sawOptionLine = read.state.sawOptionLine;
        m_lastFrequency = read.state.lastFrequency;
    } catch (...) {
        m_values.clear();
        m_values.shrink_to_fit();
        throw;
    }
    m_ok = m_columns != 0 && m_values.size() >= m_columns;
}

void TouchstoneFileParser::checkWholeLines(const char *head, std::size_t size) const
{
    // A last line cut off by the end of the head is judged with the file, unless it is too
    // long to be a Touchstone line already.
    const char *end = head + size;
    const char *lastLineEnd = static_cast<const char *>(::memrchr(head, '\n', size));
    const char *cut = lastLineEnd ? lastLineEnd + 1 : head;
    if (static_cast<std::size_t>(end - cut) <= touchstone::kMaxLineLength)
        end = cut;
    std::vector<float> values;
    touchstone::RowReader reader(m_columns, values, touchstone::RowState{});
    if (!reader.readLines(head, end)) {
        const touchstone::LineFailure &failure = *reader.failure();
        fail("touchstone file", failure.what, failure.line, failure.begin, failure.end);
    }
}

std::string TouchstoneFileParser::quotedName() const
{
    return touchstone::quoted(m_fileName.data(), m_fileName.data() + m_fileName.size(), 4096);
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
    const char *begin = line.data();
    const char *end = begin + line.size();
    if (const auto failure = touchstone::checkOptionLine(begin, end, 0))
        fail("touchstone file", failure->what, 0, begin, end);
}

void TouchstoneFileParser::parseValueString(std::string line)
{
    const char *begin = line.data();
    const char *end = begin + line.size();
    if (m_columns == 0 && touchstone::skipBlanks(begin, end) != end)
        fail("touchstone file", "touchstone file name error", 0, begin, end);
    touchstone::RowReader reader(m_columns, m_values, touchstone::RowState{m_sawOptionLine, m_lastFrequency});
    if (!reader.readRow(begin, end)) {
        const touchstone::LineFailure &failure = *reader.failure();
        fail("touchstone file", failure.what, 0, begin, end);
    }
    m_lastFrequency = reader.state().lastFrequency;
}

unsigned TouchstoneFileParser::nextToken(std::string &line, unsigned &position) const
{
    const char *begin = line.data();
    const char *end = begin + line.size();
    const char *p = touchstone::skipBlanks(begin + std::min<std::size_t>(position, line.size()), end);
    if (p == end)
        fail("touchstone file", "value missing", 0, begin, end);
    position = static_cast<unsigned>(p - begin);
    return static_cast<unsigned>(touchstone::tokenEnd(p, end) - begin);
}

void TouchstoneFileParser::fail(const std::string &object, const std::string &what, unsigned lineNumber,
                                const char *begin, const char *end) const
{
    std::string detail = what + " (" + quotedName();
    if (lineNumber != 0)
        detail += ", line " + std::to_string(lineNumber);
    detail += ")";
    while (end != begin && touchstone::isBlank(*(end - 1)))
        --end;
    detail += ": " + touchstone::quoted(begin, end, kQuotedLineLength);
    throw InvObjectException(object, detail);
}

} // namespace signalAnalyzer
