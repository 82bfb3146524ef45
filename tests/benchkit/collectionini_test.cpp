/*
 * Saves named values to INI files and loads them back, checking that value and type survive, that
 * names and groups come out as expected, and that a failed save leaves the earlier file alone. A
 * full round trip runs saver, file, loader; other tests write the INI text by hand or inspect it
 * through QSettings, so that one side is checked alone. The hash given to the loader is both input
 * and output: its keys select what is read, and the type of each value it holds selects the
 * conversion. Relative file names are expected to land in the fixture's folder, so the working
 * directory has to be that folder.
 */
#include "collectionfrominiloader.h"
#include "collectiontoinisaver.h"

#include "collectiontestsupport.h"

#include <logger.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using Hash = QHash<QString, QVariant>;

class IniCollectionTest : public ScratchFolderTest
{
};

// One row of the round trip. In the rows that should come back, current has the type of saved but
// another value, so a loader that left the hash alone would fail the comparison.
struct ConversionCase
{
    // Must be unique in the table: rows sharing a key would merge in the hash, and the size check
    // in the test would fail.
    const char *key;
    QVariant saved;   // written to the file
    QVariant current; // held by the collection when loading
    // An invalid QVariant here means that the type is not carried through the file.
    QVariant expected;
};

// The values are picked to break a lossy conversion: 4000000000 is above the signed 32-bit maximum
// of 2147483647, 18000000000000000000 is above the signed 64-bit maximum, and "b,c" holds the
// comma that separates list items in an INI file. The byte array starts with a null byte, so its
// length of 5 has to be given explicitly.
std::vector<ConversionCase> conversionTable()
{
    const QJsonObject object{{"a", 1}, {"b", QJsonArray{1, "two", true}}, {"c", QJsonValue()}};
    const QJsonArray array{1.5, "x", QJsonObject{{"n", 2}}};
    const QVariantMap map{{"a", 1}, {"b", QStringLiteral("x")}};
    const QVariantHash vhash{{"p", 2.5}, {"q", QStringList{"s", "t"}}};
    // The 4 milliseconds would be lost in a text form that stops at whole seconds, and the
    // comparison would then fail.
    const QDateTime when(QDate(2024, 2, 29), QTime(1, 2, 3, 4), Qt::UTC);
    return {
        {"bool", true, false, true},
        {"int", -7, 0, -7},
        {"uint", 4000000000u, 0u, 4000000000u},
        {"longlong", qlonglong(-1234567890123LL), qlonglong(0), qlonglong(-1234567890123LL)},
        {"ulonglong", qulonglong(18000000000000000000ULL), qulonglong(0),
         qulonglong(18000000000000000000ULL)},
        {"double", 0.1, 0.0, 0.1},
        {"map", map, QVariantMap(), map},
        {"string", QStringLiteral("hello, world"), QString(), QStringLiteral("hello, world")},
        {"stringlist", QStringList{"a", "b,c"}, QStringList(), QStringList{"a", "b,c"}},
        {"bytearray", QByteArray("\0\1bin", 5), QByteArray(), QByteArray("\0\1bin", 5)},
        {"time", QTime(12, 34, 56, 789), QTime(), QTime(12, 34, 56, 789)},
        {"datetime", when, QDateTime(), when},
        {"hash", vhash, QVariantHash(), vhash},
        {"float", 1.25f, 0.0f, 1.25f},
        {"jsonvalue", QVariant::fromValue(QJsonValue(3.5)), QVariant::fromValue(QJsonValue()),
         QVariant::fromValue(QJsonValue(3.5))},
        {"jsonstring", QVariant::fromValue(QJsonValue("a,b")), QVariant::fromValue(QJsonValue()),
         QVariant::fromValue(QJsonValue("a,b"))},
        {"jsonobject", QVariant::fromValue(object), QVariant::fromValue(QJsonObject()),
         QVariant::fromValue(object)},
        {"jsonarray", QVariant::fromValue(array), QVariant::fromValue(QJsonArray()),
         QVariant::fromValue(array)},
        {"jsondocument", QVariant::fromValue(QJsonDocument(object)), QVariant::fromValue(QJsonDocument()),
         QVariant::fromValue(QJsonDocument(object))},
        // Types outside the table do not come back, whatever the file holds.
        {"list", QVariantList{1, 2}, QVariantList{1, 2}, QVariant()},
        {"date", QDate(2020, 1, 1), QDate(2020, 1, 1), QVariant()},
        {"char", QChar('z'), QChar('z'), QVariant()},
        {"invalid", QVariant(), QVariant(), QVariant()},
    };
}

} // namespace

