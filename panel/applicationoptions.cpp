/*
 * Moves the program's options between an Options value, a QSettings store and a copy shared within
 * the process. The environment functions choose the store and the default data folder, then leave
 * the work to load_from_settings and save_to_settings. Loading turns stored values into ones the
 * program accepts, so a damaged or foreign entry falls back instead of failing. The cache is
 * separate: nothing here copies between it and the store, so a caller that loads or changes
 * options must also save them to the cache.
 */
#include "applicationoptions.h"

#include "translationloader.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <mutex>

namespace {

// These names are the format of the store: after renaming one, values saved under the old name are
// no longer found and the defaults apply.
const QString keyGeometry = QStringLiteral("mainwindow_geometry");
const QString keyDemoMode = QStringLiteral("demoMode");
const QString keyAutoInitialization = QStringLiteral("auto_initialization");
const QString keyFullScreen = QStringLiteral("full_screen_on_start");
const QString keyLanguage = QStringLiteral("app_language");
const QString keyColorTheme = QStringLiteral("color_theme");
const QString keyFontType = QStringLiteral("font_type");
const QString keyDataDirectory = QStringLiteral("data_directory");
const QString keyPowerUnit = QStringLiteral("power_unit");
const QString keyPhaseUnit = QStringLiteral("phase_unit");

// Read when the store holds no language; it is then refused like any unsupported value.
const QString absentLanguage = QStringLiteral("RU-ru");

// Units are stored as text and held as numbers. "W" or "w" gives 2, "V" gives 1, and anything
// else, a missing entry included, gives 0, which is written back as "dBm".
int powerUnitFromText(const QString &text)
{
    if (text.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0)
        return 2;
    if (text.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

QString powerUnitToText(int unit)
{
    switch (unit) {
    case 2:
        return QStringLiteral("W");
    case 1:
        return QStringLiteral("V");
    default:
        return QStringLiteral("dBm");
    }
}

// Must mirror phaseUnitToText: "180" is 2, "360" is 1, and "rad", an unknown text or a missing
// entry is 0.
int phaseUnitFromText(const QString &text)
{
    if (text == QLatin1String("180"))
        return 2;
    if (text == QLatin1String("360"))
        return 1;
    return 0;
}

QString phaseUnitToText(int unit)
{
    switch (unit) {
    case 0:
        return QStringLiteral("rad");
    case 2:
        return QStringLiteral("180");
    // A number outside 0 to 2 is written as "360" and so comes back as 1, whereas an unknown text
    // is read as 0.
    default:
        return QStringLiteral("360");
    }
}

// Held while load_from_cache and save_to_cache copy the options, so neither meets a half-written
// value of the other. Function-local, so it is constructed at first use.
std::mutex &cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

Options::Options() : app_language(TranslationLoader::defaultLanguage()) {}

std::shared_ptr<QSettings> get_environment(const QString &organisation, const QString &application)
{
    // Created once, with the names given in the first call; later calls get the same object
    // whatever names they pass.
    static const std::shared_ptr<QSettings> settings =
        std::make_shared<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                    application);
    return settings;
}

Options load_from_settings(QSettings &settings, const QString &defaultDataDirectory)
{
    // The members' initial values serve as the defaults for entries the store does not hold.
    Options options;
    options.data_directory = defaultDataDirectory;
    // The default folder is created even when the store names another one.
    QDir().mkpath(defaultDataDirectory);

    options.mainwindow_geometry = settings.value(keyGeometry).toByteArray();
    options.demoMode = settings.value(keyDemoMode, options.demoMode).toBool();
    options.auto_initialization =
        settings.value(keyAutoInitialization, options.auto_initialization).toBool();
    options.full_screen_on_start =
        settings.value(keyFullScreen, options.full_screen_on_start).toBool();
    // Only 1 selects theme 1, so a stored 2 or a text that is no number gives 0. For the font
    // below, any number but 0 gives 1.
    options.color_theme = settings.value(keyColorTheme, options.color_theme).toInt() == 1 ? 1 : 0;
    options.font_type = settings.value(keyFontType, options.font_type).toInt() != 0 ? 1 : 0;
    options.power_unit = powerUnitFromText(settings.value(keyPowerUnit).toString());
    options.phase_unit = phaseUnitFromText(settings.value(keyPhaseUnit).toString());
    options.data_directory = settings.value(keyDataDirectory, options.data_directory).toString();
    // An empty stored path stays empty and creates nothing; mkpath(".") creates the named folder
    // itself with its missing parents.
    if (!options.data_directory.isEmpty() && !QDir(options.data_directory).exists())
        QDir(options.data_directory).mkpath(QStringLiteral("."));

    const QString language = settings.value(keyLanguage, absentLanguage).toString();
    options.app_language = TranslationLoader::supportedLanguages().contains(language)
                               ? language
                               : TranslationLoader::defaultLanguage();
    return options;
}

void save_to_settings(const Options &options, QSettings &settings)
{
    settings.setValue(keyGeometry, options.mainwindow_geometry);
    settings.setValue(keyDemoMode, options.demoMode);
    settings.setValue(keyAutoInitialization, options.auto_initialization);
    settings.setValue(keyFullScreen, options.full_screen_on_start);
    settings.setValue(keyLanguage, options.app_language);
    settings.setValue(keyColorTheme, options.color_theme);
    settings.setValue(keyFontType, options.font_type);
    settings.setValue(keyDataDirectory, options.data_directory);
    settings.setValue(keyPowerUnit, powerUnitToText(options.power_unit));
    settings.setValue(keyPhaseUnit, phaseUnitToText(options.phase_unit));
    // Writes the values out now instead of leaving it to the event loop or the object's end.
    settings.sync();
}

Options load_from_environment(const QString &organisation, const QString &application)
{
    const std::shared_ptr<QSettings> settings = get_environment(organisation, application);
    // Organisation "Org" and application "App" give the folder Org/App below the user's documents.
    const QString defaultDataDirectory =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
        + organisation + QLatin1Char('/') + application;
    return load_from_settings(*settings, defaultDataDirectory);
}

void save_to_environment(const Options &options, const QString &organisation,
                         const QString &application)
{
    save_to_settings(options, *get_environment(organisation, application));
}

std::shared_ptr<Options> get_cache()
{
    // Starts as default Options, so load_from_cache gives defaults until save_to_cache has been
    // called or the shared object changed.
    static const std::shared_ptr<Options> cache = std::make_shared<Options>();
    return cache;
}

Options load_from_cache()
{
    const std::shared_ptr<Options> cache = get_cache();
    std::lock_guard<std::mutex> lock(cacheMutex());
    // The copy is made before the lock is released, so the caller owns a value that later saves do
    // not touch.
    return *cache;
}

void save_to_cache(const Options &options)
{
    const std::shared_ptr<Options> cache = get_cache();
    std::lock_guard<std::mutex> lock(cacheMutex());
    *cache = options;
}
