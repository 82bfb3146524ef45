#include "base/applicationoptions.h"

#include "base/datafolderlock.h"
#include "base/filebaseline.h"
#include "base/leftovertemporaries.h"
#include "base/saveguard.h"
#include "base/storedfilenotice.h"
#include "base/storedvaluekinds.h"
#include "base/translationloader.h"

#include <logger.h>
#include <storedfile.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>
#include <mutex>

namespace {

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
    default:
        return QStringLiteral("360");
    }
}

// A file the store wrote: text lines, each a group header, a comment or "key=value",
// the last one ended. An empty, cut or binary file fails.
bool looksLikeOptionsFile(const QByteArray &content)
{
    if (content.isEmpty() || !content.endsWith('\n') || content.contains('\0'))
        return false;
    const QString text = QString::fromUtf8(content);
    if (text.contains(QChar::ReplacementCharacter))
        return false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) ? !line.endsWith(QLatin1Char(']'))
                                              : !line.contains(QLatin1Char('=')))
            return false;
    }
    return true;
}

// A store that reads nothing and is never written: what the program uses when its file
// is left alone.
std::shared_ptr<QSettings> detachedStore()
{
    static QTemporaryDir folder;
    return std::make_shared<QSettings>(folder.filePath(QStringLiteral("unused.conf")), QSettings::IniFormat);
}

OptionsStoreProblem &storeProblem()
{
    static OptionsStoreProblem problem;
    return problem;
}

std::mutex &cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Values of the wrong kind are replaced by defaults, which the next save writes over them:
// the file as read is kept beside it.
void keepIfPartlyUsed(const QString &file, QSettings &settings, OptionsStoreProblem &problem)
{
    const QStringList leftOut = options_left_out(settings);
    if (leftOut.isEmpty())
        return;
    problem.file = file;
    problem.leftOutKeys = leftOut;
    problem.keptAs = StoredFile::keepCopy(file);
    Logger::instance().warning(QStringLiteral("Options file %1: values of %2 left out; kept as read in %3")
                                   .arg(file, leftOut.join(QStringLiteral(", ")), problem.keptAs));
}

// One value the store reads from one line: no list (a text with commas), no byte array.
bool isSingleValue(const QVariant &value)
{
    return storedValue::readsAsText(value) && value.type() != QVariant::ByteArray;
}

bool isOneOf(const QVariant &value, const QStringList &texts)
{
    return isSingleValue(value) && texts.contains(value.toString(), Qt::CaseInsensitive);
}

bool isFlag(const QVariant &value)
{
    return value.type() == QVariant::Bool || isOneOf(value, {QStringLiteral("true"), QStringLiteral("false"),
                                                             QStringLiteral("1"), QStringLiteral("0")});
}

bool isWholeNumber(const QVariant &value)
{
    return isSingleValue(value) && storedValue::readsAsInt(value);
}

// Set by remember_options_as_read, then by every save that wrote the file.
std::unique_ptr<Options> &optionsAsRead()
{
    static std::unique_ptr<Options> options;
    return options;
}

// The same options but for the window's size and place.
bool sameButPlace(Options a, const Options &b)
{
    a.mainwindow_geometry = b.mainwindow_geometry;
    return a == b;
}

} // namespace

Options::Options() : app_language(TranslationLoader::defaultLanguage()) {}

bool Options::operator==(const Options &other) const
{
    return fields() == other.fields();
}

bool Options::operator!=(const Options &other) const
{
    return !(*this == other);
}

QString options_file_path(const QString &organisation, const QString &application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           organisation + QLatin1Char('/') + application + QStringLiteral(".conf");
}

