// What the readers of a stored configuration's schemes would replace by defaults: each value
// of the wrong kind, at any depth, is named by its path.
#include "schemes/storedschemeentries.h"

#include "schemes/schemeconfiguration.h"

#include <collectionfromjsonloader.h>

#include <QTemporaryDir>
#include <QVariantList>

#include "schemetestsupport.h"

#include <functional>
#include <vector>

namespace {

using Hash = QHash<QString, QVariant>;

class StoredSchemeEntriesTest : public SchemeTest
{
protected:
    // "Lab" as the program writes and reads it back: a digitizer with a converter on its
    // first channel, a second digitizer, both settings hashes.
    Hash saved()
    {
        QScopedPointer<SchemeConfiguration> config(makeLabConfig());
        const QString file = m_dir.filePath("Lab");
        EXPECT_TRUE(config->saveConfig(file, ConfigSaveType::JSON));
        CollectionFromJsonLoader loader(file + ".json");
        Hash hash;
        EXPECT_TRUE(loader.loadCollection("Lab", hash));
        return hash;
    }

    QTemporaryDir m_dir;
};

// Replaces the first member named key (depth first, in key order) by value; answers its path.
QString replaceFirst(Hash &hash, const QString &key, const QVariant &value, const QString &path = QString())
{
    QStringList keys = hash.keys();
    keys.sort();
    for (const QString &member : qAsConst(keys)) {
        const QString memberPath = path.isEmpty() ? member : path + "/" + member;
        if (member == key) {
            hash[member] = value;
            return memberPath;
        }
        if (hash.value(member).type() != QVariant::Hash)
            continue;
        Hash inner = hash.value(member).toHash();
        const QString found = replaceFirst(inner, key, value, memberPath);
        if (!found.isEmpty()) {
            hash[member] = inner;
            return found;
        }
    }
    return QString();
}

} // namespace

TEST_F(StoredSchemeEntriesTest, WhatTheProgramWritesIsUsedWhole)
{
    EXPECT_TRUE(refusedStoredSchemeEntries(saved()).isEmpty());
}

// Each case puts a value of the wrong kind at a member the readers take as an object or a
// text; the reader would go on with its default there.
TEST_F(StoredSchemeEntriesTest, ValuesOfTheWrongKindAreNamedByTheirPath)
{
    struct Case
    {
        const char *what;
        const char *member;
        QVariant value;
    };
    const std::vector<Case> cases{
        {"a module description that is a text", "ModuleDescription", QString("SIM::1::INSTR")},
        {"a module path that is an object", "Path", Hash{{"visa", "SIM::1::INSTR"}}},
        {"an instrument name that is a list", "InstrumentName", QVariantList{"VSA3"}},
        {"a placement that is a number", "InstrumentPlacementData", 3.0},
        {"connected channels that are a list", "ConnectedChansData", QVariantList{}},
        {"a connected channel that is a text", "0", QString("channel 0")},
        {"the primary module of a placement that is a number", "PrimaryInstrDescription", 1.0},
        {"channel instruments that are a text", "ChannelInstruments", QString("VXD12")},
        {"a name lock that is an object", "isConfigNameNotAutoChangeable", Hash()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Hash hash = saved();
        const QString path = replaceFirst(hash, c.member, c.value);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(refusedStoredSchemeEntries(hash), QStringList{"value of " + path});
    }
}

TEST_F(StoredSchemeEntriesTest, SchemeOrPrimaryInstrumentThatIsNoObjectIsNamed)
{
    Hash hash = saved();
    Hash content = hash.value("Lab").toHash();
    QStringList schemes;
    for (const QString &key : content.keys())
        if (key.startsWith("InstrumentScheme"))
            schemes.append(key);
    schemes.sort();
    ASSERT_EQ(schemes.size(), 2);
    content[schemes[0]] = QString("scheme");
    const Hash second = content.value(schemes[1]).toHash();
    ASSERT_EQ(second.size(), 1);
    content[schemes[1]] = Hash{{second.keys().first(), QVariantList{}}};
    hash["Lab"] = content;
    EXPECT_EQ(refusedStoredSchemeEntries(hash),
              (QStringList{"value of Lab/" + schemes[0],
                           "value of Lab/" + schemes[1] + "/" + second.keys().first()}));
}
