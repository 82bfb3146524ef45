/*
 * Checks the JSON form of collections: what the saver writes for each kind of value, what the
 * loader makes of it, how files are named, and how a byte bound decides between indented and
 * compact text. The saver puts the values into an object under the collection's name. The loader
 * adds the top-level members of the file to the hash, so a saved collection comes back one level
 * deeper, under its name. Unlike the INI loader it takes the types from the file, and numbers come
 * back as doubles. Saves that fail have to leave the earlier file unchanged.
 */
#include "collectionfromjsonloader.h"
#include "collectiontojsonsaver.h"
#include "icollection.h"

#include "collectiontestsupport.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

namespace {

using Hash = QHash<QString, QVariant>;

class JsonCollectionTest : public ScratchFolderTest
{
protected:
    // Reads the file with Qt's own parser instead of the loader, so a mistake in the loader cannot
    // hide one in the saver. Text that does not parse gives an empty object.
    QJsonObject readObject(const QString &fileName)
    {
        return QJsonDocument::fromJson(readAll(fileName)).object();
    }
};

// One value followed through both directions. The two results are kept apart because types change
// on the way: the int 1 is written as 1 and read back as the double 1.0, and the uint 7 is written
// as {} and read back as an empty hash.
struct WriterCase
{
    const char *key;
    QVariant value;
    QJsonValue written;
    QVariant readBack;
};

// A variant list is wrapped in an object under its own key, so key "list" with [1,2] becomes
// {"list": {"list": [1,2]}}, while a QJsonArray is written as a bare array. Arrays are read back
// as QJsonArray, not as variant lists. The longlong 1 << 40 is too large for 32 bits but still
// exact as a double, which holds integers exactly up to 2^53.
std::vector<WriterCase> writerTable()
{
    const QJsonObject empty;
    const QJsonObject object{{"a", 1}, {"b", QJsonArray{1, 2}}};
    return {
        {"bool", true, true, true},
        {"int", 1, 1, 1.0},
        {"longlong", qlonglong(1) << 40, double(qlonglong(1) << 40), double(qlonglong(1) << 40)},
        {"double", 2.5, 2.5, 2.5},
        {"map", QVariantMap{{"x", 1}, {"y", "s"}}, QJsonObject{{"x", 1}, {"y", "s"}},
         Hash{{"x", 1.0}, {"y", QStringLiteral("s")}}},
        {"list", QVariantList{1, 2}, QJsonObject{{"list", QJsonArray{1, 2}}},
         Hash{{"list", QVariant::fromValue(QJsonArray{1, 2})}}},
        {"string", QStringLiteral("x"), "x", QStringLiteral("x")},
        {"hash", Hash{{"n", Hash{{"deep", true}}}}, QJsonObject{{"n", QJsonObject{{"deep", true}}}},
         Hash{{"n", Hash{{"deep", true}}}}},
        {"jsonvalue", QVariant::fromValue(QJsonValue("v")), "v", QStringLiteral("v")},
        {"jsonobject", QVariant::fromValue(object), object,
         Hash{{"a", 1.0}, {"b", QVariant::fromValue(QJsonArray{1, 2})}}},
        {"jsonarray", QVariant::fromValue(QJsonArray{1, "a"}), QJsonArray{1, "a"},
         QVariant::fromValue(QJsonArray{1, "a"})},
        // Everything else is written as an empty object.
        {"uint", 7u, empty, Hash()},
        {"ulonglong", qulonglong(7), empty, Hash()},
        {"float", 1.5f, empty, Hash()},
        {"stringlist", QStringList{"a"}, empty, Hash()},
        {"bytearray", QByteArray("b"), empty, Hash()},
        {"jsondocument", QVariant::fromValue(QJsonDocument(object)), empty, Hash()},
        {"invalid", QVariant(), empty, Hash()},
    };
}

} // namespace

