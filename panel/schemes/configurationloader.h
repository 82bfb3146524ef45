#pragma once

#include "base/storedfileroad.h"
#include "schemes/iconfiguration.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class SchemeConfiguration;
template <typename T> class QFutureWatcher;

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

    ~ConfigurationLoader() override;

    // One reading pass, ending with loadFinished before it returns.
    void load();
    void loadConfiguration();
    // The same pass, with the files read, checked and kept aside on the pool where they are
    // large, so that a configuration of megabytes leaves the window free; the configurations
    // are made on this object's thread, and loadFinished comes after them (before this
    // returns where the files were read at once). A pass already running goes on.
    void loadInBackgroundIfLarge();
    bool isLoading() const;

    // Configuration files of the folder that together take fewer bytes are read at once: a
    // few milliseconds.
    static constexpr qint64 readAtOnceBytes = 1024 * 1024;
    // A sorted copy; ties keep file-name order so the result never depends on chance.
    QList<SchemeConfiguration *> foundConfigurations(SortBy sortBy = ReadingOrder) const;

    struct UnreadFile
    {
        QString file;   // absolute path as found
        QString reason; // in the operator's language
        QString keptAs; // where the bytes are now; empty when left in place (and never written)
    };
    QList<UnreadFile> unreadFiles() const { return m_unread; }
    // Files read and used, but with parts refused (stored graph layout entries the pages do
    // not take, stored device settings of the wrong kind): reason lists the parts (each once
    // with its number, at most ten by name), keptAs holds the bytes as read.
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
    // What a pass read of one file, all of it made off this object's thread.
    struct FileRead
    {
        StoredFileRoad::Reading reading;
        QFileInfo info;
        bool read = false;
        QString reason;                   // read: false
        QString keptAs;                   // where the bytes went (unread) or are kept (refused parts)
        QHash<QString, QVariant> members; // its top-level members
        QStringList refused;              // parts left out
    };
    static QList<FileRead> readFolder(const QString &path, ConfigSaveType type);
    static FileRead readFile(const QFileInfo &file);
    // A damaged file goes aside with its bytes, anything else stays as it is and is never
    // written; where the bytes are now (empty when left in place).
    static QString setAsideOrLeave(const StoredFileRoad::Reading &reading);
    void takeRead(const QList<FileRead> &files);
    void refuse(const StoredFileRoad::Reading &reading, const QString &reason);
    void keepPartlyUsed(const QString &file, const QStringList &refused, const QString &keptAs);

    QString m_configSearchPath;
    ConfigSaveType m_type;
    QList<SchemeConfiguration *> m_found;
    QList<UnreadFile> m_unread;
    QList<UnreadFile> m_partlyUsed;
    std::unique_ptr<QFutureWatcher<QList<FileRead>>> m_reading;
};
