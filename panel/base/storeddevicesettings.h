#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// The markers one graph holds (its tool bar adds no more); stored ones past them are left out.
constexpr int graphMarkerLimit = 40;
// The traces a graph with a trace list holds (the S-parameters graph); stored ones past them
// are left out.
constexpr int graphTraceLimit = 12;

// What the readers of a scheme's stored device (or simulator) settings would drop as being
// of the wrong kind, at any depth: an entry that must be an object and is not
// ("instrument_1", "page_2", their "settings" and module addresses, "gridViewCollection" and
// each grid in it, a grid's layout and y ranges, "traceInfoWidgetCollection", each graph's
// trace list and each trace in it, "markerCollection", each graph's entry and each marker in
// its list), a layout row or a graph's markers that are no list, a marker without a
// whole-number "channel" or a numeric "x", the markers of a graph past graphMarkerLimit and the
// traces of a graph with a trace list past graphTraceLimit (one text for them all), a setting
// value that is no
// text, a module address's "type" that is no text or "channel" no whole number, a y range
// whose ends are no numbers, a trace whose index is no whole number or whose colour is none,
// a page name the program does not have, an "activeChannel" that is no channel number (at
// most the stored channel count of the first instrument), a "powerUnit" that is no number.
// One text each, in the operator's language, naming the entry by its path from name, e.g.
// "value of simulatorSettings/page_1/instrument_1/settings/Fcenter_0"; empty when the
// readers drop nothing for such a reason. In the grid of a page the program has, a field beside
// the layout and the y ranges is named too ("field .../UnknownField, which the program does not
// know"). The graph kinds inside a layout are checked by refusedStoredGridLayoutEntries.
QStringList refusedStoredDeviceSettings(const QHash<QString, QVariant> &hash, const QString &name);

// hash (device or simulator settings as read) without what refusedStoredDeviceSettings and
// refusedStoredGridLayoutEntries name in the collections a save writes back as read for the
// pages and graphs not built in a run (layouts, y ranges, trace lists, markers): a trace, a y
// range or a marker goes whole, a layout keeps the graphs its grid places. What the notice of
// a configuration read calls left out is so never written again, whichever pages are opened.
QHash<QString, QVariant> withoutRefusedKeptEntries(const QHash<QString, QVariant> &hash);

// The stored setting values of hash (device or simulator settings as read): those of the
// top-level instruments and of the pages' instruments. Counted from the sizes of their hashes.
int storedSettingCount(const QHash<QString, QVariant> &hash);
// The stored settings of hash whose keys ("<setting>_<channel>") known does not hold (the
// stored channel count is no setting and always kept): one
// text per settings hash that has any, in the operator's language, with their number and the
// first few keys, named by its path from name ("simulatorSettings/page_1/instrument_1/
// settings"); empty when every one is known.
QStringList unknownStoredSettings(const QHash<QString, QVariant> &hash, const QString &name,
                                  const QSet<QString> &known);
// hash with only the stored settings whose keys known holds.
QHash<QString, QVariant> withKnownStoredSettings(const QHash<QString, QVariant> &hash,
                                                 const QSet<QString> &known);