TEST_F(JsonCollectionTest, WriterAndReaderTables)
{
    const auto table = writerTable();
    Hash hash;
    for (const WriterCase &c : table)
        hash.insert(c.key, c.value);

    CollectionToJsonSaver saver(path("all.json"));
    ASSERT_TRUE(saver.saveCollection("N", hash));
    const QJsonObject top = readObject(path("all.json"));
    ASSERT_EQ(top.keys(), QStringList{"N"});
    const QJsonObject values = top.value("N").toObject();
    // Values of unsupported types still leave a member, so the count has to match the whole table.
    EXPECT_EQ(values.size(), int(table.size()));
    for (const WriterCase &c : table)
        EXPECT_EQ(values.value(c.key), c.written) << c.key;

    // Loading merges: the key already held stays and the file's single top-level member N joins
    // it, which makes two keys. The name passed to the load selects nothing inside the file.
    Hash loaded{{"untouched", 3}};
    CollectionFromJsonLoader loader(path("all.json"));
    ASSERT_TRUE(loader.loadCollection("ignored", loaded));
    EXPECT_EQ(loaded.keys().size(), 2);
    EXPECT_EQ(loaded.value("untouched"), QVariant(3));
    const Hash inner = loaded.value("N").toHash();
    for (const WriterCase &c : table) {
        EXPECT_EQ(inner.value(c.key), c.readBack) << c.key;
        // Needed beside the value check, because QVariant treats an int 1 and a double 1.0 as
        // equal.
        EXPECT_EQ(inner.value(c.key).userType(), c.readBack.userType()) << c.key;
    }
}

namespace {

// The JSON form as Qt builds it member by member: what toJson gave before it wrote text.
QJsonObject memberByMember(const QString &name, const Hash &hash)
{
    QJsonObject values;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        const QVariant &value = it.value();
        // The type decides only for the collection's direct members. Whatever lies deeper goes
        // through Qt's own conversion, so a uint is written as {} at the top but as a number
        // inside a nested hash.
        switch (value.userType()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QString:
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
        case QMetaType::QJsonValue:
        case QMetaType::QJsonObject:
        case QMetaType::QJsonArray:
            values.insert(it.key(), QJsonValue::fromVariant(value));
            break;
        case QMetaType::QVariantList:
            // The key appears twice on purpose: the list sits in an object under the same key it
            // has in the collection.
            values.insert(it.key(), QJsonObject{{it.key(), QJsonArray::fromVariantList(value.toList())}});
            break;
        default:
            values.insert(it.key(), QJsonObject());
        }
    }
    return QJsonObject{{name, values}};
}

} // namespace

// The JSON form is the one Qt builds member by member, for nested values of every kind a
// stored file holds and texts of every kind of character.
TEST_F(JsonCollectionTest, JsonFormIsTheOneBuiltMemberByMember)
{
    const QString texts[] = {QStringLiteral("plain"),
                             QStringLiteral("quote \" and \\ back"),
                             QStringLiteral("tab\tnew\nline\x01"),
                             QString::fromUtf8("Кириллица ✓ 😀"),
                             QString(),
                             QStringLiteral("/path/with/slashes")};
    // Covers zero with either sign, numbers that need an exponent or many digits, and integers at
    // and beyond 2^53, from where a double can no longer hold every integer.
    const double numbers[] = {0.0,
                              -0.0,
                              1.0,
                              -3.0,
                              0.1,
                              1e-11,
                              2.2360679774997896e-05,
                              5.8e7,
                              1e300,
                              double(qlonglong(1) << 53),
                              double(qlonglong(1) << 60),
                              -80.123456789012};
    Hash nested;
    // The texts serve as keys as well, so escaping is checked on both sides of the colon. The
    // index keeps the keys distinct and gives the empty text the key "4".
    for (int i = 0; i < int(sizeof(texts) / sizeof(texts[0])); ++i)
        nested.insert(texts[i] + QString::number(i), texts[i]);
    for (int i = 0; i < int(sizeof(numbers) / sizeof(numbers[0])); ++i)
        nested.insert(QStringLiteral("number_%1").arg(i), numbers[i]);
    nested.insert("int", 42);
    nested.insert("longlong", qlonglong(1) << 62);
    nested.insert("uint", 7u);
    nested.insert("bool", false);
    nested.insert("null", QVariant());
    nested.insert("date", QDate(2020, 1, 2)); // written as its text
    nested.insert("list", QVariantList{1, "a", Hash{{"in", 2.5}}, QVariantList{true}});
    nested.insert("strings", QStringList{"x", "y"});
    nested.insert("map", QVariantMap{{"m", Hash{{"deep", QVariantList{}}}}});
    nested.insert("jsonarray", QVariant::fromValue(QJsonArray{1, "a"}));
    nested.insert("empty", Hash());
    // Starting from a copy of nested puts every kind of value at the top and, through the next
    // line, one level down as well, where the rules for uint, lists, dates and string lists
    // differ.
    Hash collection = nested;
    collection.insert("nested", nested);
    // Replaces the longer list copied from nested, which stays in use one level down.
    collection.insert("list", QVariantList{1, 2});
    collection.insert("bytearray", QByteArray("b"));
    collection.insert(QString::fromUtf8("имя \"в\" кавычках"), Hash{{"x", 1}});

    const QJsonObject built = CollectionToJsonSaver::toJson("cfg", collection);
    const QJsonObject expected = memberByMember("cfg", collection);
    // The text is compared as well as the objects, because values that compare equal, such as 0.0
    // and -0.0, may still be written differently.
    EXPECT_EQ(QJsonDocument(built).toJson(QJsonDocument::Indented),
              QJsonDocument(expected).toJson(QJsonDocument::Indented));
    EXPECT_EQ(built, expected);
}

