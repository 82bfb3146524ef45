/*
 * Sends records through one path that filters them, prints the console kinds to stderr and appends
 * to a size-capped log file. The public record methods only pick a kind; write() does the work and
 * emits logged() once the lock is free. Operator notifications take that path first, then go on to
 * the status widget or may wait in a short list until one is registered. Settings, file and byte
 * count share one mutex that is not recursive, so code holding it must not call a method that
 * locks it.
 */
#include "logger.h"

#include <QDateTime>
#include <QDir>
#include <QMetaObject>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const logFileName = "rfconsole.log";
// The one older file kept when the log reaches its cap.
const char *const olderLogFileName = "rfconsole.log.1";

const QSet<LoggerMessageType> allTypes{LoggerMessageType::Debug,   LoggerMessageType::Info,
                                       LoggerMessageType::Warning, LoggerMessageType::Critical,
                                       LoggerMessageType::Fatal,   LoggerMessageType::Log};
const QSet<LoggerMessageType> problemTypes{LoggerMessageType::Warning, LoggerMessageType::Critical,
                                           LoggerMessageType::Fatal};

void applyNotification(QObject *widget, const QString &text, const QString &icon, int displayTimeMs)
{
    widget->setProperty(Logger::displayTimeProperty, displayTimeMs);
    widget->setProperty(Logger::iconPathProperty, icon);
    widget->setProperty(Logger::textProperty, text);
    // Set last: a widget reacting to this property finds the time, icon and text already in place.
    widget->setProperty(Logger::changedProperty, true);
}

// Opens path for appending, or answers -1. The open never waits (a FIFO without a reader
// would block the program before its first window), and anything but a regular file (a
// FIFO, a device, a link of any kind) is refused: log records must never be written into it.
// size is what the file holds already.
int openRegularFileForAppend(const QString &path, qint64 &size)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    // The check is done on the open descriptor, not on the path, so the file examined is the very
    // one that will be written. A FIFO that has a reader gets past the open and is turned away
    // here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

Logger &Logger::instance()
{
    static Logger logger;
    return logger;
}

Logger::Logger() : m_filter(allTypes), m_consoleTypes(problemTypes)
{
    // Queued connections copy signal arguments by registered type name, so logged() and
    // userMessageLogged() need this to reach slots on other threads.
    qRegisterMetaType<LoggerMessageType>("LoggerMessageType");
    qRegisterMetaType<LoggerUserMessageType>("LoggerUserMessageType");
}

Logger::~Logger() = default;

void Logger::debug(const QString &message, const QString &location)
{
    write(LoggerMessageType::Debug, message, location);
}

void Logger::info(const QString &message, const QString &location)
{
    write(LoggerMessageType::Info, message, location);
}

void Logger::warning(const QString &message, const QString &location)
{
    write(LoggerMessageType::Warning, message, location);
}

void Logger::critical(const QString &message, const QString &location)
{
    write(LoggerMessageType::Critical, message, location);
}

void Logger::fatal(const QString &message, const QString &location)
{
    write(LoggerMessageType::Fatal, message, location);
}

void Logger::log(const QString &message, const QString &location)
{
    write(LoggerMessageType::Log, message, location);
}

// Records first, then notifies: the filter can drop the record, yet the signal and the widget
// still get the text. Listeners see the mapped record kind, so an Error arrives as Critical.
void Logger::logUserMessage(const QString &text, LoggerUserMessageType type, int displayTimeMs,
                            const QString &location)
{
    try {
        const LoggerMessageType kind = recordType(type);
        write(kind, text, location);
        emit userMessageLogged(text, kind);
        showOnStatusWidget(text, type, displayTimeMs);
    } catch (...) {
        // Notifications are best effort; a failure must never reach the caller.
    }
}

void Logger::logUserMessage(const QString &text, int type, int displayTimeMs, const QString &location)
{
    // Out-of-range numbers are pulled to the nearest kind before the cast: 7 becomes Error, -1
    // becomes Information.
    const int bounded = qBound(0, type, 2);
    logUserMessage(text, static_cast<LoggerUserMessageType>(bounded), displayTimeMs, location);
}

