#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSettings;

// The application's persistent options: read from the system settings store at start,
// kept in a process-wide cache while running, written back at exit.
struct Options
{
    Options();

    QByteArray mainwindow_geometry;
    bool auto_initialization = false;
    bool full_screen_on_start = false;
    QString app_language;  // "en" or "ru"
    int color_theme = 0;   // 1 light, 0 dark
    int font_type = 1;     // 0 or 1
    bool demoMode = false;
    QString data_directory;
    int power_unit = 0;    // 0 dBm, 1 V, 2 W
    int phase_unit = 0;    // 0 radian, 1 degrees 0..360, 2 degrees -180..+180
};

// The process-wide store; the names of the first call hold for the whole process.
std::shared_ptr<QSettings> get_environment(const QString &organisation, const QString &application);
Options load_from_environment(const QString &organisation, const QString &application);
void save_to_environment(const Options &options, const QString &organisation,
                         const QString &application);

// The same reading and writing on any settings object. defaultDataDirectory is created
// and used when the store names no data folder.
Options load_from_settings(QSettings &settings, const QString &defaultDataDirectory);
void save_to_settings(const Options &options, QSettings &settings);

// The process-wide cached record. Copies in and out are serialised by one lock, since
// the engine-configuration and self-test workers read the cache from the thread pool.
std::shared_ptr<Options> get_cache();
Options load_from_cache();
void save_to_cache(const Options &options);