std::shared_ptr<QSettings> open_options_store(const QString &file, OptionsStoreProblem &problem)
{
    problem = OptionsStoreProblem();
    QByteArray content;
    const StoredFile::ReadStatus status = StoredFile::read(file, maxOptionsFileBytes, content);
    QString reason;
    bool damaged = false;
    switch (status) {
    case StoredFile::ReadStatus::Missing:
        break;
    case StoredFile::ReadStatus::Ok:
        damaged = !looksLikeOptionsFile(content);
        if (damaged)
            reason = StoredFileNotice::damagedContent();
        break;
    case StoredFile::ReadStatus::TooLarge:
        damaged = true;
        reason = StoredFileNotice::reason(status);
        break;
    case StoredFile::ReadStatus::NotRegular:
    case StoredFile::ReadStatus::ReadError:
        reason = StoredFileNotice::reason(status);
        break;
    }
    // What a later save compares the file with: another window may write it meanwhile.
    if (status == StoredFile::ReadStatus::Ok && !damaged)
        FileBaseline::record(file, content);
    else
        FileBaseline::recordMissing(file);
    if (!reason.isEmpty()) {
        problem.file = file;
        problem.reason = reason;
        problem.keptAs = damaged ? StoredFile::keepAside(file) : QString();
        problem.leftAlone = problem.keptAs.isEmpty();
        Logger::instance().warning(QStringLiteral("Options file %1 not read").arg(file));
        if (problem.leftAlone)
            return detachedStore();
    }
    auto settings = std::make_shared<QSettings>(file, QSettings::IniFormat);
    if (settings->status() == QSettings::FormatError) {
        // Lines of the right form that the store still cannot parse.
        settings.reset();
        FileBaseline::recordMissing(file);
        problem.file = file;
        problem.reason = StoredFileNotice::damagedContent();
        problem.keptAs = StoredFile::keepAside(file);
        problem.leftAlone = problem.keptAs.isEmpty();
        return problem.leftAlone ? detachedStore() : std::make_shared<QSettings>(file, QSettings::IniFormat);
    }
    keepIfPartlyUsed(file, *settings, problem);
    return settings;
}

OptionsStoreProblem options_store_problem()
{
    return storeProblem();
}

std::shared_ptr<QSettings> get_environment(const QString &organisation, const QString &application)
{
    // The native store of this system is an INI file; it is opened by its path so that
    // the file can be checked before the store reads it.
    static const std::shared_ptr<QSettings> settings =
        open_options_store(options_file_path(organisation, application), storeProblem());
    return settings;
}

Options load_from_settings(QSettings &settings, const QString &defaultDataDirectory)
{
    Options options;
    options.data_directory = defaultDataDirectory;
    QDir().mkpath(defaultDataDirectory);

    options.mainwindow_geometry = settings.value(keyGeometry).toByteArray();
    options.demoMode = settings.value(keyDemoMode, options.demoMode).toBool();
    options.auto_initialization = settings.value(keyAutoInitialization, options.auto_initialization).toBool();
    options.full_screen_on_start = settings.value(keyFullScreen, options.full_screen_on_start).toBool();
    options.color_theme = settings.value(keyColorTheme, options.color_theme).toInt() == 1 ? 1 : 0;
    options.font_type = settings.value(keyFontType, options.font_type).toInt() != 0 ? 1 : 0;
    options.power_unit = powerUnitFromText(settings.value(keyPowerUnit).toString());
    options.phase_unit = phaseUnitFromText(settings.value(keyPhaseUnit).toString());
    options.data_directory = settings.value(keyDataDirectory, options.data_directory).toString();
    if (!options.data_directory.isEmpty() && !QDir(options.data_directory).exists())
        QDir(options.data_directory).mkpath(QStringLiteral("."));

    const QString language = settings.value(keyLanguage, absentLanguage).toString();
    options.app_language = TranslationLoader::supportedLanguages().contains(language)
                               ? language
                               : TranslationLoader::defaultLanguage();
    return options;
}

QStringList options_left_out(QSettings &settings)
{
    QStringList leftOut;
    const auto check = [&](const QString &key, bool (*fits)(const QVariant &)) {
        if (settings.contains(key) && !fits(settings.value(key)))
            leftOut.append(key);
    };
    check(keyGeometry, [](const QVariant &value) {
        return value.type() == QVariant::ByteArray || value.toString().isEmpty();
    });
    for (const QString &flag : {keyDemoMode, keyAutoInitialization, keyFullScreen})
        check(flag, isFlag);
    for (const QString &number : {keyColorTheme, keyFontType})
        check(number, isWholeNumber);
    check(keyPowerUnit, [](const QVariant &value) {
        return isOneOf(value, {QStringLiteral("dBm"), QStringLiteral("V"), QStringLiteral("W")});
    });
    check(keyPhaseUnit, [](const QVariant &value) {
        return isOneOf(value, {QStringLiteral("rad"), QStringLiteral("360"), QStringLiteral("180")});
    });
    check(keyDataDirectory, isSingleValue);
    check(keyLanguage, [](const QVariant &value) {
        return isSingleValue(value) && TranslationLoader::supportedLanguages().contains(value.toString());
    });
    leftOut.sort();
    return leftOut;
}

