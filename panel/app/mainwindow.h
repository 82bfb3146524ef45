#pragma once

#include "app/inputhold.h"
#include "app/screencollection.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class ModalCloseWatch;

namespace Ui {
class MainWindow;
}

// The one window of the program: a top line, the current page and a side bar with the
// page's settings and the measurement progress. What the frames show is decided by the
// screen collection.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    // With an instrument model made elsewhere (tests script its engine).
    MainWindow(QWidget *parent, InstrumentModel *model);
    ~MainWindow() override;

    // Where a first start puts the window: centred on the available screen area, most of
    // it (nearly the whole width of a narrow screen), at least the minimum size unless the screen
    // is smaller.
    static QRect firstStartGeometry(const QRect &available, const QSize &minimum);

    void setTechno(bool techno);
    // Ends the title of a window that saves nothing, since another program holds its data folder.
    static QString readOnlyTitleMark();
    ScreenCollection &collection();
    // The close of a logout (SIGTERM and the like): open dialogs are dismissed and nothing
    // waits for an answer; what a close saves is saved. False while the close's saves are
    // under way (SaveQueue): the window goes once they are done.
    bool closeForSignal();
    // What a logout's close saves, saved now, when no event loop will run again (the display
    // is lost): from whatever question or dialog the window waits in, also one of a close
    // under way, and while the window is built. A close whose saves are under way has them
    // finished and the files after them saved.
    void saveAsAtLogout();
    // Built and shown; the program's event loop runs from here on.
    bool isReady() const { return m_ready; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setup();
    bool closeNow();
    void startCloseSaves();
    void finishClose();
    bool mayClose();
    bool operatorSettlesUnsavableChanges();
    QStringList unsavableChanges();
    // Starts what the close saves, once; a window that cannot save keeps its changes beside
    // the files, or loses them when the operator said so.
    void saveAtClose();
    void saveFilesAfterTheConfiguration();
    void keepOrLoseUnsavableChanges();
    void restoreOptions();
    void storeOptions();
    void tellUnsavedFiles(const QStringList &files, const QStringList &keptBeside);
    void markTitleWhenSavingNothing();
    void unmarkTitle();

    static constexpr int unsavedNoticeMs = 15000;
    void setFullScreenMode(bool fullScreen);

    Ui::MainWindow *m_ui;
    ScreenCollection m_collection;
    bool m_fullScreen = false;
    bool m_closingForSignal = false;
    bool m_ready = false;
    bool m_saved = false;       // the close's saves are started
    bool m_closeSaving = false; // and under way: the window answers, the operator's input is held
    bool m_closeDone = false;   // and done: the window goes
    int m_closeEvents = 0;      // close events being handled, one inside the other
    bool m_loopsEnded = false;  // no event loop runs again (the display is lost)
    QStringList m_unsavedFiles; // the configuration's file when its save failed
    InputHold m_inputHold;
    std::unique_ptr<ModalCloseWatch> m_modalCloseWatch;
    bool m_filesAfterTheConfigurationSaved = false;
    bool m_loseUnsavableChanges = false;
    static constexpr int maxDialogsClosedForSignal = 8;
};
