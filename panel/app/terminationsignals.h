#pragma once

#include <QObject>

#include <thread>

// SIGTERM (a logout or shutdown), SIGHUP (the terminal went away) and SIGINT (Ctrl+C) end
// the program the way its close button does, so that what a close saves is saved. The
// handler only writes the signal's number into a pipe. A thread of this object reads it: the
// first signal starts the deadline there, whatever the GUI thread is doing (a step that does
// not come back to the event loop cannot keep a logout waiting), and each is handed to the GUI
// thread as received, where Qt may be used.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // deadlineMs: the longest the close after the first signal may take; the program then ends
    // with status 128 + the signal's number.
    explicit TerminationSignals(int deadlineMs, QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up: the signals end the program
    // at once, as without this object.
    bool isInstalled() const { return m_installed; }

    // Ends the program with exitStatus once deadlineMs have passed, printing line (what took
    // too long, in the program's language) on standard error; from any thread, and the GUI
    // thread need not answer.
    static void startExitDeadline(const QByteArray &line, int exitStatus, int deadlineMs);

signals:
    void received(int signalNumber);

private:
    void readSignals();

    int m_deadlineMs;
    std::thread m_reader;
    bool m_installed = false;
};
