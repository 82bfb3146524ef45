#include "app/panelapp.h"

#include "app/displaylosswatch.h"
#include "app/mainwindow.h"
#include "app/terminationsignals.h"
#include "base/applicationoptions.h"
#include "base/datafolderlock.h"
#include "base/leftovertemporaries.h"
#include "base/panelresources.h"
#include "base/storedfilenotice.h"
#include "base/storedvaluekinds.h"
#include "base/verbosity.h"
#include "calibration/calibrationkittablemodel.h"
#include "plots/plotsettings.h"

#include "base/translationloader.h"
#include "engine/instrumentmodel.h"
#include "engine/runtimeerror.h"
#include <logger.h>

#include "logger.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <utility>

namespace {

// The maker's web address; the settings store does not depend on it.
constexpr const char *organisationDomain = "vestrel.example";

// Whether the options were written (or tried) since the start.
bool optionsSaveTried = false;

// Far above any style sheet; a theme file is read within it.
constexpr qint64 maxThemeFileBytes = 4 * 1024 * 1024;
// How often a logout's close is tried again while the window cannot take it yet.
constexpr int closeRetryMs = 50;

// Reads a style sheet: one of the program's own (a resource), or a theme file the operator
// named, which is read without waiting and within the bound (a FIFO given by mistake must
// not block the start). The reason is empty when the sheet was read.
QString readStyleSheet(const QString &path, QByteArray &content)
{
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return StoredFileNotice::reason(StoredFile::ReadStatus::Missing);
        content = resource.readAll();
        return QString();
    }
    return StoredFileNotice::reason(StoredFile::read(path, maxThemeFileBytes, content));
}

// The fonts the style sheets name are often missing; these take their place.
void addFontFallbacks()
{
    QFont::insertSubstitutions("Source Code Pro", {"DejaVu Sans Mono", "Liberation Mono", "Monospace"});
    QFont::insertSubstitutions("Source Sans Pro Semibold", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
}

// Qt's own messages join the program's records: warnings reach the terminal, debug and
// information only the log file (unless the operator asked for everything).
thread_local bool routingQtMessage = false;

void routeQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (routingQtMessage) { // a message raised while logging: no second trip through the logger
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    routingQtMessage = true;
    Logger &logger = Logger::instance();
    switch (type) {
    case QtDebugMsg:
        logger.debug(message);
        break;
    case QtInfoMsg:
        logger.info(message);
        break;
    case QtWarningMsg:
        logger.warning(message);
        break;
    case QtCriticalMsg:
        logger.critical(message);
        break;
    case QtFatalMsg:
        logger.fatal(message);
        break;
    }
    routingQtMessage = false;
}

} // namespace

int qtVersionNumber(const char *versionText)
{
    if (!versionText)
        return 0;
    const char *cursor = versionText;
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        char *end = nullptr;
        const long value = std::strtol(cursor, &end, 10);
        if (end == cursor)
            return 0;
        parts[i] = static_cast<int>(value);
        cursor = (*end != '\0') ? end + 1 : end; // one separator character
    }
    return (parts[0] << 16) | (parts[1] << 8) | parts[2];
}

int runtimeVersion()
{
    return qtVersionNumber(qVersion());
}

bool checkQtVersion(const char *runtimeVersionText, std::ostream &out, const char *builtWithText)
{
    const int required = qtVersionNumber(PanelApp::requiredQtVersion);
    const int running = qtVersionNumber(runtimeVersionText);
    if (running >= required) {
        out << "Running with Qt " << runtimeVersionText << ", built with Qt " << builtWithText << '\n';
        return true;
    }
    out << "Program can't run with Qt " << (runtimeVersionText ? runtimeVersionText : "")
        << ". Required version is at least " << PanelApp::requiredQtVersion << '\n';
    return false;
}

bool checkQtVersion(const char * /*programPath*/)
{
    const bool ok = checkQtVersion(qVersion(), std::cout);
    std::cout.flush();
    return ok;
}

void ignoreFileSizeLimitSignal()
{
    // A file size limit (ulimit -f, a service's limit) would end the program at the first
    // write beyond it (the start line to a log file past it, the engine's captures) and
    // leave half-written files behind; ignored, such a write fails with EFBIG and every
    // save reports it as a failed write.
    std::signal(SIGXFSZ, SIG_IGN);
}

