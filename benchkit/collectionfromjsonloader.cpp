/*
 * Loads the top-level members of a JSON document into a hash, taking the bytes from content given
 * to setContent, else from the caller's QFile, else from a file found by name. loadCollection
 * gathers the bytes, parses them, converts the object through fromJson and merges the result.
 * fromJson and fromJsonValue call each other to follow nested objects. m_status and m_bytesRead
 * describe the latest load.
 */
#include "collectionfromjsonloader.h"

#include "storedfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

QVariant fromJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        // Objects inside an array stay JSON; only those reached through other objects become
        // hashes.
        return QVariant::fromValue(value.toArray());
    case QJsonValue::Object:
        return CollectionFromJsonLoader::fromJson(value.toObject());
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return value.toVariant();
}

} // namespace

CollectionFromJsonLoader::CollectionFromJsonLoader(const QString &fileName, QFile *file)
    : m_fileName(fileName), m_file(file)
{
}

CollectionFromJsonLoader::~CollectionFromJsonLoader() = default;

QHash<QString, QVariant> CollectionFromJsonLoader::fromJson(const QJsonObject &object)
{
    QHash<QString, QVariant> hash;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        hash.insert(it.key(), fromJsonValue(it.value()));
    return hash;
}

namespace {

CollectionFromJsonLoader::Status toStatus(StoredFile::ReadStatus status)
{
    switch (status) {
    case StoredFile::ReadStatus::Ok:
        return CollectionFromJsonLoader::Status::Ok;
    case StoredFile::ReadStatus::Missing:
        return CollectionFromJsonLoader::Status::Missing;
    case StoredFile::ReadStatus::NotRegular:
        return CollectionFromJsonLoader::Status::NotRegular;
    case StoredFile::ReadStatus::TooLarge:
        return CollectionFromJsonLoader::Status::TooLarge;
    case StoredFile::ReadStatus::ReadError:
        break;
    }
    return CollectionFromJsonLoader::Status::ReadError;
}

} // namespace

void CollectionFromJsonLoader::setContent(const QByteArray &content)
{
    m_content = content;
    // A flag of its own lets empty content count as given: the load then ends in NotJsonObject
    // instead of reading a file.
    m_hasContent = true;
}

bool CollectionFromJsonLoader::loadCollection(const QString &name, QHash<QString, QVariant> &hash)
{
    m_bytesRead.clear();
    QByteArray content;
    if (m_hasContent) {
        content = m_content;
    } else if (m_file) {
        // A caller's file is read in pieces, never past the bound.
        for (;;) {
            // Reading starts at the file's current position; the file is neither opened nor
            // rewound here.
            const QByteArray piece = m_file->read(64 * 1024);
            if (piece.isEmpty())
                break;
            // Checked before appending, so content never outgrows the bound, while an exact fit
            // passes: at the default, 256 full pieces fit and one more byte gives TooLarge.
            if (content.size() + piece.size() > m_maxBytes) {
                m_status = Status::TooLarge;
                return false;
            }
            content.append(piece);
        }
    } else {
        QString fileName = m_fileName;
        if (fileName.isEmpty()) {
            // The collection name becomes a file name here: keep it inside the current folder.
            if (!ICollectionSaver::isSafeCollectionName(name)) {
                m_status = Status::ReadError;
                return false;
            }
            fileName = name + QStringLiteral(".json");
        }
        m_status = toStatus(StoredFile::read(fileName, m_maxBytes, content));
        if (m_status != Status::Ok)
            return false;
    }

    // Kept before parsing, so bytesRead() also returns a document that proves not to be a JSON
    // object.
    m_bytesRead = content;
    const QJsonDocument document = QJsonDocument::fromJson(content);
    if (!document.isObject()) {
        m_status = Status::NotJsonObject;
        return false;
    }
    m_status = Status::Ok;
    const QHash<QString, QVariant> members = fromJson(document.object());
    // The hash is first touched here, after every failing return; members replace entries of the
    // same name and other entries stay.
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        hash.insert(it.key(), it.value());
    return true;
}
