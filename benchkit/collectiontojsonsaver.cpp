#include "collectiontojsonsaver.h"

#include "collectionfromjsonloader.h"
#include "storedfile.h"

#include <storedroad.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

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

// The JSON form of a collection is written as compact text and parsed back: building a
// QJsonObject member by member moves its members at each insert, which takes time growing
// with the square of their number (minutes for one object of 600,000 members), while the
// parser builds each object in one go. Text and parse are linear in the size.
class JsonText
{
public:
    // A value as QJsonValue::fromVariant converts it, nested hashes, maps and lists written
    // member by member.
    void value(const QVariant &value)
    {
        switch (value.userType()) {
        case QMetaType::QVariantHash:
            object(value.toHash());
            return;
        case QMetaType::QVariantMap:
            object(value.toMap());
            return;
        case QMetaType::QVariantList:
            array(value.toList());
            return;
        default:
            json(QJsonValue::fromVariant(value));
            return;
        }
    }

    void json(const QJsonValue &value)
    {
        switch (value.type()) {
        case QJsonValue::Bool:
            m_text += value.toBool() ? "true" : "false";
            return;
        case QJsonValue::Double:
            number(value);
            return;
        case QJsonValue::String:
            string(value.toString());
            return;
        case QJsonValue::Array:
            m_text += QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
            return;
        case QJsonValue::Object:
            m_text += QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
            return;
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        }
        m_text += "null";
    }

    void string(const QString &text)
    {
        m_text += '"';
        for (const QChar c : text) {
            const ushort u = c.unicode();
            if (u == '"' || u == '\\') {
                m_text += '\\';
                m_text += static_cast<char>(u);
            } else if (u >= 0x20 && u < 0x7f) {
                m_text += static_cast<char>(u);
            } else {
                // Escaped as UTF-16 code units, so the parser gives back the same text.
                m_text += "\\u";
                m_text += QByteArray::number(u, 16).rightJustified(4, '0');
            }
        }
        m_text += '"';
    }

    template <typename Members> void object(const Members &members)
    {
        m_text += '{';
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            if (it != members.cbegin())
                m_text += ',';
            string(it.key());
            m_text += ':';
            value(it.value());
        }
        m_text += '}';
    }

    void array(const QVariantList &items)
    {
        m_text += '[';
        for (int i = 0; i < items.size(); ++i) {
            if (i > 0)
                m_text += ',';
            value(items.at(i));
        }
        m_text += ']';
    }

    QByteArray &text() { return m_text; }

private:
    void number(const QJsonValue &value)
    {
        const QVariant exact = value.toVariant();
        if (exact.userType() == QMetaType::LongLong) {
            m_text += QByteArray::number(exact.toLongLong());
            return;
        }
        const double number = value.toDouble();
        m_text += qIsFinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest)
                                    : QByteArray("null");
    }

    QByteArray m_text;
};

// A member of the collection's top level, as toJsonValue converts it.
void writeMember(JsonText &text, const QString &key, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        text.value(value);
        return;
    case QMetaType::QVariantList:
        text.text() += '{';
        text.string(key);
        text.text() += ':';
        text.array(value.toList());
        text.text() += '}';
        return;
    default:
        text.json(toJsonValue(key, value));
        return;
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
    JsonText text;
    text.text() += '{';
    text.string(name);
    text.text() += ":{";
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        if (it != hash.cbegin())
            text.text() += ',';
        text.string(it.key());
        text.text() += ':';
        writeMember(text, it.key(), it.value());
    }
    text.text() += "}}";
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(text.text(), &error);
    if (error.error == QJsonParseError::NoError && parsed.isObject())
        return parsed.object();
    // A text the parser refuses (an unpaired surrogate in a name, a depth beyond its limit):
    // built member by member instead.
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
    const storedRoad::Saved saved = storedRoad::replaceAsItStands(
        StoredFile::nameOf(m_fileName), StoredFile::bytesOf(content), static_cast<std::uint64_t>(m_maxBytes));
    if (saved.outcome != storedRoad::Outcome::Written)
        return false;
    m_fileInfo = QFileInfo(m_fileName);
    return true;
}