PanelApp::PanelApp(int &argc, char **argv) : QApplication(argc, argv)
{
    ignoreFileSizeLimitSignal(); // again, for a program whose main did not
    // From the start on: a logout while the window is built still closes it properly.
    auto *terminationSignals = new TerminationSignals(signalExitDeadlineMs, this);
    connect(terminationSignals, &TerminationSignals::received, this, &PanelApp::onTerminationSignal);
    DisplayLossWatch::watch([this] { onDisplayLost(); });
    // No widget of the program draws with OpenGL. Made for it, a window goes through the GL
    // library of the display, which crashes when the display is lost while the window is
    // made, before anything could be saved; plain windows meet the loss as every other step.
    setAttribute(Qt::AA_ForceRasterWidgets);
    init();
    for (int i = 0; i < argc; ++i)
        m_arguments << QString::fromUtf8(argv[i]);
}

PanelApp::~PanelApp()
{
    DisplayLossWatch::stop();
    // The window's close saved them already (and told of a failure); only a program that
    // ends without that close saves them here.
    if (!optionsSaveTried)
        saveOptions();
    // Objects released with deleteLater while the window closed: the event loop has
    // ended and would never delete them.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PanelApp::init()
{
    initPanelResources();
    // Problems with the stored files are found before any window can show them.
    Logger::instance().keepNoticesForFirstStatusWidget();
    const Options options = load_from_environment(organisation, application);
    nameProgram();
    save_to_cache(options);
    addFontFallbacks();
    setOptions(options);
    lockDataFolder();
}

// Saves cut short (kill -9, a file size limit) leave their temporary files; the program
// holding the data folder is the only one that saves there, so none of them is being
// written, unless some process still has it open.
void PanelApp::removeLeftoverTemporaries(const Options &options)
{
    if (DataFolderLock::state() != DataFolderLock::State::Held)
        return;
    const QFileInfo optionsFile(options_file_path(organisation, application));
    QStringList removed = LeftoverTemporaries::remove(
        optionsFile.absolutePath(), LeftoverTemporaries::optionsSavePattern(optionsFile.fileName()));
    if (!options.data_directory.isEmpty())
        removed +=
            LeftoverTemporaries::remove(options.data_directory, LeftoverTemporaries::rawCapturePattern());
    removed += LeftoverTemporaries::remove(dataFolder(), LeftoverTemporaries::configurationSavePattern());
    // Without the final separator, through which a link in the folder's place would be followed.
    const QString calibrations = QDir::cleanPath(InstrumentModel::calibrationsFolder());
    removed += LeftoverTemporaries::remove(calibrations, LeftoverTemporaries::calibrationSavePattern());
    removed += LeftoverTemporaries::remove(
        calibrations,
        LeftoverTemporaries::storedFileSavePattern(QLatin1String(CalibrationKitTableModel::fileName)));
    removed += LeftoverTemporaries::remove(
        QDir::cleanPath(AnnotatedPlot::PlotSettings::folderBeside(calibrations)),
        LeftoverTemporaries::storedFileSavePattern(QLatin1String(AnnotatedPlot::PlotSettings::fileName)));
    if (removed.isEmpty())
        return;
    QStringList shown;
    for (const QString &file : qAsConst(removed))
        shown.append(QDir::toNativeSeparators(file));
    Logger::instance().logUserMessage(
        tr("Temporary files left by saves of this program that were cut short are removed: %1")
            .arg(shown.join(QStringLiteral(", "))),
        LoggerUserMessageType::Information, 0);
}

// Before anything is saved: a second program on the same folder saves nothing.
void PanelApp::lockDataFolder()
{
    DataFolderLock::acquire(dataFolder());
}

// Told once the language is set; the notice waits for the first status widget. The notice is
// the record too: the terminal and the log file get it once.
void PanelApp::reportDataFolderLock()
{
    switch (DataFolderLock::state()) {
    case DataFolderLock::State::HeldByOther:
        Logger::instance().logUserMessage(readOnlyNotice(), LoggerUserMessageType::Warning, 0);
        break;
    case DataFolderLock::State::Blocked:
        Logger::instance().logUserMessage(blockedLockNotice(), LoggerUserMessageType::Warning, 0);
        break;
    case DataFolderLock::State::Held:
    case DataFolderLock::State::Unavailable:
        break;
    }
}

bool PanelApp::tryDataFolderAgain()
{
    if (DataFolderLock::mayReplaceFiles())
        return true;
    const QString folder = dataFolder();
    if (DataFolderLock::tryAgain() == DataFolderLock::State::HeldByOther)
        return false; // the close says what becomes of the changes
    Logger::instance().warning(tr("The other rfconsole has ended: this one saves its changes in the data "
                                  "folder %1, none of them over a file saved there since this one read it")
                                   .arg(QDir::toNativeSeparators(folder)));
    return true;
}

QString PanelApp::blockedLockNotice()
{
    return tr("The lock file %1 cannot be taken over nor removed: this window saves as usual, but cannot "
              "tell whether another one uses the data folder. Remove the file when no other window of the "
              "program runs.")
        .arg(QDir::toNativeSeparators(DataFolderLock::lockFilePath()));
}

QString PanelApp::readOnlyNotice()
{
    return tr("Another window of the program uses the data folder %1. This window saves nothing there: "
              "options, schemes and page layouts changed here can be kept in new files beside the stored "
              "ones when it closes.")
        .arg(QDir::toNativeSeparators(dataFolder()));
}

QString PanelApp::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void PanelApp::setOptions(const Options &options)
{
    m_language = options.app_language;
    const bool light = options.color_theme == 1;
    m_styleSheetPath = light ? lightTheme : darkTheme;
    QPalette palette;
    palette.setColor(QPalette::Window, light ? Qt::white : Qt::black);
    palette.setColor(QPalette::WindowText, light ? Qt::black : Qt::white);
    setPalette(palette);
}

void PanelApp::setup()
{
    parseCommandLine();
    setupLogging();
    setLanguage();
    // Told in the operator's language: after the translations are installed.
    removeLeftoverTemporaries(load_from_cache());
    setTheme();
    reportOptionsStoreProblem();
    reportDataFolderLock();
}

// Told once the language is set; the notice waits for the first status widget.
void PanelApp::reportOptionsStoreProblem()
{
    const OptionsStoreProblem problem = options_store_problem();
    if (problem.file.isEmpty())
        return;
    if (!problem.leftOutKeys.isEmpty()) {
        QStringList values;
        for (const QString &key : problem.leftOutKeys)
            values.append(storedValue::refusedText(key));
        Logger::instance().logUserMessage(
            StoredFileNotice::partlyUsedText(problem.file, values.join(QStringLiteral(", ")), problem.keptAs),
            LoggerUserMessageType::Warning, 0);
        return;
    }
    StoredFileNotice::unread(problem.file, problem.reason, problem.keptAs,
                             problem.leftAlone ? tr("Default options are used and not saved to it.")
                                               : tr("Default options are used."));
}

QString PanelApp::logDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
}

