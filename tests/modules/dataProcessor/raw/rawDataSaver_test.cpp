#include "dataProcessor/raw/rawDataSaver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace signalAnalyzer;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path &p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class RawDataSaverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/rawsaverXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

} // namespace

TEST_F(RawDataSaverTest, BinaryLayoutIsHeaderPlusRawFloats)
{
    DataSaver saver;
    saver.setPath(dir.string());
    saver.setFileName("1");
    saver.setFileFormat(DataSaver::Binary);
    saver.setMetaInfo("name: channel 1\ndx: 1e-06 s\nU, V\nFormat FLOAT, 32 bit");

    // A value whose four bytes are all 10 ("\n"): a text-mode file would alter it.
    float lineFeeds;
    const std::uint32_t bits = 0x0A0A0A0Au;
    std::memcpy(&lineFeeds, &bits, sizeof bits);
    const float first[] = {1.5f, -2.25f, lineFeeds};
    const float second[] = {3.0f, 0.0f};

    saver.setEnabled(true);
    saver.saveHeader();
    saver.save(3, first);
    saver.save(2, second);
    saver.setEnabled(false);

    EXPECT_EQ(readAll(dir / "1.txt"),
              "name: channel 1\ndx: 1e-06 s\nU, V\nFormat FLOAT, 32 bit\nBinary data file: 1.bin\n");
    std::string expected(reinterpret_cast<const char *>(first), sizeof first);
    expected.append(reinterpret_cast<const char *>(second), sizeof second);
    EXPECT_EQ(readAll(dir / "1.bin"), expected);
    EXPECT_EQ(fs::file_size(dir / "1.bin"), 20u);
    EXPECT_EQ(saver.nblocksWritten(), 1u);
}

TEST_F(RawDataSaverTest, BinaryComplexPairs)
{
    DataSaver saver;
    saver.setPath(dir.string());
    saver.setFileName("2");
    saver.setFileFormat(DataSaver::Binary);
    const std::complex<float> z[] = {{1.0f, 2.0f}, {-3.0f, 4.5f}};
    saver.setEnabled(true);
    saver.saveHeader(); // empty meta text: the header names the data file only
    saver.save(2, z);
    EXPECT_EQ(saver.valuesWritten(), 2u);
    saver.setEnabled(false);
    EXPECT_EQ(readAll(dir / "2.txt"), "Binary data file: 2.bin\n");
    const float expected[] = {1.0f, 2.0f, -3.0f, 4.5f};
    EXPECT_EQ(readAll(dir / "2.bin"), std::string(reinterpret_cast<const char *>(expected), sizeof expected));
}

TEST_F(RawDataSaverTest, TextLayoutWithAbscissa)
{
    DataSaver saver;
    saver.setPath(dir.string());
    saver.setFileName("S21");
    ASSERT_EQ(saver.fileFormat(), DataSaver::Text);
    saver.setMetaInfo("name: S21\nF, MHz \t (Real, Imaginary), V");
    saver.setXvector({1e6f, 1.5e6f, 2e6f});
    const std::complex<float> a[] = {{1.0f, -2.0f}, {0.125f, 0.0f}};
    const std::complex<float> b[] = {{-1e-3f, 2.5e4f}};

    saver.setEnabled(true);
    saver.saveHeader();
    saver.save(2, a);
    saver.save(1, b);
    saver.setEnabled(false);

    EXPECT_EQ(readAll(dir / "S21.txt"), "name: S21\nF, MHz \t (Real, Imaginary), V\n"
                                        "1.000000\t(1.000000e+00,-2.000000e+00)\n"
                                        "1.500000\t(1.250000e-01,0.000000e+00)\n"
                                        "2.000000\t(-1.000000e-03,2.500000e+04)\n");
}

TEST_F(RawDataSaverTest, TextLayoutWithoutAbscissaAndTooShortAbscissa)
{
    DataSaver plain;
    plain.setPath(dir.string());
    plain.setFileName("plain");
    const float v[] = {0.5f, -12345.0f};
    plain.setEnabled(true);
    plain.saveHeader();
    plain.save(2, v);
    plain.setEnabled(false);
    EXPECT_EQ(readAll(dir / "plain.txt"), "5.000000e-01\n-1.234500e+04\n");

    DataSaver shortX;
    shortX.setPath(dir.string());
    shortX.setFileName("short");
    shortX.setXvector({1e6f, 2e6f});
    const std::complex<float> z[] = {{1, 1}, {2, 2}, {3, 3}};
    shortX.setEnabled(true);
    shortX.saveHeader();
    shortX.save(3, z);
    EXPECT_EQ(shortX.valuesWritten(), 0u);
    shortX.setEnabled(false);
    EXPECT_EQ(readAll(dir / "short.txt"), "\nError");
}

