#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The per-bin and per-sample kernels are built as clones for x86-64-v4, AVX2 and the x86-64
// baseline, the clone picked at load time, and the demodulator's mixer and filter in an AVX2 form
// and a baseline one; their results must not depend on the processor. The digests of what each
// writes (kernel_digests.cpp) are compared between this machine and the same program on emulated
// processors of the other levels (qemu-user's qemu-x86_64: a Haswell has AVX2 without AVX-512,
// its own qemu64 model the baseline).

namespace {

constexpr const char *emulator = "/usr/bin/qemu-x86_64";

// What the program writes to its standard output, its standard error going to errors; empty
// when it fails.
std::string outputOf(const std::vector<std::string> &command, int errors)
{
    std::vector<char *> argv;
    for (const std::string &word : command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(errors, STDERR_FILENO); // the emulator names the features it leaves out
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return output;
}

// The programs' standard error, in a file of the test's own temporary folder, removed with it.
struct ErrorsFile
{
    ErrorsFile()
    {
        char pattern[] = "/tmp/kernel_clonesXXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder = pattern;
        fd = ::open((folder + "/errors").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    ~ErrorsFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    ErrorsFile(const ErrorsFile &) = delete;
    ErrorsFile &operator=(const ErrorsFile &) = delete;

    std::string folder;
    int fd = -1;
};

// The first line names the widest clone the processor took; the digests follow.
std::string cloneOf(const std::string &output)
{
    return output.substr(0, output.find('\n'));
}

std::string digestsOf(const std::string &output)
{
    const std::size_t end = output.find('\n');
    return end == std::string::npos ? std::string() : output.substr(end + 1);
}

} // namespace

TEST(VectorClones, EveryProcessorLevelWritesTheSameBits)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds have no clones";
#endif
    if (::access(emulator, X_OK) != 0)
        GTEST_SKIP() << emulator << " is not installed (Debian's qemu-user)";
    const ErrorsFile errorsFile;
    ASSERT_GE(errorsFile.fd, 0);
    const int errors = errorsFile.fd;
    const std::string native = outputOf({RFC_KERNEL_DIGESTS}, errors);
    ASSERT_FALSE(digestsOf(native).empty());
    const struct
    {
        const char *model;
        const char *clone;
    } levels[] = {{"Haswell", "clone avx2"}, {"qemu64", "clone baseline"}};
    for (const auto &level : levels) {
        const std::string emulated = outputOf({emulator, "-cpu", level.model, RFC_KERNEL_DIGESTS}, errors);
        EXPECT_EQ(cloneOf(emulated), level.clone) << level.model;
        EXPECT_EQ(digestsOf(emulated), digestsOf(native))
            << level.model << " against this machine's " << cloneOf(native);
    }
}
