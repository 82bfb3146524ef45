#include "collectionfrominiloader.h"

#include "inijsonform.h"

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
        const QVariant stored = settings->value(it.key(), it.value());
        it.value() = convertToTypeOf(stored, it.value());
    }
    settings->endGroup();
    return true;
}

QVariant CollectionFromIniLoader::convertToTypeOf(const QVariant &stored, const QVariant &current)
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
    // A value that does not convert leaves a null variant of the type: its zero or empty value.
    QVariant result = stored;
    result.convert(type);
    return result;
}
