#pragma once

// Collects what the logger records while it lives, each text with its kind.

#include <logger.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class LogRecorder
{
public:
    LogRecorder()
    {
        m_connection = QObject::connect(&Logger::instance(), &Logger::logged,
                                        [this](const QString &message, LoggerMessageType type) {
                                            m_records.append({type, message});
                                        });
    }
    ~LogRecorder() { QObject::disconnect(m_connection); }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    // Records of any kind whose text contains part.
    int count(const QString &part) const
    {
        int n = 0;
        for (const auto &record : m_records)
            n += record.second.contains(part) ? 1 : 0;
        return n;
    }
    bool contains(const QString &part) const { return count(part) > 0; }
    // Records of that kind whose text contains part.
    int count(LoggerMessageType type, const QString &part) const
    {
        int n = 0;
        for (const auto &record : m_records)
            n += record.first == type && record.second.contains(part) ? 1 : 0;
        return n;
    }
    bool has(LoggerMessageType type, const QString &part) const { return count(type, part) > 0; }
    // The texts of the warnings and critical records.
    QStringList warnings() const
    {
        QStringList texts;
        for (const auto &record : m_records) {
            if (record.first == LoggerMessageType::Warning || record.first == LoggerMessageType::Critical)
                texts.append(record.second);
        }
        return texts;
    }
    void clear() { m_records.clear(); }

private:
    QList<QPair<LoggerMessageType, QString>> m_records;
    QMetaObject::Connection m_connection;
};
