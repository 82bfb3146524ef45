#pragma once

#include "logger_export.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QWidget;

// Kinds of record; Log marks records written through Logger::log.
enum class LoggerMessageType { Debug, Info, Warning, Critical, Fatal, Log };

// Kinds of operator notification; the values are the plain ints callers may pass.
enum class LoggerUserMessageType { Information = 0, Warning = 1, Error = 2 };

inline uint qHash(LoggerMessageType type, uint seed = 0)
{
    return ::qHash(static_cast<int>(type), seed);
}

Q_DECLARE_METATYPE(LoggerMessageType)
Q_DECLARE_METATYPE(LoggerUserMessageType)

// "<source file> <function> <line>", the location every record carries.
#define LOGGER_LOCATION LOGGER_LOCATION_OF(Q_FUNC_INFO)
// The same for a check done on behalf of the named function (a caller passed in).
#define LOGGER_LOCATION_OF(function)                                                                         \
    QString("%1 %2 %3").arg(QString(__FILE__), QString(function), QString::number(__LINE__))

// Process-wide logger: records go to the log file once a folder is set, and those of the
// console kinds (warnings and errors unless widened) also to stderr;
// operator notifications go to the registered status widget through its dynamic
// properties. Every member is thread-safe and never throws.
class LOGGER_EXPORT Logger : public QObject
{
    Q_OBJECT

public:
    // Dynamic properties of the status widget, set in this order.
    static constexpr const char *displayTimeProperty = "set_message_display_time_property";
    static constexpr const char *iconPathProperty = "set_icon_path_property";
    static constexpr const char *textProperty = "set_text_property";
    static constexpr const char *changedProperty = "is_changed_property";

    static Logger &instance();

    void debug(const QString &message, const QString &location = QString());
    void info(const QString &message, const QString &location = QString());
    void warning(const QString &message, const QString &location = QString());
    void critical(const QString &message, const QString &location = QString());
    void fatal(const QString &message, const QString &location = QString());
    void log(const QString &message, const QString &location = QString());

    // Shows text on the status widget for displayTimeMs (0 or less: until closed).
    void logUserMessage(const QString &text, LoggerUserMessageType type, int displayTimeMs,
                        const QString &location = QString());
    void logUserMessage(const QString &text, int type, int displayTimeMs,
                        const QString &location = QString());

    // Only the kinds in the set are recorded; all kinds are recorded at start.
    void setMessageTypeFilter(const QSet<LoggerMessageType> &types);
    QSet<LoggerMessageType> messageTypeFilter() const;
    // Of the recorded kinds, those also written to stderr; Warning, Critical and Fatal at
    // start, so that a terminal is not flooded with information the log file keeps.
    void setConsoleMessageTypes(const QSet<LoggerMessageType> &types);
    QSet<LoggerMessageType> consoleMessageTypes() const;
    // The names the terminal shows for the kinds ("WARNING"), in the program's language; a
    // kind without one keeps its fixed name, which the log file always carries.
    void setConsoleTypeNames(const QHash<LoggerMessageType, QString> &names);
    static QSet<LoggerMessageType> allMessageTypes();
    void setAppendTime(bool append);
    // The last registered widget receives notifications; a destroyed one is forgotten.
    void setStatusWidget(QWidget *widget);
    // From now until a status widget is registered, notifications are kept instead of
    // dropped, and that widget shows them together, as one (problems found at start,
    // before any window exists). Called once by the program at start.
    void keepNoticesForFirstStatusWidget();
    // Folder of the log file "rfconsole.log"; an empty path writes to stderr only. The file
    // is never opened through a link. At maxLogFileBytes it becomes "rfconsole.log.1" (one
    // older file is kept) and a new one starts.
    bool setLogDirectory(const QString &directory);
    static constexpr qint64 maxLogFileBytes = 10 * 1024 * 1024;

    static QString iconPath(LoggerUserMessageType type);
    static QString typeName(LoggerMessageType type);

signals:
    void logged(const QString &message, LoggerMessageType type);
    void userMessageLogged(const QString &message, LoggerMessageType type);

private:
    Logger();
    ~Logger() override;

    void write(LoggerMessageType type, const QString &message, const QString &location);
    // Both under m_mutex.
    bool openLogFile();
    void rotateLogFile();
    void showOnStatusWidget(const QString &text, LoggerUserMessageType type, int displayTimeMs);
    static LoggerMessageType recordType(LoggerUserMessageType type);

    struct PendingNotice
    {
        QString text;
        LoggerUserMessageType type;
    };
    static constexpr int maxPendingNotices = 32;

    mutable QMutex m_mutex;
    QList<PendingNotice> m_pending;
    bool m_keepPending = false;
    QSet<LoggerMessageType> m_filter;
    QSet<LoggerMessageType> m_consoleTypes;
    QHash<LoggerMessageType, QString> m_consoleTypeNames;
    bool m_appendTime = false;
    QPointer<QObject> m_statusWidget;
    QFile m_file;
    QString m_directory;
    qint64 m_fileSize = 0;
};