TEST_F(RawDataSaverTest, DisabledSaverTouchesNothing)
{
    DataSaver saver;
    saver.setPath(dir.string());
    saver.setFileName("3");
    saver.setFileFormat(DataSaver::Binary);
    {
        std::ofstream old(dir / "3.bin");
        old << "old";
    }
    const float v[] = {1.0f};
    saver.reset();
    saver.saveHeader();
    saver.save(1, v);
    EXPECT_EQ(readAll(dir / "3.bin"), "old");
    EXPECT_FALSE(fs::exists(dir / "3.txt"));

    // Enabled, reset() drops the capture in progress and leaves every file as it was.
    saver.setEnabled(true);
    saver.saveHeader();
    saver.save(1, v);
    saver.reset();
    saver.setEnabled(false);
    EXPECT_EQ(readAll(dir / "3.bin"), "old");
    EXPECT_FALSE(saver.takeOutcome());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The files of a save lie in the operator's folder: FIFOs (or links to them) standing there get
// no samples, and the save neither blocks on them nor replaces them. A reader is kept open on
// each FIFO, so a save that did open them would not block but leave its bytes to be read.
TEST_F(RawDataSaverTest, FifosAndLinksToThemAreNeitherWrittenNorReplaced)
{
    for (const DataSaver::FileFormat format : {DataSaver::Binary, DataSaver::Text}) {
        SCOPED_TRACE(format == DataSaver::Binary ? "binary" : "text");
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path dataFifo = dir / "data.fifo";
        ASSERT_EQ(mkfifo(dataFifo.c_str(), 0600), 0);
        const fs::path dataFile = dir / (format == DataSaver::Binary ? "1.bin" : "1.txt");
        fs::create_symlink(dataFifo, dataFile);
        const int reader = open(dataFifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);

        DataSaver saver;
        saver.setPath(dir.string());
        saver.setFileName("1");
        saver.setFileFormat(format);
        saver.setMetaInfo("name: channel 1");
        const float v[] = {1.0f, 2.0f};
        saver.setEnabled(true);
        saver.saveHeader();
        saver.save(2, v);
        saver.setEnabled(false);

        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0) << "samples went into the FIFO";
        close(reader);
        EXPECT_TRUE(fs::is_symlink(dataFile));
        EXPECT_TRUE(fs::is_fifo(dataFifo));
        // The capture took the next free name instead.
        const auto outcome = saver.takeOutcome();
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->saved());
        EXPECT_EQ(outcome->files.back(),
                  (dir / (format == DataSaver::Binary ? "1_2.bin" : "1_2.txt")).string());
    }
}

TEST_F(RawDataSaverTest, PathsAndCounters)
{
    DataSaver saver;
    EXPECT_EQ(saver.dataFileName(), "oscillogramm.txt");
    EXPECT_EQ(saver.filePath(), "oscillogramm.txt");
    saver.setFileFormat(DataSaver::Binary);
    saver.setPath("/data/");
    EXPECT_EQ(saver.filePath(), "/data//oscillogramm.bin");
    EXPECT_EQ(saver.headerFilePath(), "/data//oscillogramm.txt");

    saver.setEnabled(false);
    saver.setEnabled(false);
    EXPECT_EQ(saver.nblocksWritten(), 2u);
    saver.setEnabled(true);
    EXPECT_EQ(saver.nblocksWritten(), 0u);
    EXPECT_TRUE(saver.enabled());
}

TEST_F(RawDataSaverTest, EmptyPathWritesToTheCurrentDirectory)
{
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    DataSaver saver;
    saver.setFileName("7");
    saver.setFileFormat(DataSaver::Binary);
    saver.setMetaInfo("m");
    const float v[] = {2.0f};
    saver.setEnabled(true);
    saver.saveHeader();
    saver.save(1, v);
    saver.setEnabled(false);
    fs::current_path(previous);
    EXPECT_EQ(readAll(dir / "7.txt"), "m\nBinary data file: 7.bin\n");
    EXPECT_EQ(fs::file_size(dir / "7.bin"), 4u);
}

