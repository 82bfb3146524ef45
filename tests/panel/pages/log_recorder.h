/*
 * Appends each message the logger signals to a list that the queries search by case-sensitive
 * substring.
 */
#pragma once

// Collects the texts the logger records while it lives.

#include <logger.h>

#include <QObject>
#include <QStringList>

class LogRecorder
{
public:
    LogRecorder()
    {
        // With no receiver object, Qt can't end this connection when the recorder dies; the kept
        // handle lets the destructor do it before the captured this dangles.
        m_connection =
            QObject::connect(&Logger::instance(), &Logger::logged,
                             [this](const QString &message, LoggerMessageType) { m_messages << message; });
    }
    ~LogRecorder() { QObject::disconnect(m_connection); }

    bool contains(const QString &text) const
    {
        for (const QString &message : m_messages) {
            if (message.contains(text))
                return true;
        }
        return false;
    }
    int count(const QString &text) const
    {
        int hits = 0;
        // Counts messages, not occurrences: "a" in "aa" adds 1.
        for (const QString &message : m_messages)
            hits += message.contains(text) ? 1 : 0;
        return hits;
    }

private:
    QStringList m_messages;
    QMetaObject::Connection m_connection;
};
