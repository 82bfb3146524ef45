#include "base/applicationoptions.h"

#include "base/datafolderlock.h"
#include "base/storedfilenotice.h"
#include "base/storedfileroad.h"
#include "base/storedvaluekinds.h"
#include "base/translationloader.h"

#include <logger.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include <sys/resource.h>
#include <sys/statvfs.h>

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

const QStringList &ownKeys()
{
    static const QStringList keys{keyGeometry,  keyDemoMode,   keyAutoInitialization, keyFullScreen,
                                  keyLanguage,  keyColorTheme, keyFontType,           keyDataDirectory,
                                  keyPowerUnit, keyPhaseUnit};
    return keys;
}

// The bytes of the lines of an options file that hold something of other programs (or of
// other versions), which every save keeps as they are: all but blank lines, the [General]
// header (which a save may add or move) and the lines of this program's own keys.
qint64 bytesOfOthers(const QByteArray &content)
{
    qint64 others = 0;
    bool general = true; // keys before any group, or in [General], may be the program's own
    for (const QByteArray &rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line == "[General]") {
            general = general || line == "[General]";
            continue;
        }
        if (line.startsWith('['))
            general = false;
        const int equals = line.indexOf('=');
        const bool own =
            general && equals > 0 && ownKeys().contains(QString::fromUtf8(line.left(equals).trimmed()));
        if (!own)
            others += rawLine.size() + 1;
    }
    return others;
}

// A file is read and written within maxOptionsFileBytes, and what a save adds to it (the
// program's own keys, perhaps absent from the file read) must not push it beyond: reading and
// saving both ask that the rest of the file leaves room for them. A file that does not is
// treated as one too large when read, and not written by a save.
bool leavesRoomForOwnKeys(const QByteArray &content)
{
    return bytesOfOthers(content) + optionsOwnKeysRoom <= maxOptionsFileBytes;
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
// the file as read is kept beside it, or, where no copy can be written, never saved to.
void keepIfPartlyUsed(const StoredFileRoad::Reading &reading, QSettings &settings,
                      OptionsStoreProblem &problem)
{
    const QStringList leftOut = options_left_out(settings);
    if (leftOut.isEmpty())
        return;
    problem.file = reading.path;
    problem.leftOutKeys = leftOut;
    problem.keptAs = StoredFileRoad::keepAsRead(reading);
    problem.leftAlone = problem.keptAs.isEmpty();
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
    // What a later save compares the file with: another window may write it meanwhile.
    const StoredFileRoad::Reading reading = StoredFileRoad::read(file, maxOptionsFileBytes);
    QString reason;
    bool damaged = false;
    switch (reading.status) {
    case StoredFile::ReadStatus::Missing:
        break;
    case StoredFile::ReadStatus::Ok:
        damaged = !looksLikeOptionsFile(reading.bytes) || !leavesRoomForOwnKeys(reading.bytes);
        if (damaged)
            reason = looksLikeOptionsFile(reading.bytes)
                         ? StoredFileNotice::tooLargeToSaveAgain(maxOptionsFileBytes)
                         : StoredFileNotice::damagedContent();
        break;
    case StoredFile::ReadStatus::TooLarge:
        damaged = true;
        reason = StoredFileNotice::reason(reading.status);
        break;
    case StoredFile::ReadStatus::NotRegular:
    case StoredFile::ReadStatus::ReadError:
        reason = StoredFileNotice::reason(reading.status);
        break;
    }
    if (!reason.isEmpty()) {
        problem.file = file;
        problem.reason = reason;
        if (damaged)
            problem.keptAs = StoredFileRoad::setAside(reading);
        else
            StoredFileRoad::leaveAlone(file);
        problem.leftAlone = problem.keptAs.isEmpty();
        if (problem.leftAlone)
            return detachedStore();
    }
    auto settings = std::make_shared<QSettings>(file, QSettings::IniFormat);
    if (settings->status() == QSettings::FormatError) {
        // Lines of the right form that the store still cannot parse.
        settings.reset();
        problem.file = file;
        problem.reason = StoredFileNotice::damagedContent();
        problem.keptAs = StoredFileRoad::setAside(reading);
        problem.leftAlone = problem.keptAs.isEmpty();
        return problem.leftAlone ? detachedStore() : std::make_shared<QSettings>(file, QSettings::IniFormat);
    }
    keepIfPartlyUsed(reading, *settings, problem);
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

// A new empty file beside file, made by this call alone (O_EXCL), for the store to write the
// options into; empty (with the reason in error) when none could be made.
QString uniqueTemporaryName(const QString &file, StoredFile::WriteError &error)
{
    QDir().mkpath(QFileInfo(file).absolutePath()); // a first save makes the folder
    return StoredFile::writeBeside(file, StoredFileRoad::savingInfix, QByteArray(), &error);
}

// The store reports no reason for a write that failed: what this process and its disk show
// tells it.
QString whyNotWritten(const QString &folder)
{
    struct rlimit limit
    {
    };
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur <= static_cast<rlim_t>(maxOptionsFileBytes))
        return StoredFileNotice::writeReason(StoredFile::WriteError::SizeLimit);
    struct statvfs disk
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0)
        return StoredFileNotice::writeReason(StoredFile::WriteError::ReadOnly);
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_bavail == 0)
        return StoredFileNotice::writeReason(StoredFile::WriteError::NoSpace);
    return StoredFileNotice::writeReason(StoredFile::WriteError::Other);
}

