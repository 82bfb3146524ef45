#include "collectionfromjsonloader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <memory>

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

bool CollectionFromJsonLoader::loadCollection(const QString &name, QHash<QString, QVariant> &hash)
{
    std::unique_ptr<QFile> privateFile;
    QFile *file = m_file;
    if (!file) {
        QString fileName = m_fileName;
        if (fileName.isEmpty()) {
            // The collection name becomes a file name here: keep it inside the current folder.
            if (!ICollectionSaver::isSafeCollectionName(name))
                return false;
            fileName = name + QStringLiteral(".json");
        }
        privateFile = std::make_unique<QFile>(fileName);
        if (!privateFile->open(QIODevice::ReadOnly))
            return false;
        file = privateFile.get();
    }

    const QJsonDocument document = QJsonDocument::fromJson(file->readAll());
    if (!document.isObject())
        return false;
    const QHash<QString, QVariant> members = fromJson(document.object());
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        hash.insert(it.key(), it.value());
    return true;
}
