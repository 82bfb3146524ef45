/*
 * Saves, renames, reloads and deletes configurations in a temporary folder and checks both the
 * files on disk and the state kept in memory. A configuration first needs a folder from
 * setConfigDir, or a path set after reading; saveConfig with an empty name then writes to that
 * path. The file holds one object under the configuration's name, containing its schemes, its
 * settings and the name lock. Most tests save a prepared configuration, read it back through
 * readBack and compare, while the failure tests check that the earlier file survives.
 */
#include "schemes/schemeconfiguration.h"

#include "base/savequeue.h"
#include "base/storedfileroad.h"
#include "filesystem_shim.h"

#include <collectionfromjsonloader.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "schemetestsupport.h"

namespace {

// A JSON document can hold only an array or an object at its top, so the value is wrapped in an
// array. This lets plain strings and numbers be compared as text too.
QByteArray compactText(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

// Key texts that embed run-dependent ids are compared without the numbers; members whose
// keys then coincide (two schemes) are told apart by their content.
QJsonValue normalised(const QJsonValue &value)
{
    // Recursion goes through objects only; an array is returned as it is, including any ids inside
    // it.
    if (!value.isObject())
        return value;
    // A key holding "schemeId: 12" and one holding "schemeId: -1" both become "schemeId: #".
    static const QRegularExpression ids(QStringLiteral("(instrId|m_id|schemeId): -?\\d+"));
    QList<QPair<QString, QJsonValue>> entries;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        QString key = it.key();
        key.replace(ids, QStringLiteral("\\1: #"));
        entries.append({key, normalised(it.value())});
    }
    // Keys that became equal are ordered by content. That content is already normalised, so the
    // order does not depend on the ids of this run.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : compactText(a.second) < compactText(b.second);
    });
    QJsonObject result;
    QHash<QString, int> seen;
    for (const auto &entry : entries) {
        // The counter starts at 0, so the first of two equal keys stays as it is and the second
        // gets " [1]". Without the suffix the second insert would overwrite the first and a
        // missing scheme could go unnoticed.
        const int n = seen[entry.first]++;
        result.insert(n == 0 ? entry.first : QStringLiteral("%1 [%2]").arg(entry.first).arg(n), entry.second);
    }
    return result;
}

// A file that cannot be opened or parsed gives an empty object, so callers that depend on the
// content check for that.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A file that cannot be opened gives empty bytes.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test its own folder, which QTemporaryDir removes with its contents when the fixture
// goes.
class SchemeConfigurationTest : public SchemeTest
{
protected:
    // A fatal failure here keeps the test body from running without a folder to write into.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.path() + "/" + name; }

    // A configuration read back from a file, as the loader makes it.
    std::unique_ptr<SchemeConfiguration> readBack(const QString &file)
    {
        // "Lab.json" gives the starting name "Lab"; a successful load replaces it with the name
        // stored inside the file.
        auto config = std::make_unique<SchemeConfiguration>(QFileInfo(file).completeBaseName());
        // Read on the road, as ConfigurationLoader does: a later save compares the file with it.
        CollectionFromJsonLoader loader;
        loader.setContent(StoredFileRoad::read(file, CollectionFromJsonLoader::defaultMaxBytes).bytes);
        // nullptr stands for a refused file, and the half-filled configuration is freed on return.
        if (!config->loadCollection(&loader))
            return nullptr;
        // The path set here keeps its ".json", whereas setConfigDir and setConfigName produce a
        // path without an extension.
        config->setConfigFilePath(file);
        config->setConfigFileInfo(QFileInfo(file));
        return config;
    }

    QTemporaryDir dir;
};

TEST_F(SchemeConfigurationTest, FileNestingMatchesTheGoldenFile)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig());
    // The folder must be set before saving, because the empty name passed to saveConfig leaves it
    // to the configuration's own path.
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    const QJsonObject written = readJson(path("Lab.json"));
    const QJsonObject golden =
        readJson(QStringLiteral(RFC_TEST_SOURCE_DIR "/panel/schemes/data/lab_two_schemes.json"));
    // readJson also answers empty for a missing golden file, so this tells a missing file apart
    // from a real difference.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(normalised(written), normalised(golden))
        << QJsonDocument(normalised(written).toObject()).toJson().toStdString();
}

