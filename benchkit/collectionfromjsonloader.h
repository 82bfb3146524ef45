#pragma once

#include "benchkit_export.h"
#include "icollectionsaver.h"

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

    // False when the file cannot be opened or its top level is not a JSON object; the
    // hash is then unchanged.
    bool loadCollection(const QString &name, QHash<QString, QVariant> &hash) override;

    static QHash<QString, QVariant> fromJson(const QJsonObject &object);

private:
    QString m_fileName;
    QFile *m_file = nullptr;
};
