#pragma once

#include "benchkit_export.h"
#include "icollectionsaver.h"

#include <QFileInfo>
#include <QString>

class QSettings;

// Writes a collection as one INI group named after the collection, to a file its caller names:
// an export. Not for the files the program keeps for the operator: a save here replaces what
// the file holds when it is saved, another program's save since it was read included; those
// files take StoredFileRoad, which replaces only what the program read.
class BENCHKIT_EXPORT CollectionToIniSaver : public ICollectionSaver
{
public:
    // An empty fileName is completed per save from the collection name; settings, when
    // given, receives the values instead of a private settings object and stays the caller's.
    explicit CollectionToIniSaver(const QString &fileName = QString(), QSettings *settings = nullptr);
    ~CollectionToIniSaver() override;

    QFileInfo savedFileInfo() const override;
    // Without a caller's settings object the file is replaced in one step on the road of the
    // stored files (storedRoad::replaceAsItStands): false when it cannot be written, and then
    // the earlier file stays as it was.
    bool saveCollection(const QString &name, const QHash<QString, QVariant> &hash) override;

private:
    bool saveToFile(const QString &name, const QHash<QString, QVariant> &hash);
    bool saveToCallerSettings(const QString &name, const QHash<QString, QVariant> &hash);

    QString m_fileName;
    QSettings *m_settings = nullptr;
    QFileInfo m_fileInfo;
};
