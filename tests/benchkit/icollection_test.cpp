#include "collectionfromjsonloader.h"
#include "collectiontoinisaver.h"
#include "collectiontojsonsaver.h"
#include "icollection.h"
#include "myexception.h"

#include "collectiontestsupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The name is assigned in the constructor's body because m_name is inherited, and an inherited
// member cannot stand in the initializer list.
class NamedCollection : public ICollection
{
public:
    explicit NamedCollection(const QString &name, QHash<QString, QVariant> hash = {})
        : ICollection(std::move(hash))
    {
        m_name = name;
    }
};

// Keeps the name and hash it is handed and reports success, so a test can compare them with what
// the collection holds.
class RecordingSaver : public ICollectionSaver
{
public:
    QFileInfo savedFileInfo() const override { return {}; }
    bool saveCollection(const QString &name, const QHash<QString, QVariant> &hash) override
    {
        m_name = name;
        m_hash = hash;
        return true;
    }
    QString m_name;
    QHash<QString, QVariant> m_hash;
};

// Overwrites one key and adds another in the hash it gets by reference; both must show up in the
// collection afterwards.
class ChangingLoader : public ICollectionLoader
{
public:
    bool loadCollection(const QString &, QHash<QString, QVariant> &hash) override
    {
        hash.insert(QStringLiteral("a"), 99);
        hash.insert(QStringLiteral("new"), QStringLiteral("x"));
        return true;
    }
};

} // namespace

TEST(ICollectionTest, SetValueReportsChangesOnlyWhenAskedAndChanged)
{
    NamedCollection collection(QStringLiteral("c"));
    QSignalSpy spy(&collection, &ICollection::collectionValueChanged);

    // setValue returns the value held before, which is invalid for a new key.
    EXPECT_FALSE(collection.setValue(QStringLiteral("k"), 5).isValid());
    ASSERT_EQ(spy.count(), 1);
    // takeFirst also empties the spy, so the zero counts below mean that no further signal came.
    EXPECT_EQ(spy.takeFirst().at(0).toString(), QStringLiteral("k"));

    EXPECT_EQ(collection.setValue(QStringLiteral("k"), 5), QVariant(5));
    EXPECT_EQ(spy.count(), 0);

    // The third argument set to false silences the signal, yet 6 is still stored.
    EXPECT_EQ(collection.setValue(QStringLiteral("k"), 6, false), QVariant(5));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(collection.getValue(QStringLiteral("k")), QVariant(6));

    // A new key holding an invalid value is no change.
    EXPECT_FALSE(collection.setValue(QStringLiteral("empty"), QVariant()).isValid());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(collection.getValue(QStringLiteral("missing"), 42), QVariant(42));
}

TEST(ICollectionTest, SaveAndLoadGoThroughTheGivenObjectsWithoutSignals)
{
    NamedCollection collection(QStringLiteral("cfg"), {{QStringLiteral("a"), 1}});
    QSignalSpy spy(&collection, &ICollection::collectionValueChanged);

    // A null saver or loader is answered with false.
    EXPECT_FALSE(collection.saveCollection(nullptr));
    EXPECT_FALSE(collection.loadCollection(nullptr));

    RecordingSaver saver;
    EXPECT_TRUE(collection.saveCollection(&saver));
    EXPECT_EQ(saver.m_name, QStringLiteral("cfg"));
    EXPECT_EQ(saver.m_hash.value(QStringLiteral("a")), QVariant(1));

    ChangingLoader loader;
    // Loading turns "a" from 1 into 99 without a signal, so a listener cannot learn of a load
    // through collectionValueChanged.
    EXPECT_TRUE(collection.loadCollection(&loader));
    EXPECT_EQ(collection.getValue(QStringLiteral("a")), QVariant(99));
    EXPECT_EQ(collection.getValue(QStringLiteral("new")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(spy.count(), 0);
}

TEST(ICollectionSaverTest, SetFileNameCompletesNamesCaseSensitively)
{
    struct Case
    {
        QString name, suffix, fileName, expected;
    };
    // An empty file name is built from name and suffix. A given one ignores the name and gets the
    // suffix unless it ends in exactly that: "x.json" stays, while "config.JSON" differs in case
    // and becomes "config.JSON.json".
    const Case cases[] = {
        {"PanelSettings", "ini", "", "PanelSettings.ini"},
        {"n", "json", "config.JSON", "config.JSON.json"},
        {"n", "json", "a.b", "a.b.json"},
        {"n", "json", "x.json", "x.json"},
        {"n", "ini", "cfg.txt", "cfg.txt.ini"},
        {"", "json", "", ".json"},
        // A given file name is the caller's choice of path; only the name is restricted.
        {"n", "json", "/tmp/dir/x", "/tmp/dir/x.json"},
    };
    for (const Case &c : cases) {
        // Copied because setFileName writes its result into this argument.
        QString fileName = c.fileName;
        EXPECT_TRUE(ICollectionSaver::setFileName(c.name, c.suffix, fileName)) << c.fileName.toStdString();
        EXPECT_EQ(fileName, c.expected);
    }
}

TEST(ICollectionSaverTest, NamesThatWouldLeaveTheFolderNeverBecomeFileNames)
{
    // Both kinds of slash are refused, as is a bare "..", and the output stays empty.
    for (const char *name : {"../escape", "a/b", "a\\b", "..", "/etc/passwd"}) {
        QString fileName;
        EXPECT_FALSE(ICollectionSaver::setFileName(name, QStringLiteral("json"), fileName)) << name;
        EXPECT_TRUE(fileName.isEmpty());
    }
    // A NUL would cut the name where the file system reads it: "keep\0x" would save as "keep".
    QString fileName;
    EXPECT_FALSE(ICollectionSaver::setFileName(QStringLiteral("keep") + QChar(0) + QStringLiteral("x"),
                                               QStringLiteral("json"), fileName));
    EXPECT_TRUE(ICollectionSaver::isSafeCollectionName(QStringLiteral("Scheme 1 (copy)")));
}

class UnsafeNameTest : public ScratchFolderTest
{
};

TEST_F(UnsafeNameTest, SaversAndLoaderRefuseUnsafeNamesWithoutTouchingFiles)
{
    // From inside "inner", "../outside" leads to the scratch folder itself, so a file that slipped
    // out would be found there.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("inner")));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("inner"))));
    const QHash<QString, QVariant> hash{{QStringLiteral("a"), 1}};

    CollectionToJsonSaver jsonSaver;
    EXPECT_FALSE(jsonSaver.saveCollection(QStringLiteral("../outside"), hash));
    CollectionToIniSaver iniSaver;
    EXPECT_FALSE(iniSaver.saveCollection(QStringLiteral("../outside"), hash));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("outside.json"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("outside.ini"))));

    // The file exists now, so the loader cannot fail merely for want of something to open.
    writeAll(path(QStringLiteral("outside.json")), R"({"x": 1})");
    QHash<QString, QVariant> loaded;
    CollectionFromJsonLoader loader;
    EXPECT_FALSE(loader.loadCollection(QStringLiteral("../outside"), loaded));
    EXPECT_TRUE(loaded.isEmpty());
}

TEST(MyExceptionTest, KeepsItsMessage)
{
    // The temporary lives until the end of the full expression, so the pointer from what() is
    // valid during the comparison.
    EXPECT_STREQ(MyException("bad thing").what(), "bad thing");
    EXPECT_STREQ(MyException(std::string()).what(), "");
    try {
        throw MyException(std::string("typed"));
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "typed");
    }
}