TEST_F(IniCollectionTest, EveryValueTypeRoundTripsByTheConversionTable)
{
    Hash saved;
    Hash current;
    const auto table = conversionTable();
    for (const ConversionCase &c : table) {
        saved.insert(c.key, c.saved);
        current.insert(c.key, c.current);
    }
    CollectionToIniSaver saver(path("all.ini"));
    ASSERT_TRUE(saver.saveCollection("cfg", saved));

    CollectionFromIniLoader loader(path("all.ini"));
    ASSERT_TRUE(loader.loadCollection("cfg", current));
    // Values that cannot be carried stay in the hash as invalid entries instead of being removed.
    // The count is needed to see this, because value() returns an invalid QVariant for an absent
    // key too.
    ASSERT_EQ(current.size(), int(table.size()));
    for (const ConversionCase &c : table) {
        const QVariant loaded = current.value(c.key);
        // The type is compared on its own because QVariant equality converts between numeric
        // types: an int 1 equals a double 1.0.
        EXPECT_EQ(loaded.userType(), c.expected.userType()) << c.key;
        EXPECT_EQ(loaded, c.expected) << c.key << ": " << loaded.toString().toStdString();
    }
}

TEST_F(IniCollectionTest, StoredTextIsConvertedToTheCurrentType)
{
    // Plain text carries no type, so the current values decide: "7" read over the int 5 becomes
    // the int 7, and "2.5e3" read over a double becomes 2500.
    writeAll(path("typed.ini"), "[cfg]\ni=7\nj=abc\nd=2.5e3\nb=true\nextra=1\n");
    Hash hash{{"i", 5}, {"j", 5}, {"d", 0.0}, {"b", false}, {"absent", 11}, {"list", QVariantList{1}}};

    CollectionFromIniLoader loader(path("typed.ini"));
    ASSERT_TRUE(loader.loadCollection("cfg", hash));
    EXPECT_EQ(hash.value("i"), QVariant(7));
    // Text that is no number gives 0, not the earlier 5, and the key stays an int.
    EXPECT_EQ(hash.value("j"), QVariant(0));
    EXPECT_EQ(hash.value("j").userType(), QMetaType::Int);
    EXPECT_EQ(hash.value("d"), QVariant(2500.0));
    EXPECT_EQ(hash.value("b"), QVariant(true));
    EXPECT_EQ(hash.value("absent"), QVariant(11)); // missing from the file: current value
    EXPECT_FALSE(hash.value("list").isValid());    // not carried back even when absent
    EXPECT_FALSE(hash.contains("extra"));          // only keys the hash holds are read

    // A hash without keys asks for nothing, and the load still succeeds: true tells that the file
    // could be read, not that a value was found.
    Hash empty;
    EXPECT_TRUE(loader.loadCollection("cfg", empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(IniCollectionTest, GroupIsNamedAfterTheCollection)
{
    CollectionToIniSaver saver(path("g.ini"));
    ASSERT_TRUE(saver.saveCollection("A", {{"k", 3}}));
    {
        QSettings settings(path("g.ini"), QSettings::IniFormat);
        EXPECT_EQ(settings.childGroups(), QStringList{"A"});
        EXPECT_EQ(settings.value("A/k").toInt(), 3);
    }
    // The file holds only group A. Loading B is no failure: its keys count as missing, so k keeps
    // its current 1.
    Hash hash{{"k", 1}};
    CollectionFromIniLoader loader(path("g.ini"));
    ASSERT_TRUE(loader.loadCollection("B", hash));
    EXPECT_EQ(hash.value("k"), QVariant(1));
}

TEST_F(IniCollectionTest, FileNamesAreCompletedAndKeptAcrossSaves)
{
    // Without a file name the first collection saved provides it, here cfg.ini. The saver then
    // stays with that file, so saving "other" replaces the content of cfg.ini.
    CollectionToIniSaver defaultName;
    ASSERT_TRUE(defaultName.saveCollection("cfg", {{"a", 1}}));
    EXPECT_TRUE(QFile::exists(path("cfg.ini")));
    EXPECT_EQ(defaultName.savedFileInfo().fileName(), QStringLiteral("cfg.ini"));
    ASSERT_TRUE(defaultName.saveCollection("other", {{"a", 2}}));
    EXPECT_FALSE(QFile::exists(path("other.ini")));
    EXPECT_EQ(QSettings(path("cfg.ini"), QSettings::IniFormat).childGroups(), QStringList{"other"});

    // Only .ini counts as the extension; another one is kept and .ini is appended.
    CollectionToIniSaver withText("cfg.txt");
    ASSERT_TRUE(withText.saveCollection("cfg", {{"a", 1}}));
    EXPECT_TRUE(QFile::exists(path("cfg.txt.ini")));

    Hash hash{{"a", 0}};
    // cfg.ini exists by now, yet a loader with a null file name fails: unlike the saver, it does
    // not derive the name from the collection. Both failed loads leave the hash as it was.
    EXPECT_FALSE(CollectionFromIniLoader(QString()).loadCollection("cfg", hash));
    EXPECT_FALSE(CollectionFromIniLoader(path("missing.ini")).loadCollection("cfg", hash));
    EXPECT_EQ(hash.value("a"), QVariant(0));
}

TEST_F(IniCollectionTest, ReplacesTheWholeFile)
{
    // Both the foreign group and the stale key inside the saved group have to disappear, so a save
    // is no merge.
    writeAll(path("r.ini"), "[old]\nx=1\n[cfg]\nstale=1\n");
    CollectionToIniSaver saver(path("r.ini"));
    ASSERT_TRUE(saver.saveCollection("cfg", {{"a", 1}}));
    QSettings settings(path("r.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.allKeys(), QStringList{"cfg/a"});
}

TEST_F(IniCollectionTest, CallersSettingsReceiveTheValuesAndTheFileIsKept)
{
    writeAll(path("mine.ini"), "[keep]\nx=1\n");
    {
        // With the caller's QSettings the values are added to what it holds, and keep/x survives.
        // The block ends its life before the file is read again, since its destructor writes out
        // pending changes.
        QSettings settings(path("mine.ini"), QSettings::IniFormat);
        CollectionToIniSaver saver(path("mine.ini"), &settings);
        ASSERT_TRUE(saver.saveCollection("cfg", {{"a", 1}}));
        EXPECT_EQ(settings.value("cfg/a").toInt(), 1);
    }
    QSettings reread(path("mine.ini"), QSettings::IniFormat);
    EXPECT_EQ(reread.value("keep/x").toInt(), 1);
    EXPECT_EQ(reread.value("cfg/a").toInt(), 1);
}

TEST_F(IniCollectionTest, FailedWriteAnswersFalseAndKeepsTheOldFile)
{
    const QByteArray old = "[cfg]\nold=1\n";
    writeAll(path("full.ini"), old);
    Hash big{{"text", QString(4096, 'x')}};
    {
        // The 4096 characters of big cannot fit into 64 bytes. Without an active limit the save
        // would succeed, hence the ASSERT.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        CollectionToIniSaver saver(path("full.ini"));
        EXPECT_FALSE(saver.saveCollection("cfg", big));
    }
    EXPECT_EQ(readAll(path("full.ini")), old);

    // A folder that cannot exist: its parent is a regular file.
    writeAll(path("plain"), "x");
    CollectionToIniSaver nowhere(path("plain/cfg.ini"));
    EXPECT_FALSE(nowhere.saveCollection("cfg", big));
}

TEST_F(IniCollectionTest, ReadOnlyFolderAnswersFalseAndKeepsTheOldFile)
{
    ASSERT_TRUE(QDir().mkdir("ro"));
    const QByteArray old = "[cfg]\nold=1\n";
    writeAll(path("ro/cfg.ini"), old);
    const bool readOnly = makeReadOnlyFolder(path("ro"));
    if (readOnly) {
        CollectionToIniSaver saver(path("ro/cfg.ini"));
        EXPECT_FALSE(saver.saveCollection("cfg", {{"a", 1}}));
    }
    // Comes before GTEST_SKIP, which returns from the test: a folder left read-only could not be
    // emptied.
    makeWritableFolder(path("ro"));
    if (!readOnly)
        GTEST_SKIP() << "folder permissions do not stop this user from writing";
    EXPECT_EQ(readAll(path("ro/cfg.ini")), old);
}

TEST_F(IniCollectionTest, UnreadableValuesGetTheEmptyValueOfTheirTypeAndAreLogged)
{
    // An unquoted comma makes the store hand back a list, which converts to nothing.
    writeAll(path("bad.ini"), "[cfg]\ngain=2,5\nname=a,b\nflag=x,y\n");
    Hash hash{{"gain", 1.0}, {"name", QStringLiteral("old")}, {"flag", true}};
    QStringList warnings;
    // The lambda holds a reference to the local warnings, so the connection has to be cut before
    // this test returns.
    const auto connection = QObject::connect(&Logger::instance(), &Logger::logged,
                                             [&](const QString &message, LoggerMessageType type) {
                                                 if (type == LoggerMessageType::Warning)
                                                     warnings << message;
                                             });
    CollectionFromIniLoader loader(path("bad.ini"));
    ASSERT_TRUE(loader.loadCollection("cfg", hash));
    QObject::disconnect(connection);
    // "2,5" arrives as a list of two texts and gives 0.0, neither 2 nor the earlier 1.0.
    EXPECT_EQ(hash.value("gain"), QVariant(0.0));
    EXPECT_EQ(hash.value("gain").userType(), QMetaType::Double);
    EXPECT_EQ(hash.value("name"), QVariant(QString()));
    EXPECT_EQ(hash.value("flag"), QVariant(false));
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_TRUE(warnings.filter("\"gain\"").size() == 1) << warnings.join('\n').toStdString();

    // The key kept its type: a later good file restores it, and a re-save writes a number.
    writeAll(path("good.ini"), "[cfg]\ngain=2.5\n");
    CollectionFromIniLoader good(path("good.ini"));
    ASSERT_TRUE(good.loadCollection("cfg", hash));
    EXPECT_EQ(hash.value("gain"), QVariant(2.5));
    CollectionToIniSaver saver(path("resaved.ini"));
    ASSERT_TRUE(saver.saveCollection("cfg", hash));
    // QSettings writes an invalid QVariant as "@Invalid()". Its absence shows that the failed load
    // left typed empty values in the hash, also for name and flag, which good.ini does not
    // mention.
    EXPECT_FALSE(readAll(path("resaved.ini")).contains("@Invalid"));
}
