#pragma once

#include "benchkit_export.h"
#include "icollectionsaver.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QFile;

// Adds every top-level member of a JSON file to the hash; objects become nested
// QHash<QString, QVariant>, numbers doubles, arrays QJsonArray. Callers take the values
// from the entry named after the collection.
class BENCHKIT_EXPORT CollectionFromJsonLoader : public ICollectionLoader
{
public:
    // An empty fileName reads name + ".json"; a given one is used unchanged.
    explicit CollectionFromJsonLoader(const QString &fileName = QString(), QFile *file = nullptr);
    ~CollectionFromJsonLoader() override;

    // Largest file read by default; a stored collection is far smaller.
    static constexpr qint64 defaultMaxBytes = 16 * 1024 * 1024;

    enum class Status { Ok, Missing, NotRegular, TooLarge, ReadError, NotJsonObject };

    // False when the file cannot be opened, is not a regular file, is larger than the
    // bound, or its top level is not a JSON object; the hash is then unchanged and
    // status() tells which.
    bool loadCollection(const QString &name, QHash<QString, QVariant> &hash) override;

    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }
    // The document to load, already read (within its bound) by the caller: no file is read.
    void setContent(const QByteArray &content);
    Status status() const { return m_status; }
    // The bytes the last load read whole (empty when it read none): what a caller compares
    // the file with later to tell whether someone else has written it since.
    QByteArray bytesRead() const { return m_bytesRead; }

    static QHash<QString, QVariant> fromJson(const QJsonObject &object);

private:
    QString m_fileName;
    QFile *m_file = nullptr;
    qint64 m_maxBytes = defaultMaxBytes;
    Status m_status = Status::Ok;
    QByteArray m_bytesRead;
    QByteArray m_content;
    bool m_hasContent = false;
};
