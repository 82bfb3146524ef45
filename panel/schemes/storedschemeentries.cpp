/*
 * Walks a collection of read configurations from configuration to scheme to primary instrument and
 * on through nested objects, gathering one text for each entry of an unfitting kind. The public
 * function handles the upper levels itself; below them checkMember and checkObject call each
 * other, adding to one shared list. The collection is only read, never corrected.
 */
#include "schemes/storedschemeentries.h"

#include "base/storedvaluekinds.h"

namespace {

using namespace storedValue;
using Hash = QHash<QString, QVariant>;

// Members every scheme object reads with toHash (a wrong kind reads as empty, and the object
// keeps its defaults) and members read with toString.
const QStringList objectMembers = {"ModuleDescription",  "PrimaryInstrDescription", "InstrumentPlacementData",
                                   "ConnectedChansData", "ChannelInstruments",      "ChannelsData"};
const QStringList textMembers = {"InstrumentName", "Path"};
// Each entry of these is an object too: one per connected channel.
const QString connectedChansKey = QStringLiteral("ConnectedChansData");

const QStringList configurationMembers = {"deviceSettings", "simulatorSettings"};
const QString configurationNameLockKey = QStringLiteral("isConfigNameNotAutoChangeable");

QString joined(const QString &path, const QString &key)
{
    return path + QLatin1Char('/') + key;
}

void checkObject(const Hash &object, const QString &path, QStringList &refused);

// mustBeObject is set where the position alone demands an object, as for a primary instrument;
// otherwise the key decides. A plain value under a key in neither member list passes without a
// report.
void checkMember(const QString &key, const QVariant &value, const QString &path, bool mustBeObject,
                 QStringList &refused)
{
    const QString member = joined(path, key);
    if (textMembers.contains(key)) {
        if (!readsAsText(value))
            refused.append(refusedText(member));
        return;
    }
    if (isObject(value)) {
        const Hash entries = value.toHash();
        // The keys in here name channels, so the key cannot tell the expected kind and every value
        // is held to be an object. A plain number under "3" is refused with a path ending in
        // ConnectedChansData/3.
        if (key == connectedChansKey) {
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                checkMember(it.key(), it.value(), member, true, refused);
        } else {
            checkObject(entries, member, refused);
        }
        return;
    }
    if (mustBeObject || objectMembers.contains(key))
        refused.append(refusedText(member));
}

void checkObject(const Hash &object, const QString &path, QStringList &refused)
{
    for (auto it = object.cbegin(); it != object.cend(); ++it)
        checkMember(it.key(), it.value(), path, false, refused);
}

} // namespace

QStringList refusedStoredSchemeEntries(const QHash<QString, QVariant> &collection)
{
    QStringList refused;
    for (auto config = collection.cbegin(); config != collection.cend(); ++config) {
        const Hash content = config.value().toHash();
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            // Any key not passed over here or handled just below is taken for a scheme, so a new
            // plain member of a configuration must be added or it is refused as one.
            if (configurationMembers.contains(it.key()))
                continue;
            if (it.key() == configurationNameLockKey) {
                if (!readsAsText(it.value()))
                    refused.append(refusedText(joined(config.key(), it.key())));
                continue;
            }
            // A scheme, and in it its primary instrument: objects both.
            const QString scheme = joined(config.key(), it.key());
            if (!isObject(it.value())) {
                refused.append(refusedText(scheme));
                continue;
            }
            const Hash members = it.value().toHash();
            for (auto primary = members.cbegin(); primary != members.cend(); ++primary)
                checkMember(primary.key(), primary.value(), scheme, true, refused);
        }
    }
    // QHash iterates in no fixed order; sorting gives the same list for the same content.
    refused.sort();
    return refused;
}
