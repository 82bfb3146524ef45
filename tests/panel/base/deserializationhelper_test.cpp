/*
 * Checks how a hash is handed key by key to an ISerializable object and what ends the pass. A
 * false answer or a DeserializationException from deserializeValue makes the helper return false
 * at that key, and values applied earlier stay, with no rollback. The recording object shows this
 * by noting what it accepted.
 */
#include "base/deserializationexception.h"
#include "base/deserializationhelper.h"
#include "base/iserializable.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Records the keys it is handed; refuses one key and throws on another.
class RecordingObject : public ISerializable
{
public:
    QHash<QString, QVariant> serialize() const override { return {}; }
    bool deserializeValue(const QString &key, const QVariant &value) override
    {
        // Both stops come before the insert, so the stopping key itself is never recorded as
        // applied.
        if (key == throwingKey)
            throw DeserializationException("missing value");
        if (key == refusedKey)
            return false;
        applied.insert(key, value);
        return true;
    }
    QString serializableObjectName() const override { return QStringLiteral("object"); }
    QString serializableClassName() const override { return QStringLiteral("RecordingObject"); }

    QString refusedKey;
    QString throwingKey;
    QHash<QString, QVariant> applied;
};

QHash<QString, QVariant> threeKeys()
{
    return {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}};
}

TEST(DeserializationHelper, AppliesEveryKeyOfAnAcceptedHash)
{
    RecordingObject object;
    EXPECT_TRUE(object.deserialize(threeKeys()));
    EXPECT_EQ(object.applied, threeKeys());
    // An empty hash succeeds, as there is no key to refuse.
    EXPECT_TRUE(object.deserialize({}));
}

TEST(DeserializationHelper, RefusalOrExceptionStopsAtThatKeyAndKeepsWhatCameBefore)
{
    const QHash<QString, QVariant> hash = threeKeys();
    for (const bool throwing : {false, true}) {
        // QHash promises no particular order, so each key takes its turn as the stop key, which
        // covers a stop at the first, middle and last position.
        for (const QString &stopKey : hash.keys()) {
            RecordingObject object;
            (throwing ? object.throwingKey : object.refusedKey) = stopKey;
            EXPECT_FALSE(DeserializationHelper::deserialize(&object, hash));
            // Exactly the keys before the stop key (hash order) are applied.
            QHash<QString, QVariant> before;
            // The expectation must walk the same unmodified hash as the helper to see the same
            // order. If that is b, a, c and the stop key is a, only b is expected.
            for (const QString &key : hash.keys()) {
                if (key == stopKey)
                    break;
                before.insert(key, hash.value(key));
            }
            EXPECT_EQ(object.applied, before) << stopKey.toStdString() << " throwing " << throwing;
        }
    }
}

TEST(DeserializationHelper, NullObjectIsRefused)
{
    EXPECT_FALSE(DeserializationHelper::deserialize(nullptr, threeKeys()));
}

TEST(ISerializableGetValue, MissingKeyThrowsWithObjectClassAndKey)
{
    EXPECT_EQ(ISerializable::getValue(QStringLiteral("a"), threeKeys(), "o", "C").toInt(), 1);
    // Caught by hand because the text matters too: it must name the object, the class and the
    // missing key.
    try {
        ISerializable::getValue(QStringLiteral("z"), threeKeys(), QStringLiteral("o"), QStringLiteral("C"));
        FAIL() << "no exception";
    } catch (const DeserializationException &e) {
        EXPECT_STREQ(e.what(), "Error occurred in deserialization of object: o of class: C - "
                               "collection doesn't contain valueName: z!");
    }
}

} // namespace
