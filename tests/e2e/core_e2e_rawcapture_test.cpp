// Raw oscillogram captures through the exported handle on the simulator, asked for the way
// the GUI asks (the setting "write_osc") and reported back through rawCaptures(): a second
// capture keeps the first, and one that cannot be written whole (a file size limit standing
// in for a full disk) keeps both and says why; captures are stored on every kind of file
// system the test shim stands in for.

#include "measureCore.h"

#include "e2etestsupport.h"
#include "filesystem_shim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "options.h"
#include "rawCapture.h"

namespace signalAnalyzer {
namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RawCaptureRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("rfc_e2e_rawcapture_" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char *folder : {"work", "logs", "data"})
            fs::create_directories(root / folder);
        options.workingDirectory = (root / "work").string() + "/";
        options.dataDirectory = (root / "data").string() + "/";
        core.setOptions(options);
        core.simulate();
        order = core.subscribeData("spectrum", 1);
        core.start();
        ASSERT_FALSE(collectSpectra(order, 1, wait(10s)).empty()) << "the simulator does not measure";
    }
    void TearDown() override
    {
        core.stop();
        core.unsubscribe(order);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Asks for one capture and waits (bounded) until channel 1 reports it; the spectra are
    // read meanwhile, as the GUI reads them.
    RawCapture captureChannel1()
    {
        core.updateSetting(1, "write_osc", SettingState(true));
        const auto deadline = Clock::now() + wait(20s);
        while (Clock::now() < deadline) {
            for (const RawCapture &capture : core.rawCaptures()) {
                if (capture.channel == 1)
                    return capture;
            }
            ParameterY y;
            order.receive(y, 100);
        }
        ADD_FAILURE() << "no capture reported";
        return RawCapture{};
    }

    fs::path data() const { return root / "data"; }

    fs::path root;
    Options options;
    MeasureCore core;
    SubscriptionOrder order;
};

TEST_F(RawCaptureRoad, SecondCaptureKeepsTheFirstAndAFullDiskKeepsBoth)
{
    const RawCapture first = captureChannel1();
    ASSERT_TRUE(first.saved()) << first.detail;
    ASSERT_EQ(first.files.size(), 2u);
    EXPECT_EQ(fs::path(first.files[0]).lexically_normal(), data() / "1.txt");
    EXPECT_EQ(fs::path(first.files[1]).lexically_normal(), data() / "1.bin");
    const std::string firstSamples = bytesOf(data() / "1.bin");
    ASSERT_FALSE(firstSamples.empty());
    EXPECT_NE(bytesOf(data() / "1.txt").find("Binary data file: 1.bin\n"), std::string::npos);

    const RawCapture second = captureChannel1();
    ASSERT_TRUE(second.saved()) << second.detail;
    EXPECT_EQ(fs::path(second.files.back()).lexically_normal(), data() / "1_2.bin");
    EXPECT_EQ(bytesOf(data() / "1.bin"), firstSamples);
    EXPECT_NE(bytesOf(data() / "1_2.txt").find("Binary data file: 1_2.bin\n"), std::string::npos);

    // No file of this process may grow past a few bytes while the third capture is written.
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = kept;
    limit.rlim_cur = firstSamples.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const RawCapture third = captureChannel1();
    ::setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(third.problem, RawCapture::Problem::WriteFailed);
    EXPECT_EQ(third.error, EFBIG);
    EXPECT_EQ(bytesOf(data() / "1.bin"), firstSamples);
    EXPECT_EQ(namesIn(data()), (std::vector<std::string>{"1.bin", "1.txt", "1_2.bin", "1_2.txt"}));
}

// A capture was given its names by renameat2's RENAME_NOREPLACE, else by a hard link: where the
// file system refused the flags as an unsupported operation (EOPNOTSUPP, as some FUSE file
// systems do) or refused links as well, every capture failed, and the operator's oscillograms
// were not stored. The road of the stored files gives them their names on each of these.
TEST_F(RawCaptureRoad, CapturesAreStoredOnEveryKindOfFileSystem)
{
    std::vector<filesystemShim::Kind> kinds = filesystemShim::kinds();
    kinds.push_back({"renameat2's flags refused as unsupported", false, true, EOPNOTSUPP});
    kinds.push_back(filesystemShim::neitherRefusedAsUnsupported());
    int number = 0;
    for (const filesystemShim::Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const filesystemShim::Switched shim(kind);
        ASSERT_TRUE(shim.loaded()) << filesystemShim::missingText();
        const RawCapture capture = captureChannel1();
        ASSERT_TRUE(capture.saved()) << capture.detail;
        const std::string base = ++number == 1 ? "1" : "1_" + std::to_string(number);
        EXPECT_EQ(fs::path(capture.files.back()).lexically_normal(), data() / (base + ".bin"));
        EXPECT_FALSE(bytesOf(data() / (base + ".bin")).empty());
        EXPECT_NE(bytesOf(data() / (base + ".txt")).find("Binary data file: " + base + ".bin\n"),
                  std::string::npos);
    }
    for (const std::string &name : namesIn(data()))
        EXPECT_NE(name.front(), '.') << "a temporary left: " << name;
}

} // namespace
} // namespace signalAnalyzer
