/*
 * Refills a hash from one group of an INI file, with the hash itself as the template: its keys
 * choose what is read and its current values choose the types. loadCollection looks up each key
 * and passes the result through convertToTypeOf, which decodes JSON types from their text form and
 * leaves the rest to QVariant's conversion. A value that will not convert is logged and does not
 * fail the load.
 */
#include "collectionfrominiloader.h"

#include "inijsonform.h"

#include "logger.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

CollectionFromIniLoader::CollectionFromIniLoader(const QString &fileName, QSettings *settings)
    : m_fileName(fileName), m_settings(settings)
{
}

CollectionFromIniLoader::~CollectionFromIniLoader() = default;

bool CollectionFromIniLoader::loadCollection(const QString &name, QHash<QString, QVariant> &hash)
{
    // The file must exist even when the caller supplied a settings object, although the values
    // then come from that object.
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
        return false;

    std::unique_ptr<QSettings> privateSettings;
    QSettings *settings = m_settings;
    if (!settings) {
        privateSettings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
        settings = privateSettings.get();
    }

    settings->beginGroup(name);
    for (auto it = hash.begin(); it != hash.end(); ++it) {
        // A key missing from the group yields the hash's own value as the default, so an int 5
        // goes into the conversion as 5.
        const QVariant stored = settings->value(it.key(), it.value());
        bool unreadable = false;
        it.value() = convertToTypeOf(stored, it.value(), &unreadable);
        if (unreadable) {
            Logger::instance().warning(
                QStringLiteral("Collection %1: value of key \"%2\" in %3 cannot be read, "
                               "the key gets its empty value")
                    .arg(name, it.key(), m_fileName),
                LOGGER_LOCATION);
        }
    }
    // A caller's settings object would otherwise keep the group as a prefix for its later keys.
    settings->endGroup();
    return true;
}

QVariant CollectionFromIniLoader::convertToTypeOf(const QVariant &stored, const QVariant &current,
                                                  bool *unreadable)
{
    const int type = current.userType();
    switch (type) {
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument: {
        if (stored.userType() == type)
            return stored;
        QVariant result;
        if (IniJsonForm::fromText(stored, type, result))
            return result;
        break;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QVariantMap:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QVariantHash:
    case QMetaType::Float:
        break;
    default:
        return QVariant();
    }
    // A value that does not convert (an unquoted comma makes the store hand back a
    // list) becomes the type's zero or empty value, so the key keeps its type and a
    // later good file can restore it.
    QVariant result = stored;
    if (!result.convert(type)) {
        if (unreadable)
            *unreadable = true;
        // For a current int, a stored "12" converts to 12, while "abc" ends here as 0.
        return QVariant(type, nullptr);
    }
    return result;
}
