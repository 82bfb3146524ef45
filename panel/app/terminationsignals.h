#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a logout or shutdown), SIGHUP (the terminal went away) and SIGINT (Ctrl+C) end
// the program the way its close button does, so that what a close saves is saved. The
// handler only writes the signal's number into a pipe; the event loop reads it and emits
// received, where Qt may be used.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up: the signals end the program
    // at once, as without this object.
    bool isInstalled() const { return m_installed; }

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
};
