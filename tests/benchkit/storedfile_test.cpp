#include "atomicfile.h"
#include "collectionfromjsonloader.h"
#include "collectiontojsonsaver.h"
#include "storedfile.h"

#include "collectiontestsupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using StoredFile::ReadStatus;

// Stand-ins for what a stored file can be replaced by, all inside the scratch folder.
class StoredFileTest : public ScratchFolderTest
{
protected:
    QString makeFifo(const QString &name)
    {
        const QString file = path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        return file;
    }
    // A character device like the null device, when the test may make one (root).
    QString makeDevice(const QString &name)
    {
        const QString file = path(name);
        if (::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            return QString();
        return file;
    }
    QString makeLink(const QString &name, const QString &target)
    {
        const QString file = path(name);
        EXPECT_TRUE(QFile::link(target, file));
        return file;
    }
    static bool isFifo(const QString &file)
    {
        struct stat info
        {
        };
        return ::lstat(QFile::encodeName(file).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }
    static bool isCharDevice(const QString &file)
    {
        struct stat info
        {
        };
        return ::lstat(QFile::encodeName(file).constData(), &info) == 0 && S_ISCHR(info.st_mode);
    }
};

TEST_F(StoredFileTest, ReadRefusesWhatIsNoBoundedRegularFile)
{
    writeAll(path("small"), "12345");
    writeAll(path("big"), QByteArray(101, 'x'));
    const QString fifo = makeFifo("fifo");
    struct Case
    {
        QString file;
        ReadStatus status;
    };
    std::vector<Case> cases = {
        {path("small"), ReadStatus::Ok},
        {makeLink("linkToSmall", path("small")), ReadStatus::Ok},
        {path("missing"), ReadStatus::Missing},
        {makeLink("dangling", path("missing")), ReadStatus::Missing},
        {path("big"), ReadStatus::TooLarge},
        {fifo, ReadStatus::NotRegular}, // would block an ordinary open
        {makeLink("linkToFifo", fifo), ReadStatus::NotRegular},
        {m_dir.path(), ReadStatus::NotRegular},
    };
    const QString device = makeDevice("zero");
    if (!device.isEmpty())
        cases.push_back({makeLink("linkToDevice", device), ReadStatus::NotRegular});
    for (const Case &c : cases) {
        QByteArray content("left over");
        EXPECT_EQ(StoredFile::read(c.file, 100, content), c.status) << c.file.toStdString();
        EXPECT_EQ(content, c.status == ReadStatus::Ok ? QByteArray("12345") : QByteArray())
            << c.file.toStdString();
    }
}

TEST_F(StoredFileTest, SavesNeverReplaceAnythingButARegularFile)
{
    writeAll(path("regular.json"), "old");
    const QString fifo = makeFifo("fifo.json");
    const QString device = makeDevice("device");
    QStringList refused = {fifo, makeLink("linkToFifo.json", fifo),
                           makeLink("dangling.json", path("nowhere"))};
    if (!device.isEmpty())
        refused.append(makeLink("linkToDevice.json", device));

    EXPECT_TRUE(StoredFile::isReplaceable(path("regular.json")));
    EXPECT_TRUE(StoredFile::isReplaceable(path("new.json")));
    for (const QString &file : refused) {
        EXPECT_FALSE(StoredFile::isReplaceable(file)) << file.toStdString();
        EXPECT_FALSE(AtomicFile::write(file, "new")) << file.toStdString();
        CollectionToJsonSaver saver(file);
        EXPECT_FALSE(saver.saveCollection("c", {{"a", 1}})) << file.toStdString();
    }
    EXPECT_TRUE(isFifo(fifo));
    if (!device.isEmpty()) {
        EXPECT_TRUE(isCharDevice(device));
    }
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
    EXPECT_TRUE(AtomicFile::write(path("regular.json"), "new"));
    EXPECT_EQ(readAll(path("regular.json")), QByteArray("new"));
}

TEST_F(StoredFileTest, KeepAsideMovesTheExactBytesToAFreeName)
{
    const QByteArray damaged("{\"cut\": [1, 2\0\xff", 15);
    writeAll(path("a.json"), damaged);
    EXPECT_EQ(StoredFile::keepAside(path("a.json")), path("a.json.damaged"));
    writeAll(path("a.json"), "second");
    EXPECT_EQ(StoredFile::keepAside(path("a.json")), path("a.json.damaged.1"));
    EXPECT_FALSE(QFileInfo::exists(path("a.json")));
    EXPECT_EQ(readAll(path("a.json.damaged")), damaged);
    EXPECT_EQ(readAll(path("a.json.damaged.1")), QByteArray("second"));

    // Only a regular file moves: a FIFO, or a link, stays where it is.
    const QString fifo = makeFifo("b.json");
    EXPECT_TRUE(StoredFile::keepAside(fifo).isEmpty());
    EXPECT_TRUE(isFifo(fifo));
    const QString link = makeLink("c.json", path("a.json.damaged"));
    EXPECT_TRUE(StoredFile::keepAside(link).isEmpty());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(StoredFile::keepAside(path("missing.json")).isEmpty());
}

// A file still in use keeps its name; the second name holds the bytes once a save has
// replaced the file, and a second call finds that name again instead of making another.
TEST_F(StoredFileTest, KeepCopyHoldsTheBytesAsReadThroughTheNextSave)
{
    writeAll(path("d.json"), "as read");
    EXPECT_EQ(StoredFile::keepCopy(path("d.json")), path("d.json.damaged"));
    EXPECT_EQ(readAll(path("d.json")), QByteArray("as read"));
    EXPECT_EQ(StoredFile::keepCopy(path("d.json")), path("d.json.damaged")) << "the same file is kept once";
    ASSERT_TRUE(AtomicFile::write(path("d.json"), "saved"));
    EXPECT_EQ(readAll(path("d.json.damaged")), QByteArray("as read"));
    EXPECT_EQ(StoredFile::keepCopy(path("d.json")), path("d.json.damaged.1"));
    EXPECT_TRUE(StoredFile::keepCopy(makeFifo("e.json")).isEmpty());
}

TEST_F(StoredFileTest, JsonLoaderTellsWhyAFileWasNotRead)
{
    writeAll(path("ok.json"), "{\"c\": {\"a\": 1}}");
    writeAll(path("array.json"), "[1, 2]");
    writeAll(path("cut.json"), "{\"c\": {\"a\":");
    writeAll(path("big.json"), "{\"c\": {\"a\": \"" + QByteArray(200, 'x') + "\"}}");
    const QString fifo = makeFifo("fifo.json");
    using Status = CollectionFromJsonLoader::Status;
    const std::vector<std::pair<QString, Status>> cases = {
        {path("ok.json"), Status::Ok},
        {path("array.json"), Status::NotJsonObject},
        {path("cut.json"), Status::NotJsonObject},
        {path("big.json"), Status::TooLarge},
        {fifo, Status::NotRegular},
        {path("missing.json"), Status::Missing},
    };
    for (const auto &[file, status] : cases) {
        CollectionFromJsonLoader loader(file);
        loader.setMaxBytes(100);
        QHash<QString, QVariant> hash;
        EXPECT_EQ(loader.loadCollection("c", hash), status == Status::Ok) << file.toStdString();
        EXPECT_EQ(loader.status(), status) << file.toStdString();
        EXPECT_EQ(hash.isEmpty(), status != Status::Ok) << file.toStdString();
    }
}

} // namespace
