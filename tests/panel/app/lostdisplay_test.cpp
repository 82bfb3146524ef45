// A lost X display (the server ended, a network display dropped) as the operator meets it:
// the real program on an X server of the test's own, which the test ends while the window
// measures, calibrates, asks a question or shows a dialog.
#include "programwindows.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace {

class LostDisplayTest : public ChangedWindowTest
{
protected:
    void SetUp() override { startServer(); }
    void TearDown() override { endProcess(m_server); }

    void startServer()
    {
        m_display.clear();
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted())
            GTEST_SKIP() << "no Xvfb";
        // Xvfb writes the number of the display it chose once it accepts clients.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                m_server.waitForReadyRead(20);
                m_display += m_server.readAllStandardOutput();
                return m_display.endsWith('\n') || m_server.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_TRUE(m_display.endsWith('\n')) << m_server.readAllStandardError().toStdString();
    }

    QMap<QString, QString> onTheDisplay() const
    {
        return {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":" + QString::fromLatin1(m_display.trimmed())}};
    }
    void loseTheDisplay() { endProcess(m_server); }
    // The window ends by itself once its display is gone (by its deadline at the latest);
    // false when it had to be killed.
    static bool endsByItself(Window &window)
    {
        const bool ended = window.process.waitForFinished(closeWaitMs);
        if (!ended)
            endProcess(window.process);
        window.collect();
        return ended;
    }
    // Ended by the loss as Qt ends a program then, having said that it saved first.
    static void expectEndedByTheLoss(Window &window)
    {
        ASSERT_TRUE(endsByItself(window)) << window.err.toStdString();
        EXPECT_EQ(window.process.exitStatus(), QProcess::NormalExit) << window.err.toStdString();
        EXPECT_EQ(window.process.exitCode(), 1) << "Qt's own status after a lost display";
        EXPECT_TRUE(window.err.contains("The display is lost: the window saves as at a logout"))
            << window.err.toStdString();
    }
    // A window of the program on this display, with changes n, once it shows its question.
    void startAsking(Window &window, int n, QMap<QString, QString> environment)
    {
        const QMap<QString, QString> display = onTheDisplay();
        for (auto it = display.cbegin(); it != display.cend(); ++it)
            environment.insert(it.key(), it.value());
        start(window, n, environment);
        ASSERT_TRUE(window.waitFor("asking")) << window.out.toStdString() << window.err.toStdString();
    }

private:
    QProcess m_server;
    QByteArray m_display;
};

} // namespace

// The X display went (the server killed, a network display dropped) while the program
// measured: Qt's xcb platform ended it at once with status 1, and the window's changes were
// lost with it. The window saves as at a logout before Qt ends the program.
TEST_F(LostDisplayTest, LostDisplaySavesTheWindowAsALogoutWould)
{
    Window window;
    start(window, firstChanges, onTheDisplay());
    ASSERT_TRUE(window.waitFor("changed")) << window.out.toStdString() << window.err.toStdString();

    loseTheDisplay();
    expectEndedByTheLoss(window);
    expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
    EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock goes with the program";
}

// The same during a calibration run: the run is stopped, not applied, as at a logout, and
// the record says so; what the close saves is saved.
TEST_F(LostDisplayTest, LostDisplayDuringACalibrationRunStopsItAndSaves)
{
    Window window;
    QMap<QString, QString> environment = onTheDisplay();
    environment.insert("RFC_PROBE_CALIBRATE", "1");
    start(window, firstChanges, environment);
    ASSERT_TRUE(window.waitFor("calibrating")) << window.out.toStdString() << window.err.toStdString();

    loseTheDisplay();
    ASSERT_TRUE(endsByItself(window)) << window.err.toStdString();
    EXPECT_EQ(window.process.exitStatus(), QProcess::NormalExit) << window.err.toStdString();
    EXPECT_EQ(window.process.exitCode(), 1);
    EXPECT_TRUE(window.err.contains("The program closes during a calibration run: the run is stopped, its "
                                    "points are not applied"))
        << window.err.toStdString();
    expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
}

// Qt's warning before it ends the program is no part of the loss: with Qt's warnings switched
// off (a rule many operators set against their noise) the window was closed on that warning
// alone and saved nothing. The state of the connection tells the loss.
TEST_F(LostDisplayTest, LostDisplayIsToldByTheConnectionNotByQtsWarning)
{
    Window window;
    QMap<QString, QString> environment = onTheDisplay();
    environment.insert("QT_LOGGING_RULES", "*.warning=false");
    start(window, firstChanges, environment);
    ASSERT_TRUE(window.waitFor("changed")) << window.out.toStdString() << window.err.toStdString();

    loseTheDisplay();
    expectEndedByTheLoss(window);
    expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
}

