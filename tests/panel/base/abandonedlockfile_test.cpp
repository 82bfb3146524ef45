// Where no OS lock can be tested, a lock file's text decides whether its holder runs: the
// process it names must run the program it names, and must not be this one.
#include "base/abandonedlockfile.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(AbandonedLockFileTest, NamedHolderRunsOnlyAsTheProgramNamed)
{
    QProcess sleeper;
    sleeper.start("sleep", {"120"});
    ASSERT_TRUE(sleeper.waitForStarted());
    const qint64 running = sleeper.processId();
    QProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 gone = ended.processId();

    EXPECT_TRUE(AbandonedLockFile::runsAs(running, "sleep"));
    EXPECT_TRUE(AbandonedLockFile::runsAs(running, "/usr/bin/sleep")) << "named by its path";
    EXPECT_FALSE(AbandonedLockFile::runsAs(running, "rfconsole")) << "a process id given to another program";
    EXPECT_FALSE(AbandonedLockFile::runsAs(gone, "true"));
    EXPECT_FALSE(AbandonedLockFile::runsAs(QCoreApplication::applicationPid(),
                                           QCoreApplication::applicationFilePath()))
        << "this program's own id, as after a kill -9 in a container";
    EXPECT_FALSE(AbandonedLockFile::runsAs(0, "sleep"));
    EXPECT_FALSE(AbandonedLockFile::runsAs(qint64(1) << 40, "sleep"));
    sleeper.kill();
    sleeper.waitForFinished();
}

} // namespace
