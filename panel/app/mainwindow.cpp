#include "app/mainwindow.h"

#include "base/applicationoptions.h"
#include "base/datafolderlock.h"
#include "base/printablename.h"
#include "base/savequeue.h"
#include "base/storedfileroad.h"
#include "calibration/calibrationpanel.h"
#include "startpage/instrumentselectionwidget.h"
#include "ui_mainwindow.h"

#include "app/modalclosewatch.h"
#include "app/panelapp.h"
#include "app/unsavablechangesquestion.h"
#include "base/storedfilenotice.h"
#include "plots/plotsettings.h"

#include <logger.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {

// Share of the available screen a first start takes in each direction.
constexpr double firstStartShare = 0.9;
// On a screen narrower than this, that share of its width leaves the top line too narrow for
// the pages' titles (on a 1280-pixel screen they read "Phase …", "Modula…"; whole, in English
// and in Russian, from a window of about 1270 pixels): a first start takes the whole width
// there but for the room of the window's frame on either side.
constexpr int narrowScreenWidth = 1440;
constexpr int frameAllowance = 8;

} // namespace

QRect MainWindow::firstStartGeometry(const QRect &available, const QSize &minimum)
{
    // Most of the screen, never below what the window needs, never beyond the screen.
    QSize size(qRound(available.width() * firstStartShare), qRound(available.height() * firstStartShare));
    if (available.width() < narrowScreenWidth)
        size.setWidth(available.width() - frameAllowance);
    size = size.expandedTo(minimum).boundedTo(available.size());
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(available.center());
    return geometry;
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), m_ui(new Ui::MainWindow), m_collection(this)
{
    setup();
}

MainWindow::MainWindow(QWidget *parent, InstrumentModel *model)
    : QMainWindow(parent), m_ui(new Ui::MainWindow), m_collection(this, model)
{
    setup();
}

void MainWindow::setup()
{
    m_ui->setupUi(this);
    // Queued connections carry page kinds.
    qRegisterMetaType<ContentWidgetType>("ContentWidgetType");
    restoreOptions();
    markTitleWhenSavingNothing();
    show();
    // The window manager's close while a question stands open (Qt drops it) closes as a
    // logout's does: the question goes unanswered, nothing it would do is done.
    m_modalCloseWatch = std::make_unique<ModalCloseWatch>(this, [this] {
        Logger::instance().info(QStringLiteral("The window manager closes the window while a question is "
                                               "open: it closes as at a logout"));
        closeForSignal();
    });
    m_collection.init(m_ui, this);
    setFullScreenMode(m_fullScreen);
    // What the start set itself is no change of the operator's (StoredFileRoad).
    remember_options_as_read(load_from_cache());
    m_ready = true;
}

MainWindow::~MainWindow()
{
    // A window gone before its close's saves were done (no event loop ran meanwhile) has them
    // finished, and the files after them saved, as at a logout.
    if (m_closeSaving) {
        m_closingForSignal = true;
        m_loopsEnded = true;
        SaveQueue::finishAll();
    }
    delete m_ui;
}

void MainWindow::setTechno(bool techno)
{
    m_collection.setTechno(techno);
}

ScreenCollection &MainWindow::collection()
{
    return m_collection;
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::LanguageChange)
        markTitleWhenSavingNothing();
}

// The title of a window that saves nothing says so, whatever the pages put there.
void MainWindow::markTitleWhenSavingNothing()
{
    if (DataFolderLock::savesAllowed())
        return;
    const QString mark = readOnlyTitleMark();
    if (!windowTitle().endsWith(mark))
        setWindowTitle(windowTitle() + mark);
}

void MainWindow::unmarkTitle()
{
    const QString mark = readOnlyTitleMark();
    if (windowTitle().endsWith(mark))
        setWindowTitle(windowTitle().chopped(mark.size()));
}

QString MainWindow::readOnlyTitleMark()
{
    return tr(" - read-only (another window uses the data folder)");
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    ++m_closeEvents;
    event->setAccepted(closeNow());
    --m_closeEvents;
}