TEST_F(SchemeConfigurationTest, RoundTripRestoresModulesPlacementAndSettings)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig());
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    // A successful save clears the change state.
    EXPECT_FALSE(config->isChanged());

    auto restored = readBack(path("Lab.json"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->configName(), "Lab");
    EXPECT_FALSE(restored->isNameNotAutoChangeable());
    EXPECT_EQ(restored->deviceSettings().value("activeChannel").toInt(), 1);
    EXPECT_EQ(restored->simulatorSettings().value("page_1").toHash().value("Fcenter_1").toDouble(), 1.5e9);
    const auto schemes = restored->instrumentSchemes();
    ASSERT_EQ(schemes.size(), 2);
    IPrimaryInstrument *first = schemes.at(0)->primaryInstrument();
    // Reading creates placeholders that carry the stored descriptions, not live digitizers.
    EXPECT_TRUE(first->isPlaceholder());
    EXPECT_EQ(first->description(), ModuleDescription(ModuleTypes::VSA3, "SIM::1::INSTR", 1, 1));
    IInstrument *converter = first->connectedChannel(0)->chanInstruments().value(0);
    EXPECT_EQ(converter->description(), ModuleDescription(ModuleTypes::VXD12, "SIM::2::INSTR", -1, 2));
    // The converter's placement names its primary by description, and this must match the restored
    // primary for the two to be joined again.
    EXPECT_EQ(converter->instrPlacementData().chans().value(0).primaryDescription, first->description());
    EXPECT_EQ(schemes.at(1)->primaryInstrument()->description().path, "SIM::3::INSTR");
}

TEST_F(SchemeConfigurationTest, RenameWritesTheNewFileAndRemovesTheOldOne)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig(nullptr, "Old"));
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    auto restored = readBack(path("Old.json"));
    ASSERT_NE(restored, nullptr);

    ASSERT_TRUE(restored->setConfigName("New", true));
    // Renaming only changes the path in memory. The new file appears, and the old one goes, with
    // the next save.
    EXPECT_EQ(restored->configFilePath(), path("New"));
    ASSERT_TRUE(restored->saveConfig(QString(), ConfigSaveType::JSON));
    EXPECT_TRUE(QFileInfo::exists(path("New.json")));
    EXPECT_FALSE(QFileInfo::exists(path("Old.json")));
    EXPECT_TRUE(readJson(path("New.json")).contains("New"));
}

// A configuration saved under a new name removes its old file only as it read it: one that
// another window saved in the moment between the comparison and the removal was removed.
TEST_F(SchemeConfigurationTest, RenameLeavesTheOldFileAnotherWindowSavesMeanwhile)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig(nullptr, "Old"));
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    auto restored = readBack(path("Old.json"));
    ASSERT_NE(restored, nullptr);
    // The added newline leaves the JSON meaning the same but changes the bytes, so only a
    // comparison of the exact content can notice the other save.
    const QByteArray theirs = readBytes(path("Old.json")) + "\n"; // saved again by the other window
    {
        // The inner scope closes the file, so its content is on disk before it is switched in.
        QFile file(path("their save"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(theirs);
    }

    ASSERT_TRUE(restored->setConfigName("New", true));
    // Has to be set up after the replacement file is written and stay alive during saveConfig,
    // since the replacement happens inside that call.
    const filesystemShim::Switched shim(filesystemShim::kinds().front(),
                                        QFile::encodeName(path("Old.json")).toStdString(),
                                        QFile::encodeName(path("their save")).toStdString());
    ASSERT_TRUE(shim.loaded()) << filesystemShim::missingText();
    ASSERT_TRUE(restored->saveConfig(QString(), ConfigSaveType::JSON));
    // Confirms that the replacement took place; otherwise the surviving old file would prove
    // nothing.
    EXPECT_FALSE(shim.racePending());
    EXPECT_TRUE(QFileInfo::exists(path("New.json")));
    EXPECT_EQ(readBytes(path("Old.json")), theirs);
}

TEST_F(SchemeConfigurationTest, FailedWriteKeepsTheOldFileByteForByte)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig(nullptr, "Old"));
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    const QByteArray before = readBytes(path("Old.json"));

    // A folder where the new file should go makes the write fail whoever runs the test.
    ASSERT_TRUE(QDir(dir.path()).mkdir("New.json"));
    // Only the name is checked here, so the rename succeeds and the obstacle is met when saving.
    ASSERT_TRUE(config->setConfigName("New", true));
    EXPECT_FALSE(config->saveConfig(QString(), ConfigSaveType::JSON));
    EXPECT_EQ(readBytes(path("Old.json")), before);
    // After a failed write the configuration stays changed and still refers to Old.json, so
    // nothing suggests that the new name was stored.
    EXPECT_TRUE(config->isChanged());
    EXPECT_EQ(config->configFileInfo().fileName(), "Old.json");
}