namespace {

// One whole binary capture of channel 1 with the given samples; its outcome.
std::optional<RawCapture> capture(const fs::path &dir, const std::vector<float> &samples)
{
    DataSaver saver;
    saver.setPath(dir.string());
    saver.setFileName("1");
    saver.setFileFormat(DataSaver::Binary);
    saver.setMetaInfo("name: channel 1");
    saver.setEnabled(true);
    saver.saveHeader();
    saver.save(static_cast<unsigned>(samples.size()), samples.data());
    saver.setEnabled(false);
    return saver.takeOutcome();
}

std::string bytesOf(const std::vector<float> &samples)
{
    return std::string(reinterpret_cast<const char *>(samples.data()), samples.size() * sizeof(float));
}

std::vector<std::string> namesIn(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file size limit for the test's own writes (with SIGXFSZ ignored a write beyond it fails
// with EFBIG, as on a full disk); the earlier limit comes back at the end of the scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_kept);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_kept;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_kept{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

// Each capture gets the next free name and a header naming its own data file; an earlier
// capture is never touched.
TEST_F(RawDataSaverTest, SecondCaptureKeepsTheFirst)
{
    const std::vector<float> first = {1.0f, 2.0f, 3.0f};
    const std::vector<float> second = {4.0f, 5.0f};
    const auto one = capture(dir, first);
    const auto two = capture(dir, second);
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->saved() && two->saved());
    EXPECT_EQ(one->files, (std::vector<std::string>{(dir / "1.txt").string(), (dir / "1.bin").string()}));
    EXPECT_EQ(two->files, (std::vector<std::string>{(dir / "1_2.txt").string(), (dir / "1_2.bin").string()}));
    EXPECT_EQ(readAll(dir / "1.bin"), bytesOf(first));
    EXPECT_EQ(readAll(dir / "1.txt"), "name: channel 1\nBinary data file: 1.bin\n");
    EXPECT_EQ(readAll(dir / "1_2.bin"), bytesOf(second));
    EXPECT_EQ(readAll(dir / "1_2.txt"), "name: channel 1\nBinary data file: 1_2.bin\n");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"1.bin", "1.txt", "1_2.bin", "1_2.txt"}));
}

// A capture that cannot be written whole (here the file size limit, as a full disk would)
// leaves no file at all, the earlier capture as it was, and says why.
TEST_F(RawDataSaverTest, FailedWriteKeepsTheEarlierCaptureAndLeavesNothing)
{
    const std::vector<float> first = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(capture(dir, first)->saved());
    std::optional<RawCapture> failed;
    {
        const FileSizeLimit limit(4096);
        failed = capture(dir, std::vector<float>(4096, 0.5f));
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->problem, RawCapture::Problem::WriteFailed);
    EXPECT_EQ(failed->error, EFBIG);
    EXPECT_FALSE(failed->detail.empty());
    EXPECT_EQ(readAll(dir / "1.bin"), bytesOf(first));
    EXPECT_EQ(readAll(dir / "1.txt"), "name: channel 1\nBinary data file: 1.bin\n");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"1.bin", "1.txt"}));
}

// Until its last block a capture has no name in the folder, only a temporary one that carries
// the engine's mark (so that what a cut capture leaves can be told from anybody's files); a
// folder that does not exist is reported, not passed over.
TEST_F(RawDataSaverTest, CapturesAppearWholeOrAreReported)
{
    for (const DataSaver::FileFormat format : {DataSaver::Binary, DataSaver::Text}) {
        DataSaver saver;
        saver.setPath(dir.string());
        saver.setFileName("5");
        saver.setFileFormat(format);
        const float v[] = {1.0f, 2.0f};
        saver.setEnabled(true);
        saver.saveHeader();
        saver.save(2, v);
        EXPECT_FALSE(fs::exists(dir / "5.txt"));
        EXPECT_FALSE(fs::exists(dir / "5.bin"));
        const std::vector<std::string> temporaries = namesIn(dir);
        const std::string marked =
            std::string(format == DataSaver::Binary ? ".5.bin" : ".5.txt") + RawCapture::temporaryInfix;
        ASSERT_EQ(temporaries.size(), 1u);
        EXPECT_EQ(temporaries.front().substr(0, marked.size()), marked);
        EXPECT_EQ(temporaries.front().size(), marked.size() + 6);
        EXPECT_FALSE(saver.takeOutcome());
        saver.setEnabled(false);
        EXPECT_TRUE(saver.takeOutcome()->saved());
        EXPECT_TRUE(fs::exists(dir / (format == DataSaver::Binary ? "5.bin" : "5.txt")));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    DataSaver nowhere;
    nowhere.setPath((dir / "missing").string());
    nowhere.setFileName("1");
    nowhere.setEnabled(true);
    nowhere.saveHeader();
    const auto outcome = nowhere.takeOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->problem, RawCapture::Problem::CannotCreate);
    EXPECT_EQ(outcome->error, ENOENT);
    EXPECT_EQ(outcome->files, std::vector<std::string>{(dir / "missing" / "1.txt").string()});
}
