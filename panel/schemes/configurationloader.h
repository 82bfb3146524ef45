#pragma once

#include "base/storedfileroad.h"
#include "schemes/iconfiguration.h"

#include <QList>
#include <QObject>
#include <QString>

class SchemeConfiguration;

// Reads every configuration file of one folder at start, on the road of a stored file
// (StoredFileRoad); the configurations read are children of the loader. A file that cannot
// be read is never given to the start page, whose next save would replace it: a damaged
// regular file is moved aside with its bytes, anything else is left as it is and never
// written, and each is listed in unreadFiles() for the operator.
class ConfigurationLoader : public QObject
{
    Q_OBJECT

public:
    enum SortBy {
        ReadingOrder = 0, // file names ascending, ignoring case
        LastModified = 1, // newest first
        Created = 2,      // newest first
        FileNameDescending = 3
    };

    ConfigurationLoader(const QString &path, ConfigSaveType type, QObject *parent = nullptr);

    // One reading pass, ending with loadFinished.
    void load();
    void loadConfiguration();
    // A sorted copy; ties keep file-name order so the result never depends on chance.
    QList<SchemeConfiguration *> foundConfigurations(SortBy sortBy = ReadingOrder) const;

    struct UnreadFile
    {
        QString file;   // absolute path as found
        QString reason; // in the operator's language
        QString keptAs; // where the bytes are now; empty when left in place (and never written)
    };
    QList<UnreadFile> unreadFiles() const { return m_unread; }
    // Files read and used, but with parts refused (stored graph layouts naming graphs or
    // rows that do not exist, stored device settings of the wrong kind): reason lists the
    // parts, keptAs holds the bytes as read.
    QList<UnreadFile> partlyUsedFiles() const { return m_partlyUsed; }
    // One text naming every file of the last pass that could not be read or was used in
    // part; empty when all were read whole.
    QString unreadFilesNotice() const;

    // Largest configuration file read: far above any real one, low enough that a padded
    // or endless file cannot fill the memory.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

signals:
    void loadFinished();

private:
    void refuse(const StoredFileRoad::Reading &reading, const QString &reason);
    void keepPartlyUsed(const StoredFileRoad::Reading &reading, const QStringList &refused);

    QString m_configSearchPath;
    ConfigSaveType m_type;
    QList<SchemeConfiguration *> m_found;
    QList<UnreadFile> m_unread;
    QList<UnreadFile> m_partlyUsed;
};
