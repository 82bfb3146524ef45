#include "collectiontojsonsaver.h"

#include "atomicfile.h"
#include "collectionfromjsonloader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

const QString jsonSuffix = QStringLiteral("json");

QJsonValue toJsonValue(const QString &key, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QVariantMap:
        return QJsonObject::fromVariantMap(value.toMap());
    case QMetaType::QVariantList:
        // Stored files carry lists wrapped in an object named after the key.
        return QJsonObject{{key, QJsonArray::fromVariantList(value.toList())}};
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantHash:
        return QJsonObject::fromVariantHash(value.toHash());
    case QMetaType::QJsonValue:
        return value.value<QJsonValue>();
    case QMetaType::QJsonObject:
        return value.value<QJsonObject>();
    case QMetaType::QJsonArray:
        return value.value<QJsonArray>();
    default:
        return QJsonObject();
    }
}

} // namespace

CollectionToJsonSaver::CollectionToJsonSaver(const QString &fileName, QFile *file)
    : m_fileName(fileName), m_file(file), m_maxBytes(CollectionFromJsonLoader::defaultMaxBytes)
{
}

CollectionToJsonSaver::~CollectionToJsonSaver() = default;

QFileInfo CollectionToJsonSaver::savedFileInfo() const
{
    return m_fileInfo;
}

QJsonObject CollectionToJsonSaver::toJson(const QString &name, const QHash<QString, QVariant> &hash)
{
    QJsonObject values;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        values.insert(it.key(), toJsonValue(it.key(), it.value()));
    return QJsonObject{{name, values}};
}

QByteArray CollectionToJsonSaver::documentFor(const QString &name, const QHash<QString, QVariant> &hash) const
{
    return documentOf(toJson(name, hash));
}

QByteArray CollectionToJsonSaver::documentOf(const QJsonObject &json) const
{
    const QJsonDocument document(json);
    // Indentation grows with the depth: a nested collection read compact within the bound may
    // take several times as much indented. The compact form tells whether the indented one
    // can fit at all, so that a document near the bound is not written out indented in vain.
    const QByteArray compact = document.toJson(QJsonDocument::Compact);
    if (compact.size() > m_maxBytes)
        return QByteArray();
    if (compact.size() + leastIndentation(compact) > m_maxBytes)
        return compact;
    const QByteArray indented = document.toJson(QJsonDocument::Indented);
    return indented.size() > m_maxBytes ? compact : indented;
}

qint64 CollectionToJsonSaver::leastIndentation(const QByteArray &compact)
{
    // Indented, every member of an object stands on a line of its own, at least four spaces
    // in, with a space after its colon: six bytes more than compact at the least.
    constexpr qint64 leastPerMember = 6;
    qint64 members = 0;
    bool inString = false;
    for (int i = 0; i < compact.size(); ++i) {
        const char c = compact.at(i);
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character, a quote among them
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ':') {
            ++members;
        }
    }
    return members * leastPerMember;
}

bool CollectionToJsonSaver::saveCollection(const QString &name, const QHash<QString, QVariant> &hash)
{
    if (!ICollectionSaver::setFileName(name, jsonSuffix, m_fileName))
        return false;
    const QByteArray content = documentFor(name, hash);
    if (content.isEmpty())
        return false; // the reader would refuse it: the earlier file stays

    if (m_file) {
        // A caller's file is written as the caller prepared it (opened or not).
        if (m_file->write(content) != content.size())
            return false;
        m_fileInfo = QFileInfo(*m_file);
        return true;
    }

    // Written into a temporary file beside the target and renamed over it, so a failed
    // write leaves the earlier file as it was.
    if (!AtomicFile::write(m_fileName, content))
        return false;
    m_fileInfo = QFileInfo(m_fileName);
    return true;
}
