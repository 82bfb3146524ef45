#include "app/terminationsignals.h"

#include <QByteArray>
#include <QMetaObject>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Written by the object's end: the reading thread stops.
constexpr char stopByte = 0;

// Both ends of the pipe; the handler writes to the second. One object per process.
int signalPipe[2] = {-1, -1};

extern "C" void writeSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full pipe already holds a request to close.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void closePipe()
{
    for (int &end : signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool makePipe()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return false;
    }
    // The handler must never block; the reading thread waits on its end.
    const int flags = ::fcntl(signalPipe[1], F_GETFL);
    if (flags < 0 || ::fcntl(signalPipe[1], F_SETFL, flags | O_NONBLOCK) != 0) {
        closePipe();
        return false;
    }
    return true;
}

// The next byte of the pipe; stopByte when it is closed or broken.
char nextByte()
{
    for (;;) {
        char byte = stopByte;
        const ssize_t read = ::read(signalPipe[0], &byte, 1);
        if (read == 1)
            return byte;
        if (read < 0 && errno == EINTR)
            continue;
        return stopByte;
    }
}

} // namespace

TerminationSignals::TerminationSignals(int deadlineMs, QObject *parent)
    : QObject(parent), m_deadlineMs(deadlineMs)
{
    if (signalPipe[0] >= 0 || !makePipe())
        return;
    m_reader = std::thread([this] { readSignals(); });
    struct sigaction action
    {
    };
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (const int signalNumber : handledSignals)
        m_installed = ::sigaction(signalNumber, &action, nullptr) == 0 && m_installed;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_reader.joinable())
        return;
    for (const int signalNumber : handledSignals)
        ::signal(signalNumber, SIG_DFL);
    const char stop = stopByte;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &stop, 1);
    m_reader.join();
    closePipe();
}

// The reading thread: blocks on the pipe until the object ends.
void TerminationSignals::readSignals()
{
    bool deadlineStarted = false;
    for (char byte = nextByte(); byte != stopByte; byte = nextByte()) {
        const int signalNumber = static_cast<unsigned char>(byte);
        if (!std::exchange(deadlineStarted, true))
            startExitDeadline(
                tr("Closing after signal %1 took too long: the program ends").arg(signalNumber).toLocal8Bit(),
                128 + signalNumber, m_deadlineMs);
        QMetaObject::invokeMethod(
            this, [this, signalNumber] { emit received(signalNumber); }, Qt::QueuedConnection);
    }
}

void TerminationSignals::startExitDeadline(const QByteArray &line, int exitStatus, int deadlineMs)
{
    std::thread([line, exitStatus, deadlineMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(deadlineMs));
        std::fprintf(stderr, "%s\n", line.constData());
        std::_Exit(exitStatus);
    }).detach();
}
