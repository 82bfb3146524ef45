// Test main for tests that need a QApplication. Test discovery runs the binary at
// build time without the test environment, so the offscreen platform is the default.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A test that crashes now and then (in the end of its process, say) would leave only "SEGFAULT"
// in the log. On a crash the program has gdb print every thread's stack to its standard error
// (where the machine has gdb; at most a minute), then dies of the signal as before. Only calls
// a signal handler may make: the process id is written out by hand.
void printStacksAndDie(int number)
{
    char pid[24];
    char *digits = pid + sizeof pid - 1;
    *digits = '\0';
    for (long value = ::getpid(); value > 0 || digits == pid + sizeof pid - 1; value /= 10)
        *--digits = static_cast<char>('0' + value % 10);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execl("/usr/bin/timeout", "timeout", "60", "gdb", "-nx", "-batch", "-p", digits, "-iex",
                "set debuginfod enabled off", "-ex", "thread apply all bt 40", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void printStacksOnCrash()
{
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY); // where the kernel limits who may attach
    for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        ::signal(number, printStacksAndDie);
}
#else
// The sanitizers report crashes themselves.
void printStacksOnCrash() {}
#endif

// CTest runs every test in a process of its own, many at a time, and the program keeps
// its files (calibration tables, configurations, options) under the user's folders: each
// process gets folders of its own, so parallel tests never read each other's files.
void useOwnHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return;
    const QString path = home.path();
    qputenv("HOME", QFile::encodeName(path));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path + "/.local/share"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path + "/.cache"));
}

} // namespace

int main(int argc, char **argv)
{
    printStacksOnCrash();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home(QDir::tempPath() + "/rfc-test-home-XXXXXX");
    useOwnHome(home);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