TEST_F(SchemeConfigurationTest, SavingIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig(nullptr, "Old"));
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    const QByteArray before = readBytes(path("Old.json"));
    // Without write permission on the folder no file can be created or replaced in it, while the
    // existing one stays readable.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(path("probe"));
    // Some users, such as root, are not held by these permissions. If the probe can be created, it
    // is removed and the permissions are restored before the skip leaves the test.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folder permissions do not bind this user";
    }
    // Gives the save settings that differ from the file, so a write that slipped through would
    // show in the byte comparison.
    config->setDeviceSettings({{"activeChannel", 2}});
    const bool saved = config->saveConfig(QString(), ConfigSaveType::JSON);
    // Restored before the checks, so the temporary folder can be removed whatever their result.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(path("Old.json")), before);
}

// A save still queued when its configuration goes (the operator deleted the one left behind)
// answers by its own outcome: a write that failed is told as failed, never as saved.
TEST_F(SchemeConfigurationTest, SaveThatFailsAfterItsConfigurationIsGoneAnswersFailed)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig(nullptr, "Old"));
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("New.json"));
    ASSERT_TRUE(config->setConfigName("New", true));

    // A save before it holds the worker until the configuration is gone.
    std::promise<void> release;
    // A shared future can be copied along with the lambda that captures it, which a plain future
    // cannot.
    std::shared_future<void> released = release.get_future().share();
    SaveQueue::run<bool>([released] { return released.wait(), true; }, [](const QString &) { return false; },
                         nullptr, std::function<void(bool)>());
    std::optional<bool> answer;
    // The callback writes to a local variable, so the queue has to be finished before this test
    // returns.
    config->saveThen(nullptr, [&answer](bool saved) { answer = saved; });
    // The order matters: the configuration goes while its save is still waiting, and only then is
    // the worker released.
    config.reset();
    release.set_value();
    SaveQueue::finishAll();

    // Tells a callback that never came apart from one that answered false.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST_F(SchemeConfigurationTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    SchemeConfiguration config("Bench");
    ASSERT_TRUE(config.setConfigDir(dir.path()));
    // The length 8 is given because the text contains a zero character; without it the name would
    // end after "nul" and be an ordinary one.
    const QString refused[] = {
        "../outside", "sub/inner", "..", ".hidden", QString::fromLatin1("nul\0name", 8), "back\\slash", ""};
    for (const QString &name : refused) {
        SCOPED_TRACE(name.toStdString());
        // Cleared for every name, so that a message from the previous one cannot satisfy the
        // check.
        log.clear();
        EXPECT_FALSE(config.setConfigName(name, true));
        EXPECT_TRUE(log.has(LoggerMessageType::Critical, "refused"));
        EXPECT_EQ(config.configName(), "Bench");
        // A refused name changes neither the name nor the path, and the name lock checked after
        // the loop stays off as well.
        EXPECT_EQ(config.configFilePath(), path("Bench"));
    }
    EXPECT_FALSE(config.isNameNotAutoChangeable());
    // Dots within a name are allowed, even two in a row; ".." alone and a leading dot are not.
    EXPECT_TRUE(config.setConfigName("Bench.v2..final", false));

    // The constructor accepts the name, so setConfigDir is where it is refused, leaving the path
    // empty.
    SchemeConfiguration unsafe("../escape");
    EXPECT_FALSE(unsafe.setConfigDir(dir.path()));
    EXPECT_TRUE(unsafe.configFilePath().isEmpty());
}