void PanelApp::setupLogging()
{
    Logger &logger = Logger::instance();
    if (!logger.setLogDirectory(logDirectory()))
        logger.warning(QStringLiteral("cannot write the log file in ") + logDirectory());
    if (isVerbose())
        logger.setConsoleMessageTypes(Logger::allMessageTypes());
    qInstallMessageHandler(routeQtMessage);
}

struct PanelApp::CommandLineOptions
{
    QCommandLineOption techno;
    QCommandLineOption theme;
    QCommandLineOption verbose;
};

PanelApp::CommandLineOptions PanelApp::addCommandLineOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription("signal analyzer panel");
    parser.addHelpOption();
    parser.addVersionOption();
    CommandLineOptions options{
        QCommandLineOption("t", "techno switch"),
        QCommandLineOption("m", tr("custom theme file"), tr("file")),
        QCommandLineOption("verbose",
                           tr("also write information and debug records to the terminal (as %1=1 does); "
                              "they always go to the log file in %2")
                               .arg(QString::fromLatin1(verboseVariable), logDirectory()))};
    parser.addOption(options.techno);
    parser.addOption(options.theme);
    parser.addOption(options.verbose);
    return options;
}

// The names the folders, the window and the help text go by.
void PanelApp::nameProgram()
{
    setApplicationName(tr("Spectrum analyzer"));
    setApplicationVersion(applicationVersionText);
    setOrganizationName(tr("Vestrel"));
    setOrganizationDomain(organisationDomain);
}

void PanelApp::answerInformationRequest(int &argc, char **argv)
{
    static const char *const requests[] = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
    const auto asked = [&](const char *argument) {
        return std::any_of(std::begin(requests), std::end(requests),
                           [&](const char *request) { return std::strcmp(argument, request) == 0; });
    };
    if (!std::any_of(argv + std::min(argc, 1), argv + argc, asked))
        return;
    // A core application needs no display; the names only shape the texts (the log folder
    // named in the help is not made).
    QCoreApplication core(argc, argv);
    nameProgram();
    QCommandLineParser parser;
    addCommandLineOptions(parser);
    // Ends the process after the text (or after refusing the command line).
    parser.process(core);
}

