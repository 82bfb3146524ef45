#include "base/storeddevicesettings.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

using Hash = QHash<QString, QVariant>;

const QString settingsKey = QStringLiteral("settings");
const QString channelCountKey = QStringLiteral("maxChannelsCount");

bool isObject(const QVariant &value)
{
    return value.type() == QVariant::Hash || value.type() == QVariant::Map;
}

bool isNumber(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
        return true;
    default:
        return false;
    }
}

// A whole number within [low, high].
bool isWholeNumberWithin(const QVariant &value, double low, double high)
{
    if (!isNumber(value))
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number == std::floor(number) && number >= low && number <= high;
}

QString joined(const QString &path, const QString &key)
{
    return path + QLatin1Char('/') + key;
}

void refuse(const QString &path, QStringList &refused)
{
    refused.append(QObject::tr("value of %1").arg(path));
}

void checkSettings(const Hash &settings, const QString &path, QStringList &refused)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const bool fits =
            it.key() == channelCountKey ? isNumber(it.value()) : it.value().type() == QVariant::String;
        if (!fits)
            refuse(joined(path, it.key()), refused);
    }
}

// "instrument_N" of the top level (addresses, maybe "settings") or of a page ("settings").
void checkInstrument(const Hash &instrument, const QString &path, QStringList &refused)
{
    for (auto it = instrument.cbegin(); it != instrument.cend(); ++it) {
        if (it.key() == settingsKey) {
            if (isObject(it.value()))
                checkSettings(it.value().toHash(), joined(path, it.key()), refused);
            else
                refuse(joined(path, it.key()), refused);
        } else if ((it.key() == QLatin1String("osc") || it.key().startsWith(QLatin1String("dconv"))) &&
                   !isObject(it.value())) {
            refuse(joined(path, it.key()), refused);
        }
    }
}

// Entries "<prefix>1", "<prefix>2", ... as the reader walks them: it stops at the first
// that is missing or no object.
template <typename Check>
void checkSequence(const Hash &hash, const QString &prefix, const QString &path, QStringList &refused,
                   Check check)
{
    for (int number = 1;; ++number) {
        const QString key = prefix + QString::number(number);
        if (!hash.contains(key))
            return;
        if (!isObject(hash.value(key))) {
            refuse(joined(path, key), refused);
            return;
        }
        check(hash.value(key).toHash(), joined(path, key));
    }
}

// The channel count stored with the first instrument of the pages; none: no upper bound.
double storedChannelCount(const Hash &hash)
{
    double count = 0;
    for (int number = 1; isObject(hash.value(QStringLiteral("page_%1").arg(number))); ++number) {
        const QVariant instrument =
            hash.value(QStringLiteral("page_%1").arg(number)).toHash().value(QStringLiteral("instrument_1"));
        const QVariant stored = instrument.toHash().value(settingsKey).toHash().value(channelCountKey);
        if (isNumber(stored))
            count = std::max(count, stored.toDouble());
    }
    return count > 0 ? count : HUGE_VAL;
}

} // namespace

QStringList refusedStoredDeviceSettings(const QHash<QString, QVariant> &hash, const QString &name)
{
    QStringList refused;
    checkSequence(
        hash, QStringLiteral("instrument_"), name, refused,
        [&](const Hash &instrument, const QString &path) { checkInstrument(instrument, path, refused); });
    checkSequence(hash, QStringLiteral("page_"), name, refused, [&](const Hash &page, const QString &path) {
        for (auto it = page.cbegin(); it != page.cend(); ++it) {
            if (it.key() == QLatin1String("name")) {
                if (it.value().type() != QVariant::String)
                    refuse(joined(path, it.key()), refused);
            } else if (it.key().startsWith(QLatin1String("instrument_"))) {
                if (isObject(it.value()))
                    checkInstrument(it.value().toHash(), joined(path, it.key()), refused);
                else
                    refuse(joined(path, it.key()), refused);
            }
        }
    });
    for (const char *key : {"gridViewCollection", "traceInfoWidgetCollection"}) {
        const QString member = QLatin1String(key);
        if (hash.contains(member) && !isObject(hash.value(member)))
            refuse(joined(name, member), refused);
    }
    const QString activeChannel = QStringLiteral("activeChannel");
    if (hash.contains(activeChannel) &&
        !isWholeNumberWithin(hash.value(activeChannel), 1, storedChannelCount(hash)))
        refuse(joined(name, activeChannel), refused);
    const QString powerUnit = QStringLiteral("powerUnit");
    if (hash.contains(powerUnit) && !isNumber(hash.value(powerUnit)))
        refuse(joined(name, powerUnit), refused);
    refused.sort();
    return refused;
}