// True when the window may go now. The close's saves go on on the worker while the window
// answers; another close meanwhile leaves the window to the one under way, which closes it
// once every save asked for before its end is done and told.
bool MainWindow::closeNow()
{
    if (m_closeDone)
        return true;
    if (m_closeSaving)
        return false;
    // A close of a logout's may come and end while the operator is asked here.
    if (!m_saved && !mayClose())
        return false;
    if (!m_saved)
        startCloseSaves();
    if (m_closeDone)
        return true;
    if (m_closeSaving)
        m_inputHold.hold(this);
    return false;
}

void MainWindow::startCloseSaves()
{
    m_closeSaving = true;
    saveAtClose();
    // After every save asked for before, the switch's of a configuration left included: the
    // program does not end with a file half written.
    SaveQueue::afterAll(this, [this] { finishClose(); });
}

void MainWindow::finishClose()
{
    m_closeSaving = false;
    m_inputHold.release();
    saveFilesAfterTheConfiguration();
    m_closeDone = true;
    // Inside the close's own event the window goes as that event ends; once no event loop
    // runs (the display is lost), the program ends as it is.
    if (m_closeEvents == 0 && !m_loopsEnded)
        close();
}

// The operator's close asks first about what it would lose: the operator may rather go on. A
// logout does not wait for answers, also one that came while the operator was asked (its own
// close is no more than a call inside this one, and the question has been dismissed).
bool MainWindow::mayClose()
{
    for (CalibrationPanel *page : findChildren<CalibrationPanel *>()) {
        if (page->mayCloseProgram(!m_closingForSignal))
            continue;
        if (!m_closingForSignal)
            return false;
        page->mayCloseProgram(false);
    }
    if (m_closingForSignal)
        return true;
    // A logout while the operator is asked this goes on as well.
    return operatorSettlesUnsavableChanges() || m_closingForSignal;
}

// A window that cannot save names what its close would lose; the operator keeps it beside the
// files, loses it, or goes back. A window that became the only one since it started saves.
bool MainWindow::operatorSettlesUnsavableChanges()
{
    if (PanelApp::tryDataFolderAgain())
        return true;
    const QStringList changes = unsavableChanges();
    if (changes.isEmpty())
        return true;
    switch (UnsavableChangesQuestion::ask(this, PanelApp::dataFolder(), changes)) {
    case UnsavableChangesQuestion::Answer::KeepBeside:
        return true;
    case UnsavableChangesQuestion::Answer::Lose:
        m_loseUnsavableChanges = true;
        return true;
    case UnsavableChangesQuestion::Answer::GoBack:
        break;
    }
    return false;
}

// What the close would write, named for the operator: the current configuration with the
// pages' settings, the options, the plot colours.
QStringList MainWindow::unsavableChanges()
{
    QStringList changes;
    if (auto *startPage = m_collection.instrumentSelectionWidget()) {
        const QString configuration = startPage->changedConfigurationName();
        if (!configuration.isEmpty())
            changes.append(tr("the configuration \"%1\"").arg(printableName(configuration)));
    }
    storeOptions();
    if (options_changed_since_read(load_from_cache()))
        changes.append(tr("the options"));
    if (AnnotatedPlot::settings().hasOwnChanges())
        changes.append(tr("the plot colours"));
    return changes;
}

void MainWindow::saveAsAtLogout()
{
    m_closingForSignal = true;
    m_loopsEnded = true;
    // The saves under way finish before the program ends, with what follows them (the rest of
    // a close under way), waited for without an event loop; so are the close's own.
    SaveQueue::finishAll();
    if (!m_saved) {
        for (CalibrationPanel *page : findChildren<CalibrationPanel *>())
            page->mayCloseProgram(false);
        saveAtClose();
        SaveQueue::finishAll();
    }
    saveFilesAfterTheConfiguration();
}

// Starts the saves of the close, once: the configuration's on the worker (its failure is
// known once it is done), the schemes released at once.
void MainWindow::saveAtClose()
{
    if (m_saved)
        return;
    // Before anything can wait for the operator (the notice below): a display lost then finds
    // the saves started.
    m_saved = true;
    // A window that saves nothing may have become the only one since it started; one that
    // has not keeps its changes beside the other one's files unless the operator let them go.
    if (PanelApp::tryDataFolderAgain())
        unmarkTitle();
    else
        keepOrLoseUnsavableChanges();
    if (auto *startPage = m_collection.instrumentSelectionWidget())
        startPage->clearInstrumentSchemes([this](const QString &unsaved) {
            if (!unsaved.isEmpty())
                m_unsavedFiles.append(unsaved);
        });
}

