#include "applicationoptions.h"
#include "translationloader.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class OptionsStore : public ::testing::Test
{
protected:
    QSettings &settings() { return *m_settings; }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("Vestrel/Spectrum analyzer")); }
    Options load() { return load_from_settings(*m_settings, dataFolder()); }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings{
        new QSettings(m_dir.filePath(QStringLiteral("options.ini")), QSettings::IniFormat)};
};

TEST_F(OptionsStore, EmptyStoreGivesDefaultsAndCreatesTheDataFolder)
{
    const Options options = load();
    EXPECT_TRUE(options.mainwindow_geometry.isEmpty());
    EXPECT_FALSE(options.demoMode);
    EXPECT_FALSE(options.auto_initialization);
    EXPECT_FALSE(options.full_screen_on_start);
    EXPECT_EQ(options.app_language, TranslationLoader::defaultLanguage());
    EXPECT_EQ(options.color_theme, 0);
    EXPECT_EQ(options.font_type, 1);
    EXPECT_EQ(options.power_unit, 0);
    EXPECT_EQ(options.phase_unit, 0);
    EXPECT_EQ(options.data_directory, dataFolder());
    EXPECT_TRUE(QDir(dataFolder()).exists());
}

struct StoredValueCase
{
    const char *key;
    QVariant stored;
    int Options::*field;
    int expected;
};

TEST_F(OptionsStore, OddStoredValuesReadAsTheirFallbacks)
{
    const StoredValueCase cases[] = {
        {"power_unit", QStringLiteral("w"), &Options::power_unit, 2},
        {"power_unit", QStringLiteral("V"), &Options::power_unit, 1},
        {"power_unit", QStringLiteral("mW"), &Options::power_unit, 0},
        {"phase_unit", QStringLiteral("90"), &Options::phase_unit, 0},
        {"phase_unit", QStringLiteral("360"), &Options::phase_unit, 1},
        {"phase_unit", QStringLiteral("180"), &Options::phase_unit, 2},
        {"color_theme", 2, &Options::color_theme, 0},
        {"color_theme", 1, &Options::color_theme, 1},
        {"font_type", 5, &Options::font_type, 1},
        {"font_type", 0, &Options::font_type, 0},
        {"font_type", QStringLiteral("x"), &Options::font_type, 0},
    };
    for (const auto &c : cases) {
        settings().clear();
        settings().setValue(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(load().*c.field, c.expected) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST_F(OptionsStore, UnsupportedLanguageFallsBackToTheSystemDefault)
{
    for (const char *language : {"de", "EN", "RU-ru", ""}) {
        settings().setValue(QStringLiteral("app_language"), QString::fromLatin1(language));
        EXPECT_EQ(load().app_language, TranslationLoader::defaultLanguage()) << language;
    }
    settings().setValue(QStringLiteral("app_language"), QStringLiteral("ru"));
    EXPECT_EQ(load().app_language, QStringLiteral("ru"));
}

TEST_F(OptionsStore, OutOfRangeUnitsAreWrittenAsTheirFallbackTexts)
{
    Options options;
    options.power_unit = 7;
    options.phase_unit = 7;
    save_to_settings(options, settings());
    EXPECT_EQ(settings().value(QStringLiteral("power_unit")).toString(), QStringLiteral("dBm"));
    EXPECT_EQ(settings().value(QStringLiteral("phase_unit")).toString(), QStringLiteral("360"));
}

TEST_F(OptionsStore, ValidRecordSurvivesSaveAndLoad)
{
    Options options;
    options.mainwindow_geometry = QByteArray("\x01\x02geometry", 10);
    options.auto_initialization = true;
    options.full_screen_on_start = true;
    options.app_language = QStringLiteral("ru");
    options.color_theme = 1;
    options.font_type = 0;
    options.demoMode = true;
    options.data_directory = m_dir.filePath(QStringLiteral("data"));
    options.power_unit = 2;
    options.phase_unit = 2;
    save_to_settings(options, settings());
    const Options back = load();
    EXPECT_EQ(back.mainwindow_geometry, options.mainwindow_geometry);
    EXPECT_EQ(back.auto_initialization, options.auto_initialization);
    EXPECT_EQ(back.full_screen_on_start, options.full_screen_on_start);
    EXPECT_EQ(back.app_language, options.app_language);
    EXPECT_EQ(back.color_theme, options.color_theme);
    EXPECT_EQ(back.font_type, options.font_type);
    EXPECT_EQ(back.demoMode, options.demoMode);
    EXPECT_EQ(back.data_directory, options.data_directory);
    EXPECT_EQ(back.power_unit, options.power_unit);
    EXPECT_EQ(back.phase_unit, options.phase_unit);
    EXPECT_TRUE(QDir(options.data_directory).exists()) << "a named data folder is created";
}

TEST(OptionsCache, CopiesInAndOutAreWholeRecordsUnderConcurrentReaders)
{
    const Options saved = load_from_cache();
    Options a;
    a.data_directory = QStringLiteral("/a");
    a.power_unit = 1;
    Options b;
    b.data_directory = QString(200, QLatin1Char('b'));
    b.power_unit = 2;

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const Options seen = load_from_cache();
            const bool isA = seen.power_unit == 1 && seen.data_directory == a.data_directory;
            const bool isB = seen.power_unit == 2 && seen.data_directory == b.data_directory;
            const bool isSaved = seen.data_directory == saved.data_directory
                                 && seen.power_unit == saved.power_unit;
            if (!isA && !isB && !isSaved)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i)
        save_to_cache(i % 2 ? a : b);
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    save_to_cache(saved);
}

} // namespace
