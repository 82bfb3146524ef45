#pragma once

#include "interfaces/iconfiguration.h"

#include <QList>
#include <QObject>
#include <QString>

class SchemeConfiguration;

// Reads every configuration file of one folder at start. Unreadable files are reported and
// skipped; the configurations read are children of the loader.
class ConfigurationLoader : public QObject
{
    Q_OBJECT

public:
    enum SortBy {
        ReadingOrder = 0,   // file names ascending, ignoring case
        LastModified = 1,   // newest first
        Created = 2,        // newest first
        FileNameDescending = 3
    };

    ConfigurationLoader(const QString &path, ConfigSaveType type, QObject *parent = nullptr);

    // One reading pass, ending with loadFinished.
    void load();
    void loadConfiguration();
    // A sorted copy; ties keep file-name order so the result never depends on chance.
    QList<SchemeConfiguration *> foundConfigurations(SortBy sortBy = ReadingOrder) const;

signals:
    void loadFinished();

private:
    QString m_configSearchPath;
    ConfigSaveType m_type;
    QList<SchemeConfiguration *> m_found;
};
