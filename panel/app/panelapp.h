#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <ostream>

struct Options;
class MainWindow;
class QCommandLineParser;

// Qt version gate of the program. The number of a version text "a.b.c" is
// (a << 16) | (b << 8) | c; a text with a part that has no digits gives 0.
int qtVersionNumber(const char *versionText);
// The number of the Qt library the program runs with.
int runtimeVersion();
// Compares a run-time Qt version text with the oldest version the program runs on and
// writes one line to `out`: the running and the built-with version, or the refusal.
// False: the program must not run.
bool checkQtVersion(const char *runtimeVersionText, std::ostream &out,
                    const char *builtWithText = QT_VERSION_STR);
// The check on the running Qt, written to standard output. The argument (the program
// path) is not used.
bool checkQtVersion(const char *programPath);
// A file size limit (ulimit -f) ends the program at the first write beyond it, standard
// output included; ignored, such a write fails with EFBIG. Called before anything is written.
void ignoreFileSizeLimitSignal();

// The application object: command line, language, palette and theme, techno mode.
// The options are read from the settings store at construction and written back when
// the object is destroyed, whatever the parts of the program put into the cache.
class PanelApp : public QApplication
{
    Q_OBJECT
public:
    static constexpr const char *requiredQtVersion = "5.12.2";
    static constexpr const char *applicationVersionText = "1.0.0.18";
    static constexpr const char *organisation = "Vestrel";
    static constexpr const char *application = "Spectrum analyzer";
    static constexpr const char *lightTheme = ":/stylesheets/light_large.theme";
    static constexpr const char *darkTheme = ":/stylesheets/dark_large.theme";

    PanelApp(int &argc, char **argv);
    ~PanelApp() override;

    // Answers "--help" and "--version" before the application object exists: the text is
    // printed and the process ends, without a display and without making any file or
    // folder. Returns when the command line asks for neither.
    static void answerInformationRequest(int &argc, char **argv);

    // Command line, then translations, then the style sheet; may throw RuntimeError.
    void setup();
    bool isTechno() const;

    QString language() const;

    // Writes the cached options to the store now; false when that failed (or the store's
    // file is left alone, see options_store_problem). At destruction only when not done before.
    static bool saveOptions();
    QString styleSheetPath() const;
    // Where the program's log file "rfconsole.log" is written.
    static QString logDirectory();
    // The folder of the scheme configurations and the log, locked by the first program
    // started on it (DataFolderLock).
    static QString dataFolder();
    // What a window that saves nothing says: another program uses the data folder.
    static QString readOnlyNotice();
    // What a window says when the lock file could neither be made nor taken over.
    static QString blockedLockNotice();
    // For a window that saves nothing, at its close: takes the data folder when the other
    // program has ended meanwhile, and says so on the terminal. True when this window may save.
    static bool tryDataFolderAgain();

    // Longest a close after SIGTERM, SIGHUP or SIGINT may take before the program ends anyway.
    // A sanitizer's build closes tens of times slower (each allocation records its whole
    // stack), so this bound in real time grows there as the engine's do: only a close that
    // hangs is cut short in either build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr int signalExitDeadlineMs = 100000;
#else
    static constexpr int signalExitDeadlineMs = 10000;
#endif

    // The X display is gone and Qt ends the program when this returns (DisplayLossWatch): the
    // window saves as at a logout first (a calibration run is stopped, not applied; what a
    // close saves is saved), whatever it waits in. Only on the GUI thread, once.
    void onDisplayLost();
    // Qt's own exit status after a lost display; the deadline of that close ends with it too.
    static constexpr int displayLostExitStatus = 1;

private:
    void init();
    void onTerminationSignal(int signalNumber);
    void startExitDeadline(const QString &what, int exitStatus);
    void closeMainWindow();
    // The program's window, also while it is built; null before it is made.
    MainWindow *mainWindow() const;
    void setOptions(const Options &options);
    void parseCommandLine();
    static void nameProgram();
    struct CommandLineOptions;
    static CommandLineOptions addCommandLineOptions(QCommandLineParser &parser);
    void setupLogging();
    void setLanguage();
    void setTheme();
    void reportOptionsStoreProblem();
    void lockDataFolder();
    void reportDataFolderLock();
    void removeLeftoverTemporaries(const Options &options);

    QStringList m_arguments;
    QString m_language;
    QString m_styleSheetPath;
    bool m_techno = false;
    bool m_terminating = false;
};