TEST_F(JsonCollectionTest, CollectionRoundTripKeepsTheNestedForm)
{
    // A local subclass is used so that its constructor can set m_name. That name becomes both the
    // top-level key and, as the saver has no file name, the file name N.json.
    class Config : public ICollection
    {
    public:
        Config() { m_name = QStringLiteral("N"); }
    } config;
    config.setValue("a", 1);
    config.setValue("b", QStringLiteral("x"));

    CollectionToJsonSaver saver;
    ASSERT_TRUE(config.saveCollection(&saver));
    EXPECT_EQ(saver.savedFileInfo().fileName(), QStringLiteral("N.json"));
    EXPECT_TRUE(readAll(path("N.json")).contains("\n    \"N\": {")); // indented

    Hash loaded;
    // Without a file name the loader builds N.json from the collection's name, as the saver did,
    // so the two meet at the same file.
    ASSERT_TRUE(CollectionFromJsonLoader().loadCollection("N", loaded));
    const Hash expected{{"N", Hash{{"a", 1.0}, {"b", QStringLiteral("x")}}}};
    EXPECT_EQ(loaded, expected);
}

TEST_F(JsonCollectionTest, NullMembersReadAsNullVariants)
{
    // A null at the top and one inside a nested object: neither makes the load fail.
    writeAll(path("n.json"), R"({"a": null, "b": {"c": null}})");
    Hash loaded;
    ASSERT_TRUE(CollectionFromJsonLoader(path("n.json")).loadCollection("x", loaded));
    EXPECT_TRUE(loaded.value("a").isNull());
    EXPECT_TRUE(loaded.value("b").toHash().value("c").isNull());
}

TEST_F(JsonCollectionTest, LoaderRefusesWhatIsNotAnObject)
{
    Hash hash{{"k", 1}};
    // Valid JSON with an array at the top, an empty file and broken text: each is refused, and the
    // hash keeps exactly what it held before the call.
    for (const QByteArray &content : {QByteArray("[1, 2]"), QByteArray(), QByteArray("{broken")}) {
        writeAll(path("bad.json"), content);
        EXPECT_FALSE(CollectionFromJsonLoader(path("bad.json")).loadCollection("x", hash))
            << content.toStdString();
        EXPECT_EQ(hash, Hash({{"k", 1}}));
    }
    EXPECT_FALSE(CollectionFromJsonLoader(path("missing.json")).loadCollection("x", hash));
}

