/*
 * Checks how stored files are read, replaced, moved and created when the name may hold a FIFO, a
 * device, a link or nothing at all. Each test builds such entries in a scratch folder, calls the
 * StoredFile or storedRoad functions or the JSON saver and loader above them, and then looks at
 * both the reported outcome and what is left on disk. The moves are repeated on each kind of file
 * system the shim offers, since exchanging two names is not supported on all of them.
 */
#include "collectionfromjsonloader.h"
#include "collectiontojsonsaver.h"
#include "storedfile.h"

#include <storedroad.h>

#include "collectiontestsupport.h"
#include "filesystem_shim.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using StoredFile::ReadStatus;

// A save of content to file on the road, replacing what stands there now.
bool replaced(const QString &file, const QByteArray &content)
{
    // Anything but Written counts as not replaced, so a refusal and a failed write look the same
    // to the callers.
    return storedRoad::replaceAsItStands(StoredFile::nameOf(file), StoredFile::bytesOf(content), 1024)
               .outcome == storedRoad::Outcome::Written;
}

// Stand-ins for what a stored file can be replaced by, all inside the scratch folder.
class StoredFileTest : public ScratchFolderTest
{
protected:
    QString makeFifo(const QString &name)
    {
        const QString file = path(name);
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        return file;
    }
    // A character device like the null device, when the test may make one (root).
    QString makeDevice(const QString &name)
    {
        const QString file = path(name);
        // An empty string tells the caller that no device could be made; the tests then leave out
        // their device cases and do not fail.
        if (::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            return QString();
        return file;
    }
    QString makeLink(const QString &name, const QString &target)
    {
        const QString file = path(name);
        // The target need not exist, which is how the tests make dangling links.
        EXPECT_TRUE(QFile::link(target, file));
        return file;
    }
    static bool isFifo(const QString &file)
    {
        struct stat info
        {
        };
        // lstat looks at the entry itself, so a link that leads to a FIFO does not count as one.
        return ::lstat(QFile::encodeName(file).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }
    static bool isCharDevice(const QString &file)
    {
        struct stat info
        {
        };
        // As with the FIFO check, links are not followed: the device node itself must still stand
        // there.
        return ::lstat(QFile::encodeName(file).constData(), &info) == 0 && S_ISCHR(info.st_mode);
    }
};

TEST_F(StoredFileTest, ReadRefusesWhatIsNoBoundedRegularFile)
{
    writeAll(path("small"), "12345");
    // One byte over the limit of 100 passed to read below.
    writeAll(path("big"), QByteArray(101, 'x'));
    const QString fifo = makeFifo("fifo");
    struct Case
    {
        QString file;
        ReadStatus status;
    };
    // Reading follows links, and the status is that of what they lead to: a link to a small file
    // is Ok, a dangling one is Missing, and one to a FIFO is NotRegular.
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
        // Filled beforehand to show that a refused read empties the buffer and does not leave old
        // bytes in it.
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
    // A link to a regular file is not in this list: saving there succeeds by replacing the link,
    // as the next test shows.
    QStringList refused = {fifo, makeLink("linkToFifo.json", fifo),
                           makeLink("dangling.json", path("nowhere"))};
    if (!device.isEmpty())
        refused.append(makeLink("linkToDevice.json", device));

    EXPECT_TRUE(StoredFile::isReplaceable(path("regular.json")));
    // A name with nothing behind it counts as replaceable, so first saves go through.
    EXPECT_TRUE(StoredFile::isReplaceable(path("new.json")));
    for (const QString &file : refused) {
        EXPECT_FALSE(StoredFile::isReplaceable(file)) << file.toStdString();
        // Each name is tried twice, through the replace call directly and through the JSON saver,
        // which must refuse it as well.
        EXPECT_FALSE(replaced(file, "new")) << file.toStdString();
        CollectionToJsonSaver saver(file);
        EXPECT_FALSE(saver.saveCollection("c", {{"a", 1}})) << file.toStdString();
    }
    // A false result alone would not show that the entry survived, so the special files are looked
    // at again.
    EXPECT_TRUE(isFifo(fifo));
    if (!device.isEmpty()) {
        EXPECT_TRUE(isCharDevice(device));
    }
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
    // The same call succeeds on a regular file, so the refusals above come from the kind of entry
    // and not from the folder.
    EXPECT_TRUE(replaced(path("regular.json"), "new"));
    EXPECT_EQ(readAll(path("regular.json")), QByteArray("new"));
}

// A save through a link to a regular file wrote the file the link leads to (a configuration
// linked to a file outside the data folder got the new span): the link is replaced instead,
// and the file it leads to stays as it was.
TEST_F(StoredFileTest, SavesReplaceALinkAndNeverWriteThroughIt)
{
    // A folder of its own, so the link leads out of the scratch folder.
    QTemporaryDir outside;
    const QString target = outside.filePath("elsewhere.json");
    writeAll(target, "outside");
    const QString link = makeLink("linked.json", target);

    EXPECT_TRUE(replaced(link, "saved"));
    // The link's name now belongs to a regular file with the new content.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(link), QByteArray("saved"));
    EXPECT_EQ(readAll(target), QByteArray("outside"));
    // Hidden and System widen the listing to dot files and special entries, which could otherwise
    // be left over unseen.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"linked.json"})
        << "no temporary file left";
}

// The moves a save is made of, on every kind of file system the shim stands in for: none of
// them ever replaces what stands at its target, and each tells what it did.
TEST_F(StoredFileTest, MovesNeverReplaceWhatStandsThere)
{
    for (const filesystemShim::Kind &kind : filesystemShim::kinds()) {
        SCOPED_TRACE(kind.name);
        const filesystemShim::Switched shim(kind);
        // ASSERT ends the whole test here, so the remaining kinds are not run without the shim.
        ASSERT_TRUE(shim.loaded()) << filesystemShim::missingText();
        // A new folder for each kind, since the steps below use up the names "a" and "b".
        QTemporaryDir dir;
        const auto at = [&](const char *name) { return dir.filePath(name); };
        writeAll(at("a"), "a");
        writeAll(at("taken"), "taken");
        // A dangling link occupies its name although QFileInfo::exists, which follows links,
        // answers false for it.
        ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));

        EXPECT_EQ(StoredFile::moveNoReplace(at("a"), at("taken")), StoredFile::Move::Taken);
        EXPECT_EQ(StoredFile::moveNoReplace(at("a"), at("dangling")), StoredFile::Move::Taken);
        EXPECT_FALSE(QFileInfo::exists(at("nowhere"))) << "nothing made through the link";
        EXPECT_EQ(readAll(at("taken")), QByteArray("taken"));
        // This move also proves that the two refused ones left the source in place.
        EXPECT_EQ(StoredFile::moveNoReplace(at("a"), at("b")), StoredFile::Move::Moved);
        EXPECT_FALSE(QFileInfo::exists(at("a")));
        EXPECT_EQ(readAll(at("b")), QByteArray("a"));

        const QString away = StoredFile::moveAway(at("b"), ".moved-");
        EXPECT_TRUE(away.startsWith(at("b.moved-"))) << away.toStdString();
        // The new name is the old one, the mark and six more characters.
        EXPECT_EQ(away.size(), at("b.moved-").size() + 6);
        EXPECT_EQ(readAll(away), QByteArray("a"));
        EXPECT_FALSE(QFileInfo::exists(at("b")));
        StoredFile::WriteError error = StoredFile::WriteError::None;
        // "b" was moved away just before, so there is no source; the result is empty, and the
        // reason given is NoFolder even though the folder exists.
        EXPECT_TRUE(StoredFile::moveAway(at("b"), ".moved-", &error).isEmpty()) << "nothing there";
        EXPECT_EQ(error, StoredFile::WriteError::NoFolder);

        // Swaps what the two names hold. Where the file system lacks the rename flags, the call
        // says Unsupported and both files keep their content, which the two reads below check.
        const StoredFile::Exchange swapped = StoredFile::exchange(away, at("taken"));
        EXPECT_EQ(swapped,
                  kind.noRenameFlags ? StoredFile::Exchange::Unsupported : StoredFile::Exchange::Exchanged);
        EXPECT_EQ(readAll(at("taken")), QByteArray(kind.noRenameFlags ? "taken" : "a"));
        EXPECT_EQ(readAll(away), QByteArray(kind.noRenameFlags ? "a" : "taken"));
    }
}

