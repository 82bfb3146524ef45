// Test main for tests that need a QApplication. Test discovery runs the binary at
// build time without the test environment, so the offscreen platform is the default.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home(QDir::tempPath() + "/rfc-test-home-XXXXXX");
    useOwnHome(home);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
