#pragma once

// Helpers shared by the digitizer contract, adapter and simulator tests.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engineLogger.h"
#include "scratchfolder.h"

namespace oscTest {

// An engine logger writing to a fresh file in a folder of the test's own.
class LogFile
{
public:
    explicit LogFile(const std::string &name)
        : m_folder("oscLog"), m_path(m_folder.file(fileName(name))),
          m_logger(std::make_unique<signalAnalyzer::Logger>("", m_path))
    {
        m_logger->init();
    }

    signalAnalyzer::Logger &logger() { return *m_logger; }

    // Everything written so far (records are flushed as they end).
    std::string text() const
    {
        std::ifstream in(m_path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Number of times needle occurs in the file.
    int count(const std::string &needle) const
    {
        const std::string all = text();
        int n = 0;
        for (auto pos = all.find(needle); pos != std::string::npos; pos = all.find(needle, pos + 1))
            ++n;
        return n;
    }

private:
    static std::string fileName(std::string name)
    {
        for (char &c : name)
            if (c == '/')
                c = '_';
        return name + ".log";
    }

    // Declared first, so removed last: the logger has closed its file by then.
    ScratchFolder m_folder;
    std::string m_path;
    std::unique_ptr<signalAnalyzer::Logger> m_logger;
};

} // namespace oscTest