namespace {

void writeOptions(const Options &options, QSettings &settings)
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
}

// The store reports success for a file it could write only in part (a full disk): what it
// wrote must end its last line and hold every key.
bool isCompleteOptionsFile(const QByteArray &content)
{
    if (!looksLikeOptionsFile(content))
        return false;
    for (const QString &key : {keyGeometry, keyDemoMode, keyAutoInitialization, keyFullScreen, keyLanguage,
                               keyColorTheme, keyFontType, keyDataDirectory, keyPowerUnit, keyPhaseUnit}) {
        const QByteArray start = key.toUtf8() + '=';
        if (!content.startsWith(start) && !content.contains('\n' + start))
            return false;
    }
    return true;
}

// A new empty file beside file, made by this call alone (O_EXCL); empty when none could be made.
QString uniqueTemporaryName(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath()); // a first save makes the folder
    QTemporaryFile temporary(file + QLatin1String(LeftoverTemporaries::optionsSaveInfix) +
                             QStringLiteral("XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return QString();
    return temporary.fileName();
}

} // namespace

bool save_to_settings(const Options &options, QSettings &settings, bool ownChanges)
{
    const QString file = settings.fileName();
    if (!StoredFile::isReplaceable(file)) {
        Logger::instance().warning(QStringLiteral("Options not saved: %1 is no regular file").arg(file));
        return false;
    }
    // Written beside the file (with the keys of others kept) and renamed over it once
    // complete, so that a failed save leaves the old file as it was.
    // A name of its own: another save at the same time (a second program) never removes it.
    const QString temporary = uniqueTemporaryName(file);
    if (temporary.isEmpty()) {
        Logger::instance().warning(QStringLiteral("Options not saved to %1").arg(file));
        return false;
    }
    bool complete = false;
    {
        QSettings out(temporary, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        for (const QString &key : keys)
            out.setValue(key, settings.value(key));
        writeOptions(options, out);
        out.sync();
        complete = out.status() == QSettings::NoError;
    }
    QByteArray written;
    complete = complete &&
               StoredFile::read(temporary, maxOptionsFileBytes, written) == StoredFile::ReadStatus::Ok &&
               isCompleteOptionsFile(written);
    const auto replace = [&] { return StoredFile::replaceWith(temporary, file); };
    SaveGuard::Outcome outcome = SaveGuard::Outcome::NotWritten;
    if (complete)
        outcome = SaveGuard::write(
            file, written, [ownChanges] { return ownChanges; }, replace);
    if (outcome == SaveGuard::Outcome::Written) {
        // The store reads the new file back, so that it holds what was saved.
        settings.sync();
        return true;
    }
    QFile::remove(temporary);
    if (outcome == SaveGuard::Outcome::NotWritten)
        Logger::instance().warning(QStringLiteral("Options not saved to %1").arg(file));
    return SaveGuard::succeeded(outcome);
}

Options load_from_environment(const QString &organisation, const QString &application)
{
    const std::shared_ptr<QSettings> settings = get_environment(organisation, application);
    const QString defaultDataDirectory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                         QLatin1Char('/') + organisation + QLatin1Char('/') + application;
    return load_from_settings(*settings, defaultDataDirectory);
}

bool save_to_environment(const Options &options, const QString &organisation, const QString &application)
{
    const std::shared_ptr<QSettings> settings = get_environment(organisation, application);
    // A file left alone at start is never written, nor one another program saves to.
    if (storeProblem().leftAlone || !DataFolderLock::savesAllowed())
        return false;
    std::unique_ptr<Options> &asRead = optionsAsRead();
    const bool ownChanges = !asRead || !sameButPlace(options, *asRead);
    if (!save_to_settings(options, *settings, ownChanges))
        return false;
    asRead = std::make_unique<Options>(options);
    return true;
}

void remember_options_as_read(const Options &options)
{
    optionsAsRead() = std::make_unique<Options>(options);
}

std::shared_ptr<Options> get_cache()
{
    static const std::shared_ptr<Options> cache = std::make_shared<Options>();
    return cache;
}

Options load_from_cache()
{
    const std::shared_ptr<Options> cache = get_cache();
    std::lock_guard<std::mutex> lock(cacheMutex());
    return *cache;
}

void save_to_cache(const Options &options)
{
    const std::shared_ptr<Options> cache = get_cache();
    std::lock_guard<std::mutex> lock(cacheMutex());
    *cache = options;
}
