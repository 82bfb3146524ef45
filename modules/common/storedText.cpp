/*
 * Thin wrappers hand the opening and reading of files to storedRoad, while readLine and describe
 * do their own small work on text lines and status values.
 */
#include "storedText.h"

#include <cstdint>

namespace signalAnalyzer::storedText {

ReadStatus openRegularFile(const std::string &path, std::size_t maxBytes, int &fd, std::size_t &size)
{
    std::uint64_t opened = 0;
    const ReadStatus status = storedRoad::openRegular(path, maxBytes, fd, opened);
    // On Ok the 64-bit size is at most maxBytes, itself a size_t, so the narrowing loses nothing.
    size = static_cast<std::size_t>(opened);
    return status;
}

ReadStatus readRegularFile(const std::string &path, std::size_t maxBytes, std::string &text)
{
    return storedRoad::read(path, maxBytes, text);
}

bool readLine(std::istream &in, std::string &line)
{
    if (!std::getline(in, line))
        return false;
    // One carriage return goes at most: a line holding just that character becomes empty and still
    // returns true.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

const char *describe(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Ok:
        return "read";
    case ReadStatus::Missing:
        return "missing";
    case ReadStatus::NotRegular:
        return "not a regular file";
    case ReadStatus::TooLarge:
        return "too large";
    case ReadStatus::ReadError:
        break;
    }
    return "cannot be read";
}

} // namespace signalAnalyzer::storedText
