#include "schemes/configurationloader.h"
#include "schemes/schemeconfiguration.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "schemetestsupport.h"

#include <sys/stat.h>

#include <functional>

namespace {

class ConfigurationLoaderTest : public SchemeTest
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.path() + "/" + name; }

    // A saved configuration named name in file fileName (".json" appended by the saver).
    void writeConfig(const QString &name, const QString &fileName = QString())
    {
        SchemeConfiguration config(name);
        config.appendNewInstrumentScheme(makeDigitizerScheme("SIM::1::INSTR", "SIM::2::INSTR"));
        ASSERT_TRUE(config.saveConfig(path(fileName.isEmpty() ? name : fileName), ConfigSaveType::JSON));
    }

    void writeRaw(const QString &fileName, const QByteArray &content)
    {
        QFile file(path(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void setModified(const QString &fileName, const QDateTime &time)
    {
        QFile file(path(fileName));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    static QStringList names(const QList<SchemeConfiguration *> &configs)
    {
        QStringList result;
        for (const SchemeConfiguration *config : configs)
            result.append(config->configName());
        return result;
    }

    static QStringList fileNames(const QList<SchemeConfiguration *> &configs)
    {
        QStringList result;
        for (const SchemeConfiguration *config : configs)
            result.append(config->configFileInfo().fileName());
        return result;
    }

    QTemporaryDir dir;
};

TEST_F(ConfigurationLoaderTest, EmptyOrMissingFolderFindsNothingAndFinishesOnce)
{
    for (const QString &folder : {dir.path(), dir.path() + "/missing"}) {
        ConfigurationLoader loader(folder, ConfigSaveType::JSON);
        QSignalSpy finished(&loader, &ConfigurationLoader::loadFinished);
        loader.load();
        EXPECT_EQ(finished.count(), 1);
        EXPECT_TRUE(loader.foundConfigurations().isEmpty());
    }
}

TEST_F(ConfigurationLoaderTest, BadFilesAreSkippedWithTheirPathAndOnlyJsonFilesAreRead)
{
    writeConfig("a");
    writeConfig("B", "B.JSON");
    ASSERT_TRUE(QFile::copy(path("a.json"), path("c.json.bak")));
    writeRaw("broken.json", "{ not json");
    writeRaw("empty.json", "{}");

    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    EXPECT_EQ(names(loader.foundConfigurations()), (QStringList{"a", "B"}));
    // Told to the operator once, by the loader's notice (see unreadFiles); no warning besides.
    QStringList unread;
    for (const ConfigurationLoader::UnreadFile &file : loader.unreadFiles())
        unread.append(file.file);
    EXPECT_EQ(unread, (QStringList{path("broken.json"), path("empty.json")}));
    EXPECT_FALSE(log.has(LoggerMessageType::Warning, "broken.json"));
    EXPECT_FALSE(log.has(LoggerMessageType::Warning, "c.json.bak"));
    for (SchemeConfiguration *config : loader.foundConfigurations()) {
        EXPECT_EQ(config->parent(), &loader);
        EXPECT_TRUE(config->isChanged());
    }
    EXPECT_EQ(loader.findChildren<SchemeConfiguration *>().size(), 2);
}

TEST_F(ConfigurationLoaderTest, ConfigurationKeepsItsFileAndTakesTheNameInside)
{
    writeConfig("Lab", "Bench");
    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    ASSERT_EQ(loader.foundConfigurations().size(), 1);
    SchemeConfiguration *config = loader.foundConfigurations().first();
    EXPECT_EQ(config->configName(), "Lab");
    EXPECT_EQ(config->configFilePath(), path("Bench.json"));
    ASSERT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
    EXPECT_FALSE(config->isChanged());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Bench.json"});
}

TEST_F(ConfigurationLoaderTest, SortOrders)
{
    writeConfig("b");
    writeConfig("a");
    writeConfig("B", "B");
    const QDateTime ten = QDateTime::currentDateTime().addDays(-1);
    setModified("a.json", ten.addSecs(2 * 3600));
    setModified("b.json", ten);
    setModified("B.json", ten.addSecs(3600));

    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    EXPECT_EQ(fileNames(loader.foundConfigurations(ConfigurationLoader::ReadingOrder)),
              (QStringList{"a.json", "b.json", "B.json"}));
    EXPECT_EQ(fileNames(loader.foundConfigurations(ConfigurationLoader::LastModified)),
              (QStringList{"a.json", "B.json", "b.json"}));
    EXPECT_EQ(fileNames(loader.foundConfigurations(ConfigurationLoader::FileNameDescending)),
              (QStringList{"b.json", "a.json", "B.json"}));
    EXPECT_EQ(loader.foundConfigurations(ConfigurationLoader::Created).size(), 3);
    // The stored list keeps reading order.
    EXPECT_EQ(fileNames(loader.foundConfigurations()), (QStringList{"a.json", "b.json", "B.json"}));
}

TEST_F(ConfigurationLoaderTest, EqualTimesFallBackToFileNames)
{
    writeConfig("z");
    writeConfig("m");
    const QDateTime same = QDateTime::currentDateTime().addDays(-2);
    setModified("z.json", same);
    setModified("m.json", same);
    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    EXPECT_EQ(fileNames(loader.foundConfigurations(ConfigurationLoader::LastModified)),
              (QStringList{"m.json", "z.json"}));
}

TEST_F(ConfigurationLoaderTest, SecondPassReplacesTheList)
{
    writeConfig("first");
    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    QSignalSpy finished(&loader, &ConfigurationLoader::loadFinished);
    loader.load();
    SchemeConfiguration *old = loader.foundConfigurations().value(0);
    QFile::remove(path("first.json"));
    writeConfig("second");
    loader.load();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(names(loader.foundConfigurations()), QStringList{"second"});
    // Configurations of the earlier pass stay children of the loader.
    EXPECT_EQ(old->parent(), &loader);
}

TEST_F(ConfigurationLoaderTest, IniFolderIsNotRead)
{
    writeRaw("old.ini", "[old]\nx=1\n");
    ConfigurationLoader loader(dir.path(), ConfigSaveType::INI);
    QSignalSpy finished(&loader, &ConfigurationLoader::loadFinished);
    loader.load();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(loader.foundConfigurations().isEmpty());
}

} // namespace

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A damaged file used to be skipped with a warning on stderr only, and the start page
// then saved a new configuration of the same name over it.
TEST_F(ConfigurationLoaderTest, DamagedFilesAreMovedAsideWithTheirBytesAndListed)
{
    writeConfig("good");
    const QByteArray saved = bytesOf(path("good.json"));
    const std::vector<std::pair<QString, QByteArray>> damaged = {
        {"empty.json", ""},
        {"cut.json", saved.left(saved.size() / 2)},
        {"garbage.json", QByteArray("\x00\xff{{", 4)},
        {"array.json", "[1, 2, 3]"},
        {"wrong shape.json", "{\"VSA3 config\": 17}"},
        {"empty object.json", "{}"},
    };
    for (const auto &[name, content] : damaged)
        writeRaw(name, content);

    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    EXPECT_EQ(names(loader.foundConfigurations()), QStringList{"good"});
    ASSERT_EQ(loader.unreadFiles().size(), static_cast<int>(damaged.size()));
    for (const auto &[name, content] : damaged) {
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
        EXPECT_EQ(bytesOf(path(name + ".damaged")), content) << name.toStdString();
        EXPECT_TRUE(loader.unreadFilesNotice().contains(QDir::toNativeSeparators(path(name + ".damaged"))))
            << name.toStdString();
    }
    for (const ConfigurationLoader::UnreadFile &unread : loader.unreadFiles()) {
        EXPECT_EQ(unread.keptAs, unread.file + ".damaged");
        EXPECT_FALSE(unread.reason.isEmpty());
    }
    EXPECT_EQ(bytesOf(path("good.json")), saved);

    // A second pass finds nothing more to move: the damaged bytes stay where they are.
    ConfigurationLoader again(dir.path(), ConfigSaveType::JSON);
    again.load();
    EXPECT_TRUE(again.unreadFiles().isEmpty());
    EXPECT_TRUE(again.unreadFilesNotice().isEmpty());
}

// A FIFO in place of a configuration blocked the start; a link to one, or a file past the
// bound, filled the memory or was replaced by the next save.
TEST_F(ConfigurationLoaderTest, FilesThatAreNoBoundedRegularFilesAreRefusedWithoutWaiting)
{
    writeConfig("good");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.json")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("target")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("target"), path("link.json")));
    {
        QFile big(path("big.json"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(ConfigurationLoader::maxFileBytes + 1));
    }

    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    EXPECT_EQ(names(loader.foundConfigurations()), QStringList{"good"});
    QStringList files;
    for (const ConfigurationLoader::UnreadFile &unread : loader.unreadFiles())
        files.append(QFileInfo(unread.keptAs.isEmpty() ? unread.file : unread.keptAs).fileName());
    files.sort();
    EXPECT_EQ(files, (QStringList{"big.json.damaged", "fifo.json", "link.json"}));
    EXPECT_TRUE(QFileInfo(path("link.json")).isSymLink());
}

// A file that reads but holds no scheme was deleted within seconds of the start.
TEST_F(ConfigurationLoaderTest, FileWithoutSchemeIsKeptByEverySave)
{
    // Without its scheme members; padded with a member that is no scheme.
    const QByteArray contents[] = {
        "{\"Bench\": {\"isConfigNameNotAutoChangeable\": true, \"simulatorSettings\": {\"a\": 1}}}",
        "{\"Bench\": {\"isConfigNameNotAutoChangeable\": true, \"padding\": \"" + QByteArray(1000, 'x') +
            "\"}}",
    };
    for (const QByteArray &content : contents) {
        writeRaw("Bench.json", content);
        ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
        loader.load();
        ASSERT_EQ(loader.foundConfigurations().size(), 1);
        SchemeConfiguration *config = loader.foundConfigurations().first();
        EXPECT_TRUE(config->serialize().isEmpty());
        EXPECT_FALSE(config->mayDropFileWhenEmpty());
        EXPECT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
        EXPECT_EQ(bytesOf(path("Bench.json")), content);

        // Filled by a search and renamed automatically, it is saved under the new name
        // and its old file stays.
        config->appendNewInstrumentScheme(makeDigitizerScheme("SIM::1::INSTR", "SIM::2::INSTR"));
        config->setConfigName("VSA3 config", false);
        EXPECT_TRUE(config->saveConfig(QString(), ConfigSaveType::JSON));
        EXPECT_EQ(bytesOf(path("Bench.json")), content);
        EXPECT_TRUE(QFileInfo::exists(path("VSA3 config.json")));
        QFile::remove(path("VSA3 config.json"));
    }

    // One the operator emptied in this run may go, as before.
    writeConfig("Used");
    ConfigurationLoader second(dir.path(), ConfigSaveType::JSON);
    second.load();
    for (SchemeConfiguration *read : second.foundConfigurations()) {
        if (read->configName() != "Used")
            continue;
        for (IInstrumentScheme *scheme : read->instrumentSchemes())
            read->removeInstrumentScheme(scheme);
        EXPECT_TRUE(read->mayDropFileWhenEmpty());
        EXPECT_TRUE(read->saveConfig(QString(), ConfigSaveType::JSON));
        EXPECT_FALSE(QFileInfo::exists(path("Used.json")));
    }
}

} // namespace

namespace {

// A stored configuration with its grids' layouts (row number -> graph kinds) in place.
QByteArray withLayouts(const QByteArray &saved, const QJsonObject &placement)
{
    QJsonObject root = QJsonDocument::fromJson(saved).object();
    const QString name = root.keys().first();
    QJsonObject config = root.value(name).toObject();
    QJsonObject simulator = config.value("simulatorSettings").toObject();
    QJsonObject grids;
    grids.insert("AdjustableGridView_IQ", QJsonObject{{"WidgetPlacementData", placement}});
    simulator.insert("gridViewCollection", grids);
    config.insert("simulatorSettings", simulator);
    root.insert(name, config);
    return QJsonDocument(root).toJson();
}

} // namespace

// A configuration whose stored graph layout names graphs or rows that do not exist, or graphs
// the page does not show, is used without them: the operator is told what was left out, and
// the bytes as read stay beside the file, since closing saves the configuration without the
// refused entries.
TEST_F(ConfigurationLoaderTest, RefusedGraphLayoutEntriesAreToldAndTheFileAsReadIsKept)
{
    writeConfig("good");
    writeConfig("Bench");
    const QByteArray content = withLayouts(
        bytesOf(path("Bench.json")),
        QJsonObject{{"0", QJsonArray{999999, -5, 1}}, {"-1", QJsonArray{1}}, {"1", QJsonArray{9}}});
    writeRaw("Bench.json", content);
    const QByteArray good =
        withLayouts(bytesOf(path("good.json")), QJsonObject{{"0", QJsonArray{9}}, {"1", QJsonArray{5}}});
    writeRaw("good.json", good);

    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    EXPECT_EQ(names(loader.foundConfigurations()), (QStringList{"Bench", "good"}));
    EXPECT_TRUE(loader.unreadFiles().isEmpty());
    ASSERT_EQ(loader.partlyUsedFiles().size(), 1);
    const ConfigurationLoader::UnreadFile partly = loader.partlyUsedFiles().first();
    EXPECT_EQ(partly.file, path("Bench.json"));
    EXPECT_EQ(partly.reason,
              "Spectrum in row 0 of simulatorSettings/gridViewCollection/AdjustableGridView_IQ "
              "(the page does not show it), graph kind -5 in row 0, graph kind 999999 in row 0, row -1");
    EXPECT_EQ(partly.keptAs, path("Bench.json.damaged"));
    const QString notice = loader.unreadFilesNotice();
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(path("Bench.json")))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(path("Bench.json.damaged"))))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains("999999")) << notice.toStdString();

    // Read again before any save, the file is kept once; the save then replaces the file,
    // and the kept bytes stay as they were read.
    ConfigurationLoader again(dir.path(), ConfigSaveType::JSON);
    again.load();
    ASSERT_EQ(again.partlyUsedFiles().size(), 1);
    EXPECT_EQ(again.partlyUsedFiles().first().keptAs, path("Bench.json.damaged"));
    EXPECT_FALSE(QFileInfo::exists(path("Bench.json.damaged.1")));
    SchemeConfiguration *bench = again.foundConfigurations().first();
    bench->setSimulatorSettings({});
    ASSERT_TRUE(bench->saveConfig(path("Bench"), ConfigSaveType::JSON));
    EXPECT_NE(bytesOf(path("Bench.json")), content);
    EXPECT_EQ(bytesOf(path("Bench.json.damaged")), content);
    EXPECT_EQ(bytesOf(path("good.json")), good);
}

