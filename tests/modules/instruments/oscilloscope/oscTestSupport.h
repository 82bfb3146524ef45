#pragma once

// Helpers shared by the digitizer contract, adapter and simulator tests.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engineLogger.h"

namespace oscTest {

// An engine logger writing to a fresh file in the test's temporary folder. The file
// name holds the test's name and process id: CTest runs tests in parallel processes.
class LogFile
{
public:
    explicit LogFile(const std::string &name)
        : m_path(uniquePath(name)), m_logger(std::make_unique<signalAnalyzer::Logger>("", m_path))
    {
        m_logger->init();
    }

    ~LogFile()
    {
        m_logger.reset();
        std::remove(m_path.c_str());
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
    static std::string uniquePath(const std::string &name)
    {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string testName = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
        std::string file = name + "-" + testName + "-" + std::to_string(::getpid()) + ".log";
        for (char &c : file)
            if (c == '/')
                c = '_';
        return ::testing::TempDir() + file;
    }

    std::string m_path;
    std::unique_ptr<signalAnalyzer::Logger> m_logger;
};

} // namespace oscTest
