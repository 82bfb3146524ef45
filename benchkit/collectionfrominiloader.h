#pragma once

#include "benchkit_export.h"
#include "icollectionsaver.h"

#include <QString>

class QSettings;

// Reads back, from the INI group named after the collection, only the keys the hash
// already holds, each converted to the type of its current value.
class BENCHKIT_EXPORT CollectionFromIniLoader : public ICollectionLoader
{
public:
    explicit CollectionFromIniLoader(const QString &fileName = QString(), QSettings *settings = nullptr);
    ~CollectionFromIniLoader() override;

    // False when no file exists at the file name (an empty name never exists).
    bool loadCollection(const QString &name, QHash<QString, QVariant> &hash) override;

    // The value read for a key converted to the type of the key's current value; an
    // invalid variant for types the INI format does not carry back. A stored value
    // that does not convert gives the type's zero or empty value and sets *unreadable.
    static QVariant convertToTypeOf(const QVariant &stored, const QVariant &current,
                                    bool *unreadable = nullptr);

private:
    QString m_fileName;
    QSettings *m_settings = nullptr;
};