// New files (a copy kept beside, a save's temporary) are made by the call alone and written
// whole, or not at all, with the reason.
TEST_F(StoredFileTest, NewFilesAreWrittenWholeOrNotAtAll)
{
    writeAll(path("taken"), "the operator's");
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));
    EXPECT_EQ(StoredFile::writeNewFile(path("taken"), "new"), StoredFile::NameTry::Taken);
    // A dangling link counts as taken and is not followed, so nothing appears at its target.
    EXPECT_EQ(StoredFile::writeNewFile(path("dangling"), "new"), StoredFile::NameTry::Taken);
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
    EXPECT_EQ(readAll(path("taken")), QByteArray("the operator's"));
    EXPECT_EQ(StoredFile::writeNewFile(path("new"), "new"), StoredFile::NameTry::Made);
    EXPECT_EQ(readAll(path("new")), QByteArray("new"));

    // Picks its own name beside the file and returns the full path, or an empty string on failure.
    const QString beside = StoredFile::writeBeside(path("taken"), ".saving-", "complete");
    EXPECT_TRUE(beside.startsWith(path("taken.saving-"))) << beside.toStdString();
    EXPECT_EQ(readAll(beside), QByteArray("complete"));

    StoredFile::WriteError error = StoredFile::WriteError::None;
    {
        // The inner block ends the limit before the later checks. 4096 bytes against a limit of 64
        // make the write fail after the file has been created.
        const FileSizeLimit limit(64);
        EXPECT_EQ(StoredFile::writeNewFile(path("large"), QByteArray(4096, 'x'), &error),
                  StoredFile::NameTry::Failed);
        EXPECT_EQ(error, StoredFile::WriteError::SizeLimit);
        // Reset so that the next check cannot pass on the value left by the call before.
        error = StoredFile::WriteError::None;
        EXPECT_TRUE(
            StoredFile::writeBeside(path("taken"), ".saving-", QByteArray(4096, 'x'), &error).isEmpty());
        EXPECT_EQ(error, StoredFile::WriteError::SizeLimit);
    }
    // The partly written file is gone, so a later reader cannot take it for a complete one.
    EXPECT_FALSE(QFileInfo::exists(path("large")));
    EXPECT_TRUE(StoredFile::writeBeside(path("no folder/file"), ".saving-", "x", &error).isEmpty());
    EXPECT_EQ(error, StoredFile::WriteError::NoFolder);
    // The one successful copy is expected to remain; any other match would come from a failed
    // write.
    const QStringList left = QDir(m_dir.path()).entryList({"*.saving-*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QFileInfo(beside).fileName()}) << "failed writes leave nothing behind";
}

// The names made beside a file (a save's temporary, a file moved out of its name, a copy kept
// aside) added their marks to the file's name: beside a name the file system held already they
// failed with ENAMETOOLONG, and the save with them. They now cut the file's own name (at a
// whole character, its extension kept) where the whole would not fit.
TEST_F(StoredFileTest, NamesBesideAFileNeverOutgrowTheFileSystem)
{
    // Counted in encoded bytes, not characters, which is why the Cyrillic cases below divide by
    // two.
    const int longest = StoredFile::longestName(m_dir.path());
    const QChar zhe(0x0416);
    struct Case
    {
        const char *what;
        QString name;
    };
    // With a longest name of 255, the second case is 250 letters and ".json", the third 125
    // letters of two bytes each and ".json", both exactly 255 bytes. The fourth has 124 letters
    // and "b.json", 254 bytes, which shifts where a cut falls among the two-byte letters.
    const Case cases[] = {
        {"a short name", "Bench.json"},
        {"Latin letters to the longest name", QString(longest - 5, 'a') + ".json"},
        {"Cyrillic letters to the longest name", QString((longest - 5) / 2, zhe) + ".json"},
        {"an odd byte left for Cyrillic letters", QString((longest - 6) / 2, zhe) + "b.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(c.name);
        writeAll(file, "old");
        const QString beside = StoredFile::writeBeside(file, ".rfconsole-saving-", "new");
        ASSERT_FALSE(beside.isEmpty());
        // Moves the original out of its name, so the old content has to be found under the
        // returned one.
        const QString away = StoredFile::moveAway(file, ".rfconsole-moved-");
        ASSERT_FALSE(away.isEmpty());
        // The callback is given each candidate name and tries to create it; an empty result means
        // that no copy was made.
        const std::string kept = storedRoad::makeAtFreeName(
            StoredFile::nameOf(file), ".damaged.999",
            [](const std::string &candidate) { return storedRoad::writeNewFile(candidate, "copy"); });
        ASSERT_FALSE(kept.empty());
        for (const QString &made : {beside, away, StoredFile::pathOf(kept)}) {
            const QString name = QFileInfo(made).fileName();
            // The limit applies to the encoded name, so its bytes are measured and not its QChars.
            EXPECT_LE(QFile::encodeName(name).size(), longest) << name.toStdString();
            // Half of a two-byte letter would decode to the replacement character.
            EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << "a character cut in half";
            EXPECT_TRUE(name.startsWith(c.name.left(8))) << name.toStdString();
            EXPECT_TRUE(name.contains(".json.")) << "the extension stays: " << name.toStdString();
            // 24 is the longest addition here: 18 characters of ".rfconsole-saving-" and six more.
            // "Bench.json" with its 10 bytes needs 34 at most, so it must be kept whole.
            if (QFile::encodeName(c.name).size() + 24 <= longest) {
                EXPECT_TRUE(name.startsWith(c.name)) << "a name that fits is not cut";
            }
        }
        EXPECT_EQ(readAll(beside), QByteArray("new"));
        EXPECT_EQ(readAll(away), QByteArray("old"));
        for (const QString &made : {beside, away, StoredFile::pathOf(kept)})
            QFile::remove(made);
    }
}

TEST_F(StoredFileTest, JsonLoaderTellsWhyAFileWasNotRead)
{
    writeAll(path("ok.json"), "{\"c\": {\"a\": 1}}");
    writeAll(path("array.json"), "[1, 2]");
    writeAll(path("cut.json"), "{\"c\": {\"a\":");
    // Well-formed JSON of more than 200 bytes, so its size is the one reason to refuse it under
    // the limit of 100.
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
        // Set before loading, as the limit has to be in place when the file is read.
        loader.setMaxBytes(100);
        QHash<QString, QVariant> hash;
        // The return value is true for Ok alone; status() then gives the reason, and the hash
        // stays empty on every failure listed.
        EXPECT_EQ(loader.loadCollection("c", hash), status == Status::Ok) << file.toStdString();
        EXPECT_EQ(loader.status(), status) << file.toStdString();
        EXPECT_EQ(hash.isEmpty(), status != Status::Ok) << file.toStdString();
    }
}

} // namespace