// Once the configuration's save is done: the other files, and what failed told.
void MainWindow::saveFilesAfterTheConfiguration()
{
    if (std::exchange(m_filesAfterTheConfigurationSaved, true))
        return;
    QStringList unsaved = m_unsavedFiles;
    storeOptions();
    // The files otherwise written at exit are written now as well, while the operator
    // can still be told that one of them failed.
    if (!AnnotatedPlot::settings().saveSettings())
        unsaved.append(AnnotatedPlot::settings().filePath());
    if (qobject_cast<PanelApp *>(QCoreApplication::instance()) && !options_store_problem().leftAlone &&
        !PanelApp::saveOptions())
        unsaved.append(options_file_path(PanelApp::organisation, PanelApp::application));
    const QStringList keptBeside = StoredFileRoad::takeKeptTexts();
    if (!unsaved.isEmpty() || !keptBeside.isEmpty())
        tellUnsavedFiles(unsaved, keptBeside);
}

void MainWindow::keepOrLoseUnsavableChanges()
{
    const QString folder = PanelApp::dataFolder();
    if (m_loseUnsavableChanges) {
        Logger::instance().warning(
            tr("Another rfconsole still uses the data folder %1: the changes of this one are not saved, as "
               "the operator chose")
                .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    DataFolderLock::keepChangesBeside();
    Logger::instance().warning(tr("Another rfconsole still uses the data folder %1: this one keeps its "
                                  "changes beside the files there")
                                   .arg(QDir::toNativeSeparators(folder)));
}

bool MainWindow::closeForSignal()
{
    m_closingForSignal = true;
    // A dialog open at the time would hold the close in its own loop.
    for (int i = 0; i < maxDialogsClosedForSignal; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    close();
    return m_closeDone;
}

// keptBeside: the texts of the files saved beside newer ones (StoredFileRoad), which the terminal
// has had already.
void MainWindow::tellUnsavedFiles(const QStringList &files, const QStringList &keptBeside)
{
    QStringList texts;
    for (const QString &file : files)
        texts.append(StoredFileNotice::saveFailedText(file));
    // Changes lost are a warning on the terminal and in the log however the window closes: the
    // notice below closes by itself.
    if (!texts.isEmpty())
        Logger::instance().warning(texts.join(QLatin1Char('\n')));
    if (m_closingForSignal) // a logout: nobody is there to read a notice
        return;
    const QString kept = DataFolderLock::keepsChangesBeside() ? tr("Changes kept beside the files")
                                                              : tr("Changes kept beside newer files");
    const QString title = files.isEmpty() ? kept : tr("Files not saved");
    // One paragraph per file: each names two long paths.
    QMessageBox box(QMessageBox::Warning, title, (texts + keptBeside).join(QStringLiteral("\n\n")),
                    QMessageBox::Ok, this);
    // The program is closing: the notice must not keep it open for good.
    QTimer::singleShot(unsavedNoticeMs, &box, &QMessageBox::accept);
    box.exec();
}

void MainWindow::restoreOptions()
{
    const Options options = load_from_cache();
    // A first start (or a stored geometry that cannot be read) fits the screen; a stored
    // one brings back size, place and the maximised state.
    if (options.mainwindow_geometry.isEmpty() || !restoreGeometry(options.mainwindow_geometry)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(firstStartGeometry(screen->availableGeometry(), minimumSizeHint()));
    }
    m_fullScreen = options.full_screen_on_start;
}

void MainWindow::storeOptions()
{
    Options options = load_from_cache();
    options.mainwindow_geometry = saveGeometry();
    // A window still being built has no start page to tell yet: the mode stays as read.
    if (m_ready)
        options.demoMode = m_collection.isDemo();
    save_to_cache(options);
}

void MainWindow::setFullScreenMode(bool fullScreen)
{
    if (fullScreen)
        showFullScreen();
    else if (isFullScreen())
        showNormal(); // a restored maximised window stays maximised
}
