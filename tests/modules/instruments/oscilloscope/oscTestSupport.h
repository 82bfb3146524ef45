#pragma once

// Helpers shared by the digitizer contract, adapter and simulator tests.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engineLogger.h"

namespace oscTest {

// An engine logger writing to a fresh file in the test's temporary folder.
class LogFile
{
public:
    explicit LogFile(const std::string& name)
        : m_path(::testing::TempDir() + name + ".log"), m_logger(std::make_unique<signalAnalyzer::Logger>("", m_path))
    {
        m_logger->init();
    }

    signalAnalyzer::Logger& logger() { return *m_logger; }

    // Everything written so far (records are flushed as they end).
    std::string text() const
    {
        std::ifstream in(m_path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Number of times needle occurs in the file.
    int count(const std::string& needle) const
    {
        const std::string all = text();
        int n = 0;
        for (auto pos = all.find(needle); pos != std::string::npos; pos = all.find(needle, pos + 1))
            ++n;
        return n;
    }

private:
    std::string m_path;
    std::unique_ptr<signalAnalyzer::Logger> m_logger;
};

} // namespace oscTest
