#pragma once

#include "measurecore_export.h"

#include <cstddef>
#include <string>
#include <vector>

namespace signalAnalyzer {

// Reader of one- and two-port Touchstone (version 1) files with frequencies in
// hertz and S-parameters as real and imaginary parts. The file is read by the
// constructor; a malformed file throws InvObjectException naming the file and the
// line, so a parser object that exists never holds a half-read table. Only regular
// files are read: a FIFO, a directory or a device is refused with InvObjectException,
// and so is a file larger than maxFileBytes. The whole lines of a large file's first
// 64 KiB are judged before the rest is read: a file that does not begin as a Touchstone
// file is refused without being read whole.
class MEASURECORE_EXPORT TouchstoneFileParser
{
public:
    // Order of the parameters in a two-port row (a one-port row holds S11 only).
    enum Sval { S11 = 0, S21 = 1, S12 = 2, S22 = 3 };

    // Largest file read (1 GiB; a two-port file of ten million points takes about 181 MB).
    // A larger one is refused from its size alone, before any memory is taken for it.
    static constexpr unsigned long long maxFileBytes = 1ULL << 30;

    explicit TouchstoneFileParser(std::string fileName);

    bool isOk() const { return m_ok; }
    // Number of rows; 0 unless isOk().
    unsigned npoints() const;
    // Column 0 (frequency, Hz) of every row in file order.
    std::vector<float> frequencies() const;
    std::vector<Sval> definedSvalues() const;
    // Real and imaginary part of s for every row, interleaved; empty when the
    // file does not define s.
    std::vector<float> Svalues(Sval s) const;

    void parse();
    void setColumnCount();
    void parseOptionString(std::string line) const;
    void parseValueString(std::string line);
    unsigned nextToken(std::string &line, unsigned &position) const;

private:
    // Throws as parse() would for the first failing line among the whole lines of head.
    void checkWholeLines(const char *head, std::size_t size) const;
    std::string quotedName() const;
    [[noreturn]] void fail(const std::string &object, const std::string &what, unsigned lineNumber,
                           const char *begin, const char *end) const;

    std::string m_fileName;
    bool m_ok = false;
    std::vector<float> m_values;
    unsigned int m_columns = 0;
    bool m_sawOptionLine = false;
    float m_lastFrequency = -1.0F;
};

} // namespace signalAnalyzer
