#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the readers of a stored configuration's schemes would replace by defaults for being of
// the wrong kind, at any depth: a scheme or its primary instrument that is no object, a
// module description, placement, connected-channel entry, channel list or channel-instrument
// list that is no object, an instrument's name or a module's path that is no text, and the
// configuration's "isConfigNameNotAutoChangeable" that is no single value. collection is a
// configuration as read ({name: content}); its device and simulator settings are checked by
// refusedStoredDeviceSettings. One text each, in the operator's language, naming the entry by
// its path (see storedValue::refusedText); empty when nothing is left out for such a reason.
QStringList refusedStoredSchemeEntries(const QHash<QString, QVariant> &collection);