// The options as the store writes them, with the keys of others kept: rendered into a file of
// its own beside the options file and read back. Empty, with the reason told to the road,
// when that failed.
QByteArray renderOptions(const Options &options, QSettings &settings)
{
    const QString file = settings.fileName();
    StoredFile::WriteError error = StoredFile::WriteError::None;
    const QString temporary = uniqueTemporaryName(file, error);
    if (temporary.isEmpty()) {
        StoredFileRoad::refuseSave(file, error == StoredFile::WriteError::Other
                                             ? whyNotWritten(QFileInfo(file).absolutePath())
                                             : StoredFileNotice::writeReason(error));
        return QByteArray();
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
    const StoredFile::ReadStatus readBack =
        complete ? StoredFile::read(temporary, 4 * maxOptionsFileBytes, written)
                 : StoredFile::ReadStatus::ReadError;
    QFile::remove(temporary);
    if (readBack == StoredFile::ReadStatus::Ok && isCompleteOptionsFile(written))
        return written;
    StoredFileRoad::refuseSave(file, readBack == StoredFile::ReadStatus::TooLarge
                                         ? StoredFileNotice::tooLargeToSave(maxOptionsFileBytes)
                                         : whyNotWritten(QFileInfo(file).absolutePath()));
    return QByteArray();
}

} // namespace

bool save_to_settings(const Options &options, QSettings &settings, bool ownChanges)
{
    const QString file = settings.fileName();
    if (StoredFileRoad::isLeftAlone(file))
        return false;
    if (!StoredFile::isReplaceable(file)) {
        StoredFileRoad::refuseSave(file, StoredFileNotice::reason(StoredFile::ReadStatus::NotRegular));
        return false;
    }
    const QByteArray written = renderOptions(options, settings);
    if (written.isEmpty())
        return false;
    // What the next start reads must leave room for the keys a save adds, as the reading asks.
    if (!leavesRoomForOwnKeys(written)) {
        StoredFileRoad::refuseSave(file, StoredFileNotice::tooLargeToSave(maxOptionsFileBytes));
        return false;
    }
    const StoredFileRoad::Outcome outcome =
        StoredFileRoad::save(file, written, maxOptionsFileBytes, [ownChanges] { return ownChanges; });
    if (outcome == StoredFileRoad::Outcome::Written)
        settings.sync(); // the store reads the new file back, so that it holds what was saved
    return StoredFileRoad::succeeded(outcome);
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

bool options_changed_since_read(const Options &options)
{
    const std::unique_ptr<Options> &asRead = optionsAsRead();
    return !storeProblem().leftAlone && (!asRead || !sameButPlace(options, *asRead));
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
