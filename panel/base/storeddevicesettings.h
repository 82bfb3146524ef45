#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the reader of a scheme's stored device (or simulator) settings would drop as being
// of the wrong kind: an entry that must be an object and is not ("instrument_1", "page_2",
// their "settings", "gridViewCollection", "traceInfoWidgetCollection"), a setting value that
// is no text, an "activeChannel" that is no channel number (at most the stored channel count
// of the first instrument), a "powerUnit" that is no number. One text each, in the
// operator's language, naming the entry by its path from name, e.g.
// "value of simulatorSettings/page_1/instrument_1/settings/Fcenter_0"; empty when the
// reader drops nothing for such a reason.
QStringList refusedStoredDeviceSettings(const QHash<QString, QVariant> &hash, const QString &name);