TEST_F(JsonCollectionTest, FileNameRules)
{
    // The two files differ only in the suffix and hold different keys, so the key found tells
    // which one was read. A given name is used as it stands and opens cfg; a name taken from the
    // collection gets .json appended.
    writeAll(path("cfg"), R"({"plain": true})");
    writeAll(path("cfg.json"), R"({"suffixed": true})");
    Hash hash;
    ASSERT_TRUE(CollectionFromJsonLoader("cfg").loadCollection("zzz", hash));
    EXPECT_TRUE(hash.contains("plain"));
    // Cleared because loading merges: "plain" from the first file would otherwise remain.
    hash.clear();
    ASSERT_TRUE(CollectionFromJsonLoader().loadCollection("cfg", hash));
    EXPECT_TRUE(hash.contains("suffixed"));

    // The saver, unlike the loader, completes a given name with .json. It keeps that file for
    // later saves, and the second save replaces the first collection instead of joining it.
    CollectionToJsonSaver saver("first");
    ASSERT_TRUE(saver.saveCollection("one", {{"a", 1}}));
    ASSERT_TRUE(saver.saveCollection("two", {{"a", 2}}));
    EXPECT_EQ(readObject(path("first.json")).keys(), QStringList{"two"});
    EXPECT_FALSE(QFile::exists(path("two.json")));
}