void PanelApp::parseCommandLine()
{
    QCommandLineParser parser;
    const CommandLineOptions options = addCommandLineOptions(parser);
    parser.process(m_arguments);

    m_techno = parser.isSet(options.techno);
    // One switch for the whole program: the parts that widen their own records read it too.
    if (parser.isSet(options.verbose))
        qputenv(verboseVariable, "1");
    if (parser.isSet(options.theme)) {
        const QString file = parser.value(options.theme);
        QByteArray content;
        const QString reason = readStyleSheet(file, content);
        if (!reason.isEmpty())
            throw RuntimeError("invalid theme file " + file + ": " + reason);
        m_styleSheetPath = file;
    }
}

void PanelApp::setLanguage()
{
    if (m_language != "en")
        TranslationLoader::instance()->load(m_language);
    // The terminal's lines are the operator's to read: their kinds too.
    Logger::instance().setConsoleTypeNames({{LoggerMessageType::Debug, tr("DEBUG")},
                                            {LoggerMessageType::Info, tr("INFO")},
                                            {LoggerMessageType::Warning, tr("WARNING")},
                                            {LoggerMessageType::Critical, tr("CRITICAL")},
                                            {LoggerMessageType::Fatal, tr("FATAL")},
                                            {LoggerMessageType::Log, tr("LOG")}});
}

void PanelApp::setTheme()
{
    QByteArray content;
    if (!readStyleSheet(m_styleSheetPath, content).isEmpty())
        return; // the palette alone applies
    setStyleSheet(QString::fromUtf8(content));
}

bool PanelApp::saveOptions()
{
    optionsSaveTried = true;
    if (!DataFolderLock::savesAllowed())
        return true; // nothing of this window is saved, as it says
    return save_to_environment(load_from_cache(), organisation, application);
}

bool PanelApp::isTechno() const
{
    return m_techno;
}

void PanelApp::onTerminationSignal(int signalNumber)
{
    if (m_terminating)
        return;
    m_terminating = true;
    // Its deadline runs already (TerminationSignals).
    Logger::instance().info(tr("Signal %1 received: the window closes").arg(signalNumber));
    closeMainWindow();
}

void PanelApp::onDisplayLost()
{
    // Called inside Qt's exit(), which ends the program once this returns: the window saves
    // now, from whatever question, dialog or building step it is in, or not at all. A close
    // already under way (a logout's) may wait in a question of its own: it is done here.
    Logger::instance().warning(
        tr("The display is lost: the window saves as at a logout, then the program ends"));
    if (!std::exchange(m_terminating, true))
        startExitDeadline(tr("Saving after the display was lost"), displayLostExitStatus);
    if (MainWindow *window = mainWindow())
        window->saveAsAtLogout();
    else if (!optionsSaveTried)
        saveOptions(); // as this object's end would, which never comes
}

// A close that hangs (a device that does not answer) must not keep a logout waiting: the
// program ends after the deadline whatever it is doing. The saves replace their files whole,
// so one cut short loses nothing that was saved before.
void PanelApp::startExitDeadline(const QString &what, int exitStatus)
{
    // Made here, in the program's language: the deadline's thread only prints it.
    TerminationSignals::startExitDeadline(tr("%1 took too long: the program ends").arg(what).toLocal8Bit(),
                                          exitStatus, signalExitDeadlineMs);
}

MainWindow *PanelApp::mainWindow() const
{
    MainWindow *window = nullptr;
    for (QWidget *widget : topLevelWidgets()) {
        if (auto *candidate = qobject_cast<MainWindow *>(widget))
            window = candidate;
    }
    return window;
}

void PanelApp::closeMainWindow()
{
    MainWindow *window = mainWindow();
    if (!window || !window->isReady()) { // still being built: it is closed once it is there
        QTimer::singleShot(closeRetryMs, this, &PanelApp::closeMainWindow);
        return;
    }
    // A save under way lets the window answer: the close comes at its end, and the program
    // ends after the close.
    if (!window->closeForSignal()) {
        QTimer::singleShot(closeRetryMs, this, &PanelApp::closeMainWindow);
        return;
    }
    quit();
}

QString PanelApp::language() const
{
    return m_language;
}

QString PanelApp::styleSheetPath() const
{
    return m_styleSheetPath;
}