namespace {

// A saved configuration whose primary instrument (of its one scheme) is changed by change.
QByteArray withPrimary(const QByteArray &saved, const std::function<void(QJsonObject &)> &change)
{
    QJsonObject root = QJsonDocument::fromJson(saved).object();
    const QString name = root.keys().first();
    QJsonObject config = root.value(name).toObject();
    for (const QString &key : config.keys()) {
        if (!key.startsWith("InstrumentScheme"))
            continue;
        QJsonObject scheme = config.value(key).toObject();
        const QString primaryKey = scheme.keys().first();
        QJsonObject primary = scheme.value(primaryKey).toObject();
        change(primary);
        scheme.insert(primaryKey, primary);
        config.insert(key, scheme);
    }
    root.insert(name, config);
    return QJsonDocument(root).toJson();
}

QJsonObject savedPrimary(const QByteArray &saved)
{
    QJsonObject found;
    withPrimary(saved, [&](QJsonObject &primary) { found = primary; });
    return found;
}

} // namespace

// Kinds a stored scheme holds are numbers: one outside the tables of instrument roles and module
// kinds is kept as read and written back, while one no int holds is no kind at all. 2^32 + 4 was
// taken for the digitizer's kind 4 by a 32-bit reading; now the file is refused and set aside.
TEST_F(ConfigurationLoaderTest, KindNumbersOutsideTheTablesAreKeptAndThoseNoIntHoldsRefuseTheFile)
{
    writeConfig("Kept");
    const QByteArray kept = withPrimary(bytesOf(path("Kept.json")), [](QJsonObject &primary) {
        primary.insert("InstrumentType", 999999);
        QJsonObject module = primary.value("ModuleDescription").toObject();
        module.insert("ModuleTypes", 42);
        primary.insert("ModuleDescription", module);
    });
    writeRaw("Kept.json", kept);
    writeConfig("Wrapped");
    const QByteArray wrapped = withPrimary(bytesOf(path("Wrapped.json")), [](QJsonObject &primary) {
        QJsonObject module = primary.value("ModuleDescription").toObject();
        ASSERT_EQ(module.value("ModuleTypes").toInt(), 4);
        module.insert("ModuleTypes", 4294967300.0);
        primary.insert("ModuleDescription", module);
    });
    writeRaw("Wrapped.json", wrapped);

    ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
    loader.load();
    ASSERT_EQ(names(loader.foundConfigurations()), QStringList{"Kept"});
    EXPECT_TRUE(loader.partlyUsedFiles().isEmpty());
    ASSERT_EQ(loader.unreadFiles().size(), 1);
    EXPECT_EQ(loader.unreadFiles().first().file, path("Wrapped.json"));
    EXPECT_EQ(bytesOf(loader.unreadFiles().first().keptAs), wrapped);

    SchemeConfiguration *read = loader.foundConfigurations().first();
    read->setChanged(true);
    ASSERT_TRUE(read->saveConfig(path("Kept"), ConfigSaveType::JSON));
    const QJsonObject primary = savedPrimary(bytesOf(path("Kept.json")));
    EXPECT_EQ(primary.value("InstrumentType").toInt(), 999999);
    EXPECT_EQ(primary.value("ModuleDescription").toObject().value("ModuleTypes").toInt(), 42);
}