void Logger::setMessageTypeFilter(const QSet<LoggerMessageType> &types)
{
    QMutexLocker lock(&m_mutex);
    m_filter = types;
}

QSet<LoggerMessageType> Logger::messageTypeFilter() const
{
    QMutexLocker lock(&m_mutex);
    return m_filter;
}

void Logger::setConsoleMessageTypes(const QSet<LoggerMessageType> &types)
{
    QMutexLocker lock(&m_mutex);
    m_consoleTypes = types;
}

QSet<LoggerMessageType> Logger::consoleMessageTypes() const
{
    QMutexLocker lock(&m_mutex);
    return m_consoleTypes;
}

void Logger::setConsoleTypeNames(const QHash<LoggerMessageType, QString> &names)
{
    QMutexLocker lock(&m_mutex);
    m_consoleTypeNames = names;
}

QSet<LoggerMessageType> Logger::allMessageTypes()
{
    return allTypes;
}

void Logger::setAppendTime(bool append)
{
    QMutexLocker lock(&m_mutex);
    m_appendTime = append;
}

void Logger::setStatusWidget(QWidget *widget)
{
    QList<PendingNotice> pending;
    {
        QMutexLocker lock(&m_mutex);
        m_statusWidget = widget;
        if (widget) {
            // Taken out under the lock but shown after its release, because showOnStatusWidget
            // locks the same mutex. A null widget leaves both the list and the flag as they are.
            pending.swap(m_pending);
            m_keepPending = false;
        }
    }
    if (pending.isEmpty())
        return;
    // The widget shows one message at a time: the kept ones become one, with the
    // gravest kind among them, shown until the operator closes it.
    QStringList texts;
    LoggerUserMessageType type = LoggerUserMessageType::Information;
    for (const PendingNotice &notice : qAsConst(pending)) {
        texts.append(notice.text);
        // The enum values rise with gravity, so the maximum is the gravest: Information (0), Error
        // (2) and Warning (1) together give Error.
        type = std::max(type, notice.type);
    }
    showOnStatusWidget(texts.join(QLatin1Char('\n')), type, 0);
}

void Logger::keepNoticesForFirstStatusWidget()
{
    QMutexLocker lock(&m_mutex);
    m_keepPending = true;
}

bool Logger::setLogDirectory(const QString &directory)
{
    QMutexLocker lock(&m_mutex);
    // The old file is closed before anything can fail, so after a false answer no file is open and
    // only the console kinds are still written, to stderr.
    if (m_file.isOpen())
        m_file.close();
    m_directory.clear();
    if (directory.isEmpty())
        return true;
    if (!QDir().mkpath(directory))
        return false;
    m_directory = directory;
    return openLogFile();
}