TEST_F(JsonCollectionTest, CallersFileIsWrittenAsPrepared)
{
    QFile file(path("mine.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The saver writes into the file as the caller opened it and reports that file's name. Closing
    // it afterwards flushes QFile's buffer, which has to happen before the file is read by name.
    CollectionToJsonSaver saver(QString(), &file);
    ASSERT_TRUE(saver.saveCollection("cfg", {{"a", 1}}));
    file.close();
    EXPECT_EQ(readObject(path("mine.json")).value("cfg").toObject().value("a"), QJsonValue(1));
    EXPECT_EQ(saver.savedFileInfo().fileName(), QStringLiteral("mine.json"));

    // The saver does not open the caller's file itself: one that is not open makes the save fail.
    QFile closed(path("closed.json"));
    CollectionToJsonSaver refused(QString(), &closed);
    EXPECT_FALSE(refused.saveCollection("cfg", {{"a", 1}}));
}

TEST_F(JsonCollectionTest, FailedWriteAnswersFalseAndKeepsTheOldFile)
{
    const QByteArray old = R"({"cfg": {"old": 1}})";
    writeAll(path("full.json"), old);
    const Hash big{{"text", QString(4096, 'x')}};
    {
        // The text alone is 4096 characters, so the save cannot stay within 64 bytes.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        CollectionToJsonSaver saver(path("full.json"));
        EXPECT_FALSE(saver.saveCollection("cfg", big));
        // After a failed save the saver names no file, so a caller cannot take the old file for
        // one just written.
        EXPECT_TRUE(saver.savedFileInfo().filePath().isEmpty());
    }
    EXPECT_EQ(readAll(path("full.json")), old);

    writeAll(path("plain"), "x");
    // The parent of this path is a regular file, so no folder can be made there.
    CollectionToJsonSaver nowhere(path("plain/cfg.json"));
    EXPECT_FALSE(nowhere.saveCollection("cfg", big));
}

TEST_F(JsonCollectionTest, ReadOnlyFolderAnswersFalseAndKeepsTheOldFile)
{
    // Made relative to the working directory but used through path() afterwards, so both have to
    // mean the same folder.
    ASSERT_TRUE(QDir().mkdir("ro"));
    const QByteArray old = R"({"cfg": {"old": 1}})";
    writeAll(path("ro/cfg.json"), old);
    const bool readOnly = makeReadOnlyFolder(path("ro"));
    if (readOnly) {
        CollectionToJsonSaver saver(path("ro/cfg.json"));
        EXPECT_FALSE(saver.saveCollection("cfg", {{"a", 1}}));
    }
    // The rights come back before the skip leaves the test, and the check inside the block is an
    // EXPECT, which does not return early as an ASSERT would.
    makeWritableFolder(path("ro"));
    if (!readOnly)
        GTEST_SKIP() << "folder permissions do not stop this user from writing";
    EXPECT_EQ(readAll(path("ro/cfg.json")), old);
}

// A deeply nested collection read within the reader's bound was written back indented at
// several times its size, beyond the bound: the next start refused the file. What the
// writer produces always reads back: indented when it fits, compact when only that fits,
// and a collection too large even compact is refused with the old file kept.
TEST_F(JsonCollectionTest, WrittenFilesAlwaysFitTheReadersBound)
{
    // Each turn wraps the previous hash one level deeper, so the last of the 12 turns is the
    // outermost level and carries n = 11, the value checked after loading.
    Hash nested{{"leaf", 1}};
    for (int depth = 0; depth < 12; ++depth)
        nested = Hash{{"level", nested}, {"n", depth}};
    const Hash collection{{"a", nested}, {"b", nested}};
    const qint64 compact =
        QJsonDocument(CollectionToJsonSaver::toJson("cfg", collection)).toJson(QJsonDocument::Compact).size();
    const qint64 indented = QJsonDocument(CollectionToJsonSaver::toJson("cfg", collection))
                                .toJson(QJsonDocument::Indented)
                                .size();
    // Indentation adds four spaces per level to each line, so deep nesting makes the indented text
    // far longer. The gap leaves room for bounds that only the compact form meets.
    ASSERT_GT(indented, 2 * compact);

    // The first bound fits the indented form exactly, the second fits the compact form exactly,
    // and the third is one byte short of the indented form, so the compact one has to be chosen.
    for (const qint64 bound : {indented, compact, indented - 1}) {
        SCOPED_TRACE(bound);
        // Removes the file of the previous round, so that only a file written under this bound can
        // pass the checks.
        QFile::remove(path("cfg.json"));
        CollectionToJsonSaver saver(path("cfg.json"));
        saver.setMaxBytes(bound);
        ASSERT_TRUE(saver.saveCollection("cfg", collection));
        EXPECT_LE(QFileInfo(path("cfg.json")).size(), bound);
        CollectionFromJsonLoader loader(path("cfg.json"));
        // The loader gets the same bound as the saver: a file of exactly that many bytes has to be
        // accepted.
        loader.setMaxBytes(bound);
        Hash read;
        ASSERT_TRUE(loader.loadCollection("cfg", read));
        EXPECT_EQ(read.value("cfg").toHash().value("a").toHash().value("n").toInt(), 11);
    }

    const QByteArray old = R"({"cfg": {"old": 1}})";
    writeAll(path("cfg.json"), old);
    CollectionToJsonSaver tooLarge(path("cfg.json"));
    // One byte less than the shortest form, so neither form fits and the save has to refuse before
    // touching the old file.
    tooLarge.setMaxBytes(compact - 1);
    EXPECT_FALSE(tooLarge.saveCollection("cfg", collection));
    EXPECT_EQ(readAll(path("cfg.json")), old);
}

// Whether the indented form can fit is judged from the compact one before it is written
// out; at every bound the document is still the indented one where that fits, else the
// compact one, else none. Names and texts hold quotes, colons and backslashes, which the
// judgement must not count as members.
TEST_F(JsonCollectionTest, IndentedWhereverItFitsAtEveryBound)
{
    // The key a:b has a colon inside, and others hold a quote followed by a colon, which looks
    // like the end of a member's name. The key of a single backslash is written as two, so the
    // quote after them does close the text although a backslash precedes it.
    const Hash inner{{"a:b", "x\\\":y"}, {"\\", QVariantList{1, "\":"}}, {"empty", Hash()}};
    const Hash collection{{"k\":", inner}, {"n", 2}, {"deep", Hash{{"in", inner}}}};
    const QJsonDocument document(CollectionToJsonSaver::toJson("cfg", collection));
    const QByteArray compact = document.toJson(QJsonDocument::Compact);
    const QByteArray indented = document.toJson(QJsonDocument::Indented);
    // Starts one byte below the compact size, where nothing fits, passes through each bound that
    // only the compact form meets, and ends one byte above the indented size, so both switching
    // points are hit exactly.
    for (qint64 bound = compact.size() - 1; bound <= indented.size() + 1; ++bound) {
        SCOPED_TRACE(bound);
        CollectionToJsonSaver saver;
        saver.setMaxBytes(bound);
        const QByteArray expected = indented.size() <= bound  ? indented
                                    : compact.size() <= bound ? compact
                                                              : QByteArray();
        // documentFor returns the bytes without writing a file; an empty array means that neither
        // form fits.
        EXPECT_EQ(saver.documentFor("cfg", collection), expected);
    }
}
