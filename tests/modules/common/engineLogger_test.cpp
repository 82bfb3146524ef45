#include "engineLogger.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using signalAnalyzer::Logger;
namespace fs = std::filesystem;

namespace {

class EngineLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir =
            fs::temp_directory_path() / ("engineLogger_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const char *name) const { return (m_dir / name).string(); }

    static std::string read(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    fs::path m_dir;
};

} // namespace

TEST_F(EngineLoggerTest, WholeFileFormat)
{
    const std::string file = path("instruments.log");
    {
        Logger logger("", file);
        logger.log("dropped before init", 1);
        logger.init();
        logger.init(); // no second start line
        logger.log("InstrumentSA::start", 2);
        logger.log(std::string("text"), 7u, -3, 0.5);
        logger.log(0.1);
        logger.log(1e8, 1e6);
        logger.log();
        logger.log("two\nlines");
    }
    EXPECT_EQ(read(file), "-- logger started --\n"
                          " InstrumentSA::start 2\n"
                          " text 7 -3 0.5\n"
                          " 0.1\n"
                          " 1e+08 1e+06\n"
                          "\n"
                          " two\nlines\n"
                          " -- logger destroyed --\n");
}

TEST_F(EngineLoggerTest, RecordsAreFlushedAsTheyEnd)
{
    const std::string file = path("DP.log");
    Logger logger("", file);
    logger.init();
    logger.log("first");
    EXPECT_EQ(read(file), "-- logger started --\n first\n");
}

TEST_F(EngineLoggerTest, PrefixBeginsEveryLine)
{
    const std::string file = path("prefixed.log");
    {
        Logger logger("> ", file);
        logger.init();
        logger.log("a");
    }
    // Records begin with a blank of their own, so the prefix stands before it.
    EXPECT_EQ(read(file), "> -- logger started --\n>  a\n>  -- logger destroyed --\n");
}

TEST_F(EngineLoggerTest, SilentWithoutFile)
{
    {
        Logger noInit("", path("never.log"));
        noInit.log("x");
    }
    EXPECT_FALSE(fs::exists(path("never.log")));

    Logger emptyName("", "");
    emptyName.init();
    emptyName.log("x"); // dropped, no file, no crash

    // A folder that does not exist: init fails silently, and later works.
    const std::string nested = (m_dir / "later" / "x.log").string();
    Logger retry("", nested);
    retry.init();
    retry.log("lost");
    fs::create_directories(m_dir / "later");
    retry.init();
    retry.log("kept");
    EXPECT_EQ(read(nested), "-- logger started --\n kept\n");
}

// A FIFO in place of the log file gets no record, whether someone reads it or not (without a
// reader the open would block the engine), and stays a FIFO.
TEST_F(EngineLoggerTest, FifoInPlaceOfTheFileIsLeftAlone)
{
    const std::string fifo = path("fifo.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        Logger logger("", fifo);
        logger.init();
        logger.log("into the fifo");
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "a record went into the FIFO";
    ::close(reader);

    Logger unread("", fifo);
    unread.init(); // returns at once
    unread.log("into the fifo");
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A link in place of the log is never written through, whatever it points to: the file
// behind it keeps its bytes, and the link stays.
TEST_F(EngineLoggerTest, LinkInPlaceOfTheFileIsNotWrittenThrough)
{
    const std::string target = path("someone_elses.txt");
    {
        std::ofstream out(target);
        out << "precious";
    }
    const std::string dangling = path("nowhere.txt");
    for (const std::string &pointee : {target, dangling}) {
        SCOPED_TRACE(pointee);
        const std::string link = path("instruments.log");
        fs::remove(link);
        fs::create_symlink(pointee, link);
        {
            Logger logger("", link);
            logger.init();
            logger.log("record");
        }
        EXPECT_TRUE(fs::is_symlink(link));
    }
    EXPECT_EQ(read(target), "precious");
    EXPECT_FALSE(fs::exists(dangling));
}

// Each start of the program emptied the engine's logs, so the next start erased the record of a
// run that had crashed. The first logger of a file in a process moves the previous run's file to
// "<name>.1" (in place of an older one); the loggers after it in the process append.
TEST_F(EngineLoggerTest, PreviousRunIsKeptAndLaterLoggersOfTheRunAppend)
{
    const std::string file = path("run.log");
    const std::string older = path("run.log.1");
    {
        std::ofstream(older) << "the run before the previous one\n";
        std::ofstream(file) << "-- logger started --\n crashed here\n";
    }
    {
        Logger first("", file);
        first.init();
        first.log("first cooperation");
    }
    {
        Logger second("", file);
        second.init();
        second.log("second cooperation");
    }
    EXPECT_EQ(read(older), "-- logger started --\n crashed here\n");
    EXPECT_EQ(read(file), "-- logger started --\n first cooperation\n -- logger destroyed --\n"
                          "-- logger started --\n second cooperation\n -- logger destroyed --\n");
}

// At its bound the file is moved to "<name>.1" and a new one starts: the newest records are
// always in the file, the ones before them in "<name>.1", and the two never grow past the bound
// by more than one record.
TEST_F(EngineLoggerTest, FileIsBoundedInSize)
{
    constexpr std::uint64_t bound = 300;
    const std::string file = path("bounded.log");
    {
        Logger logger("", file, bound);
        logger.init();
        for (int i = 0; i < 100; ++i)
            logger.log("record", i);
    }
    const std::string newest = read(file);
    const std::string before = read(file + ".1");
    for (const std::string *content : {&newest, &before}) {
        EXPECT_LE(content->size(), bound + 16) << *content;
        EXPECT_GT(content->size(), bound / 2) << *content;
    }
    EXPECT_NE(newest.find(" record 99\n -- logger destroyed --\n"), std::string::npos) << newest;
    // The two files hold the records in order, without a gap between them.
    std::istringstream lines(before + newest);
    std::string line;
    int next = -1;
    while (std::getline(lines, line)) {
        if (line.rfind(" record ", 0) != 0)
            continue;
        const int index = std::stoi(line.substr(8));
        if (next >= 0) {
            EXPECT_EQ(index, next) << line;
        }
        next = index + 1;
    }
    EXPECT_EQ(next, 100);
}

// Moving the previous file aside follows no link: a link in place of the file stays and nothing
// is written through it, and a link in place of "<name>.1" is replaced, not written through.
TEST_F(EngineLoggerTest, MovingThePreviousFileAsideFollowsNoLink)
{
    const std::string precious = path("someone_elses.txt");
    std::ofstream(precious) << "precious";

    const std::string linked = path("linked.log");
    fs::create_symlink(precious, linked);
    {
        Logger logger("", linked);
        logger.init();
        logger.log("record");
    }
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_FALSE(fs::exists(fs::symlink_status(linked + ".1")));

    // Moved aside at the start of the run, then again at a bound the second logger passes.
    const std::string file = path("instruments.log");
    std::ofstream(file) << "previous run\n";
    fs::create_symlink(precious, file + ".1");
    for (std::uint64_t bound : {Logger::defaultMaxFileBytes, std::uint64_t{40}}) {
        Logger logger("", file, bound);
        logger.init();
        logger.log("a record long enough to pass the bound");
    }
    EXPECT_EQ(read(precious), "precious");
    EXPECT_FALSE(fs::is_symlink(file + ".1"));
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(EngineLoggerTest, TwoThreadsWriteOnlyWholeLines)
{
    constexpr int recordsPerThread = 10000;
    const std::string file = path("threads.log");
    {
        Logger logger("", file);
        logger.init();
        auto writer = [&logger](const char *name) {
            for (int i = 0; i < recordsPerThread; ++i)
                logger.log(name, i, "payload-with-some-length", 0.25 * i);
        };
        std::thread a(writer, "agentA");
        std::thread b(writer, "agentB");
        a.join();
        b.join();
    }

    std::istringstream lines(read(file));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "-- logger started --");
    std::vector<int> next(2, 0);
    int records = 0;
    while (std::getline(lines, line)) {
        if (line == " -- logger destroyed --")
            break;
        std::istringstream fields(line);
        std::string name, payload;
        int index = -1;
        double value = -1.0;
        std::string rest;
        fields >> name >> index >> payload >> value;
        ASSERT_TRUE(fields) << "broken line: " << line;
        ASSERT_FALSE(fields >> rest) << "broken line: " << line;
        ASSERT_TRUE(name == "agentA" || name == "agentB") << line;
        const int who = name == "agentA" ? 0 : 1;
        // Each thread's records arrive whole and in its own order.
        ASSERT_EQ(index, next[who]) << line;
        ++next[who];
        EXPECT_EQ(payload, "payload-with-some-length");
        EXPECT_DOUBLE_EQ(value, 0.25 * index);
        ++records;
    }
    EXPECT_EQ(line, " -- logger destroyed --");
    EXPECT_EQ(records, 2 * recordsPerThread);
    EXPECT_FALSE(std::getline(lines, line));
}
