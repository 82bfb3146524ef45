#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>

class QSettings;

// The application's persistent options: read from the system settings store at start,
// kept in a process-wide cache while running, written back at exit.
struct Options
{
    Options();

    bool operator==(const Options &other) const;
    bool operator!=(const Options &other) const;

    QByteArray mainwindow_geometry;
    bool auto_initialization = false;
    bool full_screen_on_start = false;
    QString app_language; // "en" or "ru"
    int color_theme = 0;  // 1 light, 0 dark
    int font_type = 1;    // 0 or 1
    bool demoMode = false;
    QString data_directory;
    int power_unit = 0; // 0 dBm, 1 V, 2 W
    int phase_unit = 0; // 0 radian, 1 degrees 0..360, 2 degrees -180..+180

private:
    // Every field, for the comparison: a new field goes here too.
    auto fields() const
    {
        return std::tie(mainwindow_geometry, auto_initialization, full_screen_on_start, app_language,
                        color_theme, font_type, demoMode, data_directory, power_unit, phase_unit);
    }
};

// The process-wide store; the names of the first call hold for the whole process.
std::shared_ptr<QSettings> get_environment(const QString &organisation, const QString &application);
Options load_from_environment(const QString &organisation, const QString &application);
// False when the store could not be written (the file named by the store is kept as it
// was); see save_to_settings. The operator's changes are those made since
// remember_options_as_read.
bool save_to_environment(const Options &options, const QString &organisation, const QString &application);
// The options as the window found them, once its start has set what it sets itself; until
// then every save counts as holding changes. The window's size and place are no change of
// the operator's that a save keeps beside a newer file.
void remember_options_as_read(const Options &options);
// options differ from those remembered as read (or last saved) in more than the window's size
// and place, and the store would be written.
bool options_changed_since_read(const Options &options);

// What opening the store found wrong with its file; file is empty when nothing was.
struct OptionsStoreProblem
{
    QString file;
    QString reason;         // in the operator's language
    QString keptAs;         // where the damaged bytes are now; empty when left in place
    bool leftAlone = false; // the file is neither read nor ever written
    // Read, but these keys hold values of the wrong kind, which are left out (see
    // options_left_out); keptAs then holds a copy of the file as read (empty when none could
    // be written: the file is then left alone).
    QStringList leftOutKeys;
};

// The file of the native store of these names (QSettings' own choice on this system).
QString options_file_path(const QString &organisation, const QString &application);
// Opens the store on file, on the road of a stored file (StoredFileRoad). The file is checked
// before the store touches it: a FIFO or a device (or a link to one) is left alone and would
// block or be replaced; an empty, cut or garbled file, one past maxOptionsFileBytes, or one
// whose other keys leave less than optionsOwnKeysRoom of it for the program's own, is moved
// aside with its bytes. The store then starts empty and problem tells why.
std::shared_ptr<QSettings> open_options_store(const QString &file, OptionsStoreProblem &problem);
// The problem found by the first get_environment; empty file when there was none.
OptionsStoreProblem options_store_problem();

// The options file is read and saved within this bound.
constexpr long long maxOptionsFileBytes = 1024 * 1024;
// What the program's own keys may take of the bound: far more than they need (a data folder's
// path of some thousand characters, escaped, and the window's geometry), so that a file the
// program read can always be saved again, whatever it adds.
constexpr long long optionsOwnKeysRoom = 64 * 1024;

// The same reading and writing on any settings object. defaultDataDirectory is created
// and used when the store names no data folder. Saving writes nothing when the store's
// file is no regular file (it is never replaced) and answers false then and whenever
// the store could not be written (StoredFileRoad::failureOf tells why). A file written by
// another program since this one read it is not replaced; ownChanges tells whether options
// holds changes of this window's own.
Options load_from_settings(QSettings &settings, const QString &defaultDataDirectory);
// The keys whose values load_from_settings cannot use and replaces by defaults: a flag that
// is no "true" or "false", a number that is none, a unit or language the program does not
// have, a geometry that is no byte array, a data folder that is no single text. Sorted.
QStringList options_left_out(QSettings &settings);
bool save_to_settings(const Options &options, QSettings &settings, bool ownChanges = true);

// The process-wide cached record. Copies in and out are serialised by one lock, since
// the engine-configuration and self-test workers read the cache from the thread pool.
std::shared_ptr<Options> get_cache();
Options load_from_cache();
void save_to_cache(const Options &options);
