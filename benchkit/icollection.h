#pragma once

#include "benchkit_export.h"
#include "icollectionsaver.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

// A named key/value collection, written and read by interchangeable savers and loaders.
// Subclasses set the name (m_name) in their own constructors.
class BENCHKIT_EXPORT ICollection : public QObject
{
    Q_OBJECT

public:
    explicit ICollection(QObject *parent = nullptr);
    ICollection(const QHash<QString, QVariant> &hash, QObject *parent = nullptr);
    ICollection(QHash<QString, QVariant> &&hash, QObject *parent = nullptr);
    ~ICollection() override;

    virtual QString collectionName() const;
    // False for a null saver; otherwise the saver's answer.
    virtual bool saveCollection(ICollectionSaver *saver);
    // False for a null loader; otherwise the loader's answer. Emits no signal.
    virtual bool loadCollection(ICollectionLoader *loader);
    virtual QVariant getValue(const QString &key, const QVariant &defaultValue = QVariant()) const;
    // Stores value under key and returns the previous value (invalid when the key was
    // absent); with notify, emits collectionValueChanged when the value changed.
    virtual QVariant setValue(const QString &key, const QVariant &value, bool notify = true);

signals:
    void collectionValueChanged(QString name);

protected:
    QHash<QString, QVariant> m_hash;
    QString m_name;
};
