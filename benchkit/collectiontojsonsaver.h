#pragma once

#include "benchkit_export.h"
#include "icollectionsaver.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QString>

class QFile;

// Writes a collection as an indented JSON document whose one top-level member, named
// after the collection, holds an object of the values. Never a file its reader would refuse
// for its size: what does not fit the bound indented is written compact, what does not fit
// compact is not written. The file is one its caller names: an export. Not for the files the
// program keeps for the operator: a save here replaces what the file holds when it is saved,
// another program's save since it was read included; those files take StoredFileRoad, which
// replaces only what the program read (documentOf gives it the bytes).
class BENCHKIT_EXPORT CollectionToJsonSaver : public ICollectionSaver
{
public:
    // An empty fileName is completed per save from the collection name; file, when given,
    // is written as the caller prepared it and stays the caller's.
    explicit CollectionToJsonSaver(const QString &fileName = QString(), QFile *file = nullptr);
    ~CollectionToJsonSaver() override;

    QFileInfo savedFileInfo() const override;
    // False when the file cannot be written or the collection is larger than the bound; a
    // private file is replaced in one step on the road of the stored files
    // (storedRoad::replaceAsItStands), so the earlier file then stays as it was.
    bool saveCollection(const QString &name, const QHash<QString, QVariant> &hash) override;

    // The largest file written: the bound of the file's reader (CollectionFromJsonLoader's
    // own by default).
    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }
    // The bytes saveCollection writes for the collection; empty when they do not fit the
    // bound (a caller compares them with a file before it writes them).
    QByteArray documentFor(const QString &name, const QHash<QString, QVariant> &hash) const;
    // The same for a collection already in its JSON form (toJson).
    QByteArray documentOf(const QJsonObject &json) const;

    // The JSON form of a collection: {name: {key: value...}}.
    static QJsonObject toJson(const QString &name, const QHash<QString, QVariant> &hash);

private:
    // The least number of bytes indenting adds to a compact document.
    static qint64 leastIndentation(const QByteArray &compact);

    QString m_fileName;
    QFile *m_file = nullptr;
    QFileInfo m_fileInfo;
    qint64 m_maxBytes;
};
