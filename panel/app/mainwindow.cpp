#include "app/mainwindow.h"

#include "base/printablename.h"

#include "base/answeringwait.h"
#include "base/applicationoptions.h"
#include "base/datafolderlock.h"
#include "base/storedfileroad.h"
#include "calibration/calibrationpanel.h"
#include "startpage/instrumentselectionwidget.h"
#include "ui_mainwindow.h"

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
    m_collection.init(m_ui, this);
    setFullScreenMode(m_fullScreen);
    // What the start set itself is no change of the operator's (StoredFileRoad).
    remember_options_as_read(load_from_cache());
    m_ready = true;
}

MainWindow::~MainWindow()
{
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
    // The close's saves keep the window answering while a worker writes; another close
    // meanwhile leaves the window to the one under way.
    if (m_closeSaving) {
        event->ignore();
        return;
    }
    if (!m_saved && AnsweringWait::isWaiting()) {
        closeAfterTheWait();
        event->ignore();
        return;
    }
    if (!m_saved && !mayClose()) {
        event->ignore();
        return;
    }
    m_closeSaving = true;
    saveAtClose();
    m_closeSaving = false;
    event->accept();
}

// A save that lets the window answer may wait inside another step (the switch to another
// configuration saves the one left): a close then would save and release the schemes that
// step goes on with. It comes once the wait is over, with its questions and its saves.
void MainWindow::closeAfterTheWait()
{
    if (!std::exchange(m_closeWaits, true))
        AnsweringWait::afterWait(this, [this] {
            m_closeWaits = false;
            close();
        });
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
    // A save under way finishes before the program ends; the ones to come wait without a loop.
    AnsweringWait::endLoops();
    if (m_saved) {
        // A close whose configuration's save answered events when the display went never
        // comes back from it: the files it would have saved next are saved here.
        saveFilesAfterTheConfiguration({});
        return;
    }
    for (CalibrationPanel *page : findChildren<CalibrationPanel *>())
        page->mayCloseProgram(false);
    saveAtClose();
}

void MainWindow::saveAtClose()
{
    if (m_saved)
        return;
    // Before anything can wait for the operator (the notice below): a display lost then finds
    // the saves done.
    m_saved = true;
    // A window that saves nothing may have become the only one since it started; one that
    // has not keeps its changes beside the other one's files unless the operator let them go.
    if (PanelApp::tryDataFolderAgain())
        unmarkTitle();
    else
        keepOrLoseUnsavableChanges();
    QStringList unsaved;
    if (auto *startPage = m_collection.instrumentSelectionWidget()) {
        const QString file = startPage->clearInstrumentSchemes();
        if (!file.isEmpty())
            unsaved.append(file);
    }
    saveFilesAfterTheConfiguration(unsaved);
}

// unsaved: the configuration's file when its save failed.
void MainWindow::saveFilesAfterTheConfiguration(QStringList unsaved)
{
    if (std::exchange(m_filesAfterTheConfigurationSaved, true))
        return;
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
    return !m_closeWaits;
}

// keptBeside: the texts of the files saved beside newer ones (StoredFileRoad), which the terminal
// has had already.
void MainWindow::tellUnsavedFiles(const QStringList &files, const QStringList &keptBeside)
{
    QStringList texts;
    for (const QString &file : files)
        texts.append(StoredFileNotice::saveFailedText(file));
    if (m_closingForSignal) { // a logout: nobody is there to read a notice
        if (!texts.isEmpty())
            Logger::instance().warning(texts.join(QLatin1Char('\n')));
        return;
    }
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
