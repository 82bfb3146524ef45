#pragma once

#include "app/screencollection.h"

#include <QMainWindow>
#include <QStringList>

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
    // waits for an answer; what a close saves is saved. False when the close comes only once
    // a save under way is done (AnsweringWait).
    bool closeForSignal();
    // What a logout's close saves, saved now, when no event loop will run again (the display
    // is lost): from whatever question or dialog the window waits in, also one of a close
    // under way, and while the window is built. Nothing more when the close has saved already;
    // a close whose configuration's save is under way (AnsweringWait) has that save finished
    // and the files after it saved.
    void saveAsAtLogout();
    // Built and shown; the program's event loop runs from here on.
    bool isReady() const { return m_ready; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setup();
    bool mayClose();
    bool operatorSettlesUnsavableChanges();
    QStringList unsavableChanges();
    // Writes what the close saves, once; a window that cannot save keeps its changes beside
    // the files, or loses them when the operator said so.
    void saveAtClose();
    void saveFilesAfterTheConfiguration(QStringList unsaved);
    void closeAfterTheWait();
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
    bool m_saved = false;
    bool m_closeSaving = false;
    bool m_closeWaits = false;
    bool m_filesAfterTheConfigurationSaved = false;
    bool m_loseUnsavableChanges = false;
    static constexpr int maxDialogsClosedForSignal = 8;
};