TEST_F(SchemeConfigurationTest, DefaultNameCarriesTheTimeAndTheFileGetsJsonAppended)
{
    SchemeConfiguration config;
    EXPECT_TRUE(QRegularExpression("^SchemeConfig_\\d\\d\\.\\d\\d\\.\\d{4}_\\d\\d\\.\\d\\d\\.\\d\\d$")
                    .match(config.configName())
                    .hasMatch())
        << config.configName().toStdString();
    ASSERT_TRUE(config.setConfigDir(dir.path()));
    EXPECT_EQ(config.configFilePath(), path(config.configName()));
    // A scheme with a real instrument is needed, since a configuration without saveable schemes
    // writes no file.
    config.appendNewInstrumentScheme(makeDigitizerScheme("SIM::1::INSTR"));
    ASSERT_TRUE(config.saveConfig(QString(), ConfigSaveType::JSON));
    // The default name contains dots itself, so the extension must be added to the end and not
    // replace what follows the last dot.
    EXPECT_EQ(config.configFileInfo().absoluteFilePath(), path(config.configName() + ".json"));
}

TEST_F(SchemeConfigurationTest, WithoutSaveableSchemesNothingIsWrittenAndTheOldFileGoes)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig(nullptr, "Gone"));
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    ASSERT_TRUE(QFileInfo::exists(path("Gone.json")));
    for (IInstrumentScheme *scheme : config->instrumentSchemes())
        config->removeInstrumentScheme(scheme);
    // A freshly created scheme has no instrument worth saving, so the list is not empty and still
    // nothing can be written.
    config->appendNewInstrumentScheme(
        InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme));
    // Having nothing to write counts as success and removes the earlier file, so it does not come
    // back at the next start.
    EXPECT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    EXPECT_FALSE(QFileInfo::exists(path("Gone.json")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // Deleting answers true even when the file is already gone.
    EXPECT_TRUE(config->deleteConfigFile());
}

TEST_F(SchemeConfigurationTest, SettingsAreWrittenOnlyWhenNotEmptyAndTheLockAlways)
{
    SchemeConfiguration config("Demo");
    ASSERT_TRUE(config.setConfigDir(dir.path()));
    config.appendNewInstrumentScheme(makeDigitizerScheme("SIM::1::INSTR"));
    config.setSimulatorSettings({{"activeChannel", 1}});
    ASSERT_TRUE(config.saveConfig(QString(), ConfigSaveType::JSON));
    // The configuration's content sits one level down, under its name.
    const QJsonObject content = readJson(path("Demo.json")).value("Demo").toObject();
    EXPECT_TRUE(content.contains("simulatorSettings"));
    EXPECT_FALSE(content.contains("deviceSettings"));
    EXPECT_EQ(content.value("isConfigNameNotAutoChangeable"), QJsonValue(false));
}

TEST_F(SchemeConfigurationTest, ReadingAFileWithoutLockOrWithSeveralMembers)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig(nullptr, "Lab"));
    const QJsonObject content = QJsonObject::fromVariantHash([&] {
        auto hash = config->serialize();
        return hash;
    }());
    QFile file(path("Bench.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Both members hold the same valid content, so Zeta is skipped for its place and not for its
    // content. JSON objects keep their keys sorted, which puts Lab first.
    file.write(QJsonDocument(QJsonObject{{"Lab", content}, {"Zeta", content}}).toJson());
    file.close();

    auto restored = readBack(path("Bench.json"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->configName(), "Lab");
    // A stored configuration without the lock member is read as locked.
    EXPECT_TRUE(restored->isNameNotAutoChangeable());
    EXPECT_EQ(restored->instrumentSchemes().size(), 2);
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Zeta skipped"));
    EXPECT_EQ(restored->configFilePath(), path("Bench.json"));
    // The path already ends in ".json", so the save goes back to Bench.json: no second extension
    // is added and no Lab.json appears, although the configuration is called Lab.
    ASSERT_TRUE(restored->saveConfig(QString(), ConfigSaveType::JSON));
    EXPECT_TRUE(readJson(path("Bench.json")).contains("Lab"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Bench.json"});
}

TEST_F(SchemeConfigurationTest, UnreadableFilesAreRefused)
{
    // Most of these parse as JSON and must be refused for what they contain: no configuration, an
    // empty one, a name that leads out of the folder, or a channel count far too large to create.
    const struct
    {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"not json", "{ nope"},
        {"empty object", "{}"},
        {"empty configuration", "{\"Lab\": {}}"},
        {"unsafe name", "{\"../Lab\": {\"isConfigNameNotAutoChangeable\": true}}"},
        {"bad channel count",
         "{\"Lab\": {\"s\": {\"p\": {\"ChannelsData\": {\"NumberOfChans\": 2000000000}}}}}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(path("Bad.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closed first, so that readBack sees the complete content.
        file.close();
        EXPECT_EQ(readBack(path("Bad.json")), nullptr);
    }
}

TEST_F(SchemeConfigurationTest, SchemeListBookkeeping)
{
    SchemeConfiguration config("List");
    IInstrumentScheme *a = makeDigitizerScheme("SIM::1::INSTR", "SIM::2::INSTR");
    IInstrumentScheme *b = makeDigitizerScheme("SIM::3::INSTR");
    EXPECT_TRUE(config.appendNewInstrumentScheme(a));
    // A scheme can be in the list once; adding it again is refused and logged.
    EXPECT_FALSE(config.appendNewInstrumentScheme(a));
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "it's already in configuration!"));
    // b has not been added yet, so there is nothing to remove.
    EXPECT_FALSE(config.removeInstrumentScheme(b));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "can't remove"));
    EXPECT_FALSE(config.removeInstrumentScheme(nullptr));
    EXPECT_TRUE(config.appendNewInstrumentScheme(b));

    // An attenuator standing on both schemes is initialised once.
    IInstrument *att = makeModule(ModuleTypes::ATT, "SIM::9::INSTR");
    ASSERT_TRUE(a->primaryInstrument()->connectedChannel(1)->connectInstrumentToChan(0, att));
    ASSERT_TRUE(b->primaryInstrument()->connectedChannel(1)->connectInstrumentToChan(1, att));
    const IInstrument *converter = a->primaryInstrument()->connectedChannel(0)->chanInstruments().value(0);
    // Each primary comes first, followed by the modules on its channels in channel order, scheme
    // by scheme. The attenuator is met first on channel 1 of a and left out when b reaches it,
    // which gives four entries and not five.
    EXPECT_EQ(config.getInitializationList(),
              (QList<IInstrument *>{a->primaryInstrument(), const_cast<IInstrument *>(converter), att,
                                    b->primaryInstrument()}));
}

