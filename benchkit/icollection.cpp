/*
 * Holds a name and a hash of variants and passes both to whichever saver or loader the caller
 * supplies; a loader fills the same m_hash that getValue and setValue work on.
 */
#include "icollection.h"

ICollection::ICollection(QObject *parent) : QObject(parent) {}

ICollection::ICollection(const QHash<QString, QVariant> &hash, QObject *parent)
    : QObject(parent), m_hash(hash)
{
}

ICollection::ICollection(QHash<QString, QVariant> &&hash, QObject *parent)
    : QObject(parent), m_hash(std::move(hash))
{
}

ICollection::~ICollection() = default;

QString ICollection::collectionName() const
{
    return m_name;
}

bool ICollection::saveCollection(ICollectionSaver *saver)
{
    if (!saver)
        return false;
    return saver->saveCollection(m_name, m_hash);
}

bool ICollection::loadCollection(ICollectionLoader *loader)
{
    if (!loader)
        return false;
    return loader->loadCollection(m_name, m_hash);
}

QVariant ICollection::getValue(const QString &key, const QVariant &defaultValue) const
{
    return m_hash.value(key, defaultValue);
}

QVariant ICollection::setValue(const QString &key, const QVariant &value, bool notify)
{
    // Read before the insert overwrites it; value() does not add a missing key.
    const QVariant previous = m_hash.value(key);
    m_hash.insert(key, value);
    // An absent key reads as an invalid variant, so a new valid value counts as a change.
    if (notify && previous != value)
        emit collectionValueChanged(key);
    // Returned even when notify is false, so silent setters can still report what they replaced.
    return previous;
}