bool Logger::openLogFile()
{
    const int fd = openRegularFileForAppend(QDir(m_directory).filePath(logFileName), m_fileSize);
    if (fd < 0)
        return false;
    // With AutoCloseHandle, m_file owns the descriptor once this open succeeds; until then it must
    // be closed by hand.
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                     QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// The file at its cap becomes the older one (replacing the one before) and a new file
// starts; whatever stood under the older name (even a link) is replaced, never followed.
void Logger::rotateLogFile()
{
    m_file.close();
    const QDir folder(m_directory);
    ::rename(QFile::encodeName(folder.filePath(logFileName)).constData(),
             QFile::encodeName(folder.filePath(olderLogFileName)).constData());
    // Once the rename has freed the name, this creates an empty file and m_fileSize starts again
    // at 0.
    openLogFile();
}

QString Logger::iconPath(LoggerUserMessageType type)
{
    switch (type) {
    case LoggerUserMessageType::Warning:
        return QStringLiteral(":/icons/notification/warning.svg");
    case LoggerUserMessageType::Error:
        return QStringLiteral(":/icons/notification/error.svg");
    case LoggerUserMessageType::Information:
        break;
    }
    return QStringLiteral(":/icons/notification/information.svg");
}

QString Logger::typeName(LoggerMessageType type)
{
    switch (type) {
    case LoggerMessageType::Debug:
        return QStringLiteral("DEBUG");
    case LoggerMessageType::Info:
        return QStringLiteral("INFO");
    case LoggerMessageType::Warning:
        return QStringLiteral("WARNING");
    case LoggerMessageType::Critical:
        return QStringLiteral("CRITICAL");
    case LoggerMessageType::Fatal:
        return QStringLiteral("FATAL");
    case LoggerMessageType::Log:
        break;
    }
    return QStringLiteral("LOG");
}

// Error is recorded as Critical, so a notification never yields a Fatal record; Information, like
// a value outside the enum, becomes Info.
LoggerMessageType Logger::recordType(LoggerUserMessageType type)
{
    switch (type) {
    case LoggerUserMessageType::Warning:
        return LoggerMessageType::Warning;
    case LoggerUserMessageType::Error:
        return LoggerMessageType::Critical;
    case LoggerUserMessageType::Information:
        break;
    }
    return LoggerMessageType::Info;
}

void Logger::write(LoggerMessageType type, const QString &message, const QString &location)
{
    try {
        QByteArray line;
        {
            // Held over both outputs, so lines from different threads neither mix nor come in a
            // different order in the file than on the terminal.
            QMutexLocker lock(&m_mutex);
            // A filtered kind leaves here entirely: no terminal line, no file record and no
            // logged() signal.
            if (!m_filter.contains(type))
                return;
            QString stamp;
            if (m_appendTime)
                stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + ' ';
            QString record = stamp + typeName(type) + QStringLiteral(": ") + message;
            // The terminal gets the message alone, its kind named in the program's language; the
            // source location is for the file.
            if (m_consoleTypes.contains(type)) {
                const QString kind = m_consoleTypeNames.value(type, typeName(type));
                const QByteArray shown = (stamp + kind + QStringLiteral(": ") + message).toUtf8() + '\n';
                std::fwrite(shown.constData(), 1, static_cast<size_t>(shown.size()), stderr);
            }
            if (!location.isEmpty())
                record += QStringLiteral(" [") + location + ']';
            line = record.toUtf8() + '\n';
            // Rotation comes before the write: with 10485700 bytes in the file a 60-byte line
            // still fits exactly, a 61-byte one starts a new file. An empty file is not rotated,
            // so a single line above the cap is written whole instead of pushing out the older
            // file for nothing.
            if (m_file.isOpen() && m_fileSize > 0 && m_fileSize + line.size() > maxLogFileBytes)
                rotateLogFile();
            if (m_file.isOpen()) {
                m_file.write(line);
                m_file.flush();
                m_fileSize += line.size();
            }
        }
        // Emitted outside the lock: a directly connected slot may call back into the logger and
        // would otherwise wait for the mutex forever.
        emit logged(message, type);
    } catch (...) {
        // Logging must never throw into the caller.
    }
}

void Logger::showOnStatusWidget(const QString &text, LoggerUserMessageType type, int displayTimeMs)
{
    QPointer<QObject> widget;
    {
        QMutexLocker lock(&m_mutex);
        widget = m_statusWidget;
    }
    if (widget.isNull()) {
        QMutexLocker lock(&m_mutex);
        // Without a widget a notice is kept only while keeping is on and fewer than 32 are
        // waiting; beyond that the newest are not shown.
        if (m_keepPending && m_pending.size() < maxPendingNotices)
            m_pending.append(PendingNotice{text, type});
        return;
    }
    const QString icon = iconPath(type);
    if (widget->thread() == QThread::currentThread()) {
        applyNotification(widget.data(), text, icon, displayTimeMs);
        return;
    }
    // The widget reacts inside the property-change event: set the properties on its thread.
    QMetaObject::invokeMethod(
        widget.data(),
        [widget, text, icon, displayTimeMs]() {
            // The widget can be destroyed between the posting and this call; the tracked pointer
            // has then become null.
            if (!widget.isNull())
                applyNotification(widget.data(), text, icon, displayTimeMs);
        },
        Qt::QueuedConnection);
}