TEST_F(SchemeConfigurationTest, ChangeStateBelongsToTheSchemes)
{
    SchemeConfiguration empty("Empty");
    ASSERT_TRUE(empty.setConfigDir(dir.path()));
    // A configuration without schemes has nothing to carry the change state, so new settings alone
    // do not mark it as changed.
    empty.setDeviceSettings({{"x", 1}});
    EXPECT_FALSE(empty.isChanged());

    std::unique_ptr<SchemeConfiguration> config(makeLabConfig());
    EXPECT_TRUE(config->isChanged());
    config->setChanged(false);
    EXPECT_FALSE(config->isChanged());
    // With schemes present, the same call marks the configuration as changed.
    config->setDeviceSettings({{"activeChannel", 2}});
    EXPECT_TRUE(config->isChanged());
    // With no file to read, loadConfig answers true and leaves the pending change alone.
    EXPECT_TRUE(config->loadConfig()); // never saved: nothing to return to
    EXPECT_TRUE(config->isChanged());
}

TEST_F(SchemeConfigurationTest, ReadConfigurationReportsAChangeUntilReloadedAndReusesItsSchemes)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig());
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    auto restored = readBack(path("Lab.json"));
    ASSERT_NE(restored, nullptr);
    // Reading by itself leaves the configuration changed; loadConfig is what clears it.
    EXPECT_TRUE(restored->isChanged());

    const auto schemes = restored->instrumentSchemes();
    // Taken before the reload, so that schemes created anew instead of reused would raise the
    // number.
    const int registered = InstrumentFactory::getInstrSchemes().size();
    ASSERT_TRUE(restored->loadConfig());
    EXPECT_FALSE(restored->isChanged());
    EXPECT_EQ(InstrumentFactory::getInstrSchemes().size(), registered);
    const auto reloaded = restored->instrumentSchemes();
    // Compared as sets, since the reload has to keep the same scheme objects but not necessarily
    // their order.
    EXPECT_EQ(QSet<IInstrumentScheme *>(reloaded.begin(), reloaded.end()),
              QSet<IInstrumentScheme *>(schemes.begin(), schemes.end()));
}

TEST_F(SchemeConfigurationTest, IniFilesAreNotWritten)
{
    std::unique_ptr<SchemeConfiguration> config(makeLabConfig());
    ASSERT_TRUE(config->setConfigDir(dir.path()));
    EXPECT_FALSE(config->saveConfig(QString(), ConfigSaveType::INI));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "only JSON config files are supported"));
    // The refusal comes before anything is written, so not even an empty file is left.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