namespace {

// A question or dialog of the window that holds the data folder, open when the display goes.
struct OpenQuestion
{
    const char *name;
    const char *calibrate; // the probe's calibration run before it, if any
    const char *ask;       // what the probe opens (RFC_PROBE_ASK)
    const char *record;    // what the terminal says besides, if anything
};

void PrintTo(const OpenQuestion &question, std::ostream *out)
{
    *out << question.name;
}

class LostDisplayAtQuestionTest : public LostDisplayTest, public ::testing::WithParamInterface<OpenQuestion>
{
protected:
    // The window started with its changes and the question open.
    void startAtTheQuestion(Window &window)
    {
        const OpenQuestion &question = GetParam();
        QMap<QString, QString> environment{{"RFC_PROBE_ASK", question.ask}};
        if (question.calibrate)
            environment.insert("RFC_PROBE_CALIBRATE", question.calibrate);
        startAsking(window, firstChanges, environment);
    }

    // What a logout's close leaves: the terminal's record of the question, every file the
    // close writes holding the changes, and no lock.
    void expectSavedAsAtALogout(const Window &window)
    {
        const OpenQuestion &question = GetParam();
        if (question.record) {
            EXPECT_TRUE(window.err.contains(question.record)) << window.err.toStdString();
        }
        expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
        EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock goes with the program";
    }
};

// Every question and dialog of the window waits for its answer in an event loop of its own.
// Lost there, the display ended the program from inside that loop: a close waiting in its own
// question was rejected and closed again, which Qt ignores on a closing window, and nothing
// was saved. From each of them the window now saves as at a logout: the run is stopped, its
// points not applied, and every file the close writes holds the window's changes.
TEST_P(LostDisplayAtQuestionTest, LostDisplaySavesAsALogoutWould)
{
    Window window;
    startAtTheQuestion(window);

    loseTheDisplay();
    expectEndedByTheLoss(window);
    expectSavedAsAtALogout(window);
}

// The questions the window asks and the dialogs it opens: the close's own (a calibration run
// going, a finished run not applied), the start page's (deleting a configuration), the
// calibration page's (the reference generator's selector with its search, a file dialog, the
// question before a table with points outside the level window is applied), the
// spectrum page's (a channel's colour) and a graph dragged to another place, which waits in
// Qt's loop of the drag. The question of a window that cannot save and the close's notice are
// LostDisplayTest's below, with two windows.
const OpenQuestion openQuestions[] = {
    {"RunInProgress", "1", "close",
     "The program closes during a calibration run: the run is stopped, its points are not applied"},
    {"RunNotApplied", "finished", "close", "The program closes after a calibration run whose"},
    {"DeleteConfiguration", nullptr, "delete-configuration", nullptr},
    {"ReferenceSelector", nullptr, "generator", nullptr},
    {"FileDialog", nullptr, "file", nullptr},
    {"ApplyCalibration", "outside", "apply", "The program closes after a calibration run whose"},
    {"ColourDialog", nullptr, "colour", nullptr},
    {"GraphDrag", nullptr, "drag", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Questions, LostDisplayAtQuestionTest, ::testing::ValuesIn(openQuestions),
                         [](const ::testing::TestParamInfo<OpenQuestion> &info) { return info.param.name; });

// Sends the window manager's close (WM_DELETE_WINDOW, as its close button does) to a window of
// the display; false when the display could not be reached.
bool sendWindowManagerClose(const QString &display, quint32 window)
{
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const auto atom = [&](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    bool sent = xcb_connection_has_error(connection) == 0;
    if (sent) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        // A round trip: the server has taken the event before the connection goes (one that
        // ends with requests unread may lose them).
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        sent = xcb_connection_has_error(connection) == 0;
    }
    xcb_disconnect(connection);
    return sent;
}

class WindowManagerCloseAtQuestionTest : public LostDisplayAtQuestionTest
{
};

// The window manager's close (the window's close button, a session's "close all") while a
// question or dialog stood open: Qt drops the close of a window a modal widget blocks, and the
// window stayed for minutes until a signal ended it. Now it closes as a logout's close does:
// the question goes unanswered (nothing it would do is done, a calibration run is stopped and
// not applied, as the terminal says), and every file the close writes holds the changes.
TEST_P(WindowManagerCloseAtQuestionTest, WindowManagerCloseAtAQuestionClosesAsALogoutDoes)
{
    Window window;
    startAtTheQuestion(window);
    const QString id = window.lineAfter("window ");
    ASSERT_FALSE(id.isEmpty()) << window.out.toStdString();

    ASSERT_TRUE(sendWindowManagerClose(onTheDisplay().value("DISPLAY"), id.toUInt()));
    ASSERT_TRUE(window.endsWell()) << "the close was not answered\n" << window.err.toStdString();
    expectSavedAsAtALogout(window);
}

// The questions and dialogs; not the drag, which is no question, and which Qt's X11 platform takes
// no window manager's message in until the pointer is let go.
std::vector<OpenQuestion> modalQuestions()
{
    std::vector<OpenQuestion> modal;
    for (const OpenQuestion &question : openQuestions)
        if (std::strcmp(question.ask, "drag") != 0)
            modal.push_back(question);
    return modal;
}

INSTANTIATE_TEST_SUITE_P(Questions, WindowManagerCloseAtQuestionTest, ::testing::ValuesIn(modalQuestions()),
                         [](const ::testing::TestParamInfo<OpenQuestion> &info) { return info.param.name; });

} // namespace

// A window that cannot save (another window holds the data folder) asks at its close whether
// to keep its changes beside the files. Lost at that question, the display left nothing of
// them; now they are kept beside the files as a logout keeps them, and the other window's
// files stay as they are.
TEST_F(LostDisplayTest, LostDisplayAtTheQuestionOfAWindowThatCannotSaveKeepsItsChangesBeside)
{
    saveEarlierRun();
    const QMap<QString, QByteArray> earlier = filesOfHome();
    Window first;
    start(first, firstChanges);
    ASSERT_TRUE(first.waitFor("changed")) << first.out.toStdString();
    Window second;
    startAsking(second, secondChanges, {{"RFC_PROBE_ASK", "close"}});

    loseTheDisplay();
    expectEndedByTheLoss(second);
    expectChangesOf(secondChanges, beside(configFile()), beside(optionsFile()), beside(plotFile()));
    for (const QString &file : {configFile(), optionsFile(), plotFile()})
        EXPECT_EQ(bytesOf(file), earlier.value(file)) << file.toStdString();
    ASSERT_TRUE(first.close()) << first.err.toStdString();
    expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
}

// The close's notice names the files it kept beside newer ones; lost while it shows, the
// display finds the saves done, and nothing is written twice.
TEST_F(LostDisplayTest, LostDisplayAtTheClosesNoticeKeepsWhatTheCloseSaved)
{
    saveEarlierRun();
    Window first;
    start(first, firstChanges);
    ASSERT_TRUE(first.waitFor("changed")) << first.out.toStdString();
    Window second;
    QMap<QString, QString> environment = onTheDisplay();
    environment.insert("RFC_PROBE_ASK", "close-on-input");
    start(second, secondChanges, environment);
    ASSERT_TRUE(second.waitFor("changed")) << second.out.toStdString();
    ASSERT_TRUE(first.close()) << first.err.toStdString();
    second.process.write("\n");
    ASSERT_TRUE(second.waitFor("asking")) << second.out.toStdString() << second.err.toStdString();
    EXPECT_TRUE(second.lineAfter("question: ").startsWith("File ")) << second.out.toStdString();

    loseTheDisplay();
    expectEndedByTheLoss(second);
    expectChangesOf(firstChanges, configFile(), optionsFile(), plotFile());
    expectChangesOf(secondChanges, beside(configFile()), beside(optionsFile()), beside(plotFile()));
    EXPECT_FALSE(QFileInfo::exists(beside(configFile()) + ".1")) << "kept beside twice";
}

// Lost while the window was being built (Qt's event loops run inside its building), the
// display ended the program before the close that waited for the window came: what the start
// holds is saved as at a logout.
TEST_F(LostDisplayTest, LostDisplayWhileTheWindowIsBuiltSaves)
{
    Window window;
    QMap<QString, QString> environment = onTheDisplay();
    environment.insert("RFC_PROBE_BUILD_ON_INPUT", "1");
    start(window, firstChanges, environment);
    ASSERT_TRUE(window.waitFor("building")) << window.out.toStdString() << window.err.toStdString();

    loseTheDisplay();
    window.process.write("\n");
    expectEndedByTheLoss(window);
    EXPECT_TRUE(optionsSaved()) << window.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock goes with the program";
}

// Lost while the window was made on the display (its own X window and what draws it), the
// display took the program down with a crash inside the display's GL library, before anything
// was saved: five starts in ten. The window is made without that library now, and the loss
// meets it as any other step: each round saves, wherever in the making the display goes.
TEST_F(LostDisplayTest, LostDisplayWhileTheWindowIsMadeOnTheDisplaySaves)
{
    for (const int afterMs : {0, 25, 50, 100, 150, 200, 300, 400, 600}) {
        SCOPED_TRACE(afterMs);
        if (afterMs != 0) {
            freshHome();
            ASSERT_NO_FATAL_FAILURE(startServer());
        }
        Window window;
        QMap<QString, QString> environment = onTheDisplay();
        environment.insert("RFC_PROBE_BUILD_ON_INPUT", "1");
        start(window, firstChanges, environment);
        ASSERT_TRUE(window.waitFor("building")) << window.out.toStdString() << window.err.toStdString();

        window.process.write("\n");
        QTest::qWait(afterMs);
        loseTheDisplay();
        expectEndedByTheLoss(window);
        EXPECT_TRUE(optionsSaved()) << window.err.toStdString();
    }
}
