#include "instrument_selection/configurationloader.h"
#include "instrument_selection/schemeconfiguration.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "schemetestsupport.h"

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
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Couldn't load SA configuration from file: " + path("broken.json")));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "Couldn't load SA configuration from file: " + path("empty.json")));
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
    EXPECT_EQ(fileNames(loader.foundConfigurations(ConfigurationLoader::LastModified)), (QStringList{"m.json", "z.json"}));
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
