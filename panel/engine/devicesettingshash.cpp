/*
 * Translates between an engine configuration and the nested hashes stored with a scheme. Writing
 * goes through instrumentAddresses for the modules and settings for the values. Reading goes
 * through readInstrument, which starts from an empty configuration, sets the digitizer, then the
 * converters, then the stored values. A bad digitizer fails the whole entry, while a bad converter
 * is logged and skipped.
 */
#include "engine/devicesettingshash.h"

#include "logger.h"

#include <exception>
#include <string>

using namespace signalAnalyzer;

namespace {

const char *const oscClass = "osc";
const char *const dconvClass = "dconv";
const int firstConverterChannel = 1;
const int lastConverterChannel = 2;

QString dconvKey(int channel)
{
    return QStringLiteral("dconv_%1").arg(channel);
}

// The engine's own text keeps six decimals, which turns a level in watts or volts, or a
// time of microseconds, into zero or a rounded value: doubles are written in full.
QString stateText(const SettingState &state)
{
    // Seventeen significant digits bring any double back unchanged: 0.1 is written as "d:
    // 0.10000000000000001". SettingState::fromString has to understand the "d: " prefix when
    // applySettings reads the text back.
    if (state.type == SettingState::Double)
        return QStringLiteral("d: %1").arg(QString::number(state.doubleValue, 'g', 17));
    return QString::fromStdString(state.toString(true));
}

bool isConverterChannel(int channel)
{
    // Channel 0, which an entry without a "channel" yields, is out of range, so such a converter
    // is refused.
    return channel >= firstConverterChannel && channel <= lastConverterChannel;
}

void warnUnusableConverter(const DeviceSettingsHash::Hash &entry, int channel)
{
    Logger::instance().warning(
        QStringLiteral("Unusable down-converter entry ignored (type \"%1\", channel %2)")
            .arg(entry.value("type").toString())
            .arg(channel),
        LOGGER_LOCATION);
}

// Adds the converter of an entry when it is usable, else says why not.
void addConverter(const DeviceSettingsHash::Hash &entry, const InstrumentConfiguration &config)
{
    // The configuration is changed although the reference is const: setAddress can be called on a
    // const object, so const in this file does not mean read-only.
    int channel = 0;
    const InstrumentAddress address = DeviceSettingsHash::readAddressEntry(entry, channel);
    if (!address.isValid() || !isConverterChannel(channel)) {
        warnUnusableConverter(entry, channel);
        return;
    }
    try {
        config.setAddress(address, channel);
    } catch (const std::exception &) {
        // A stored converter of a kind the engine does not know: skipped like any other
        // unusable entry, the digitizer and its settings still load.
        warnUnusableConverter(entry, channel);
    }
}

} // namespace

DeviceSettingsHash::Hash DeviceSettingsHash::addressEntry(const InstrumentAddress &address, int channel)
{
    Hash entry;
    entry["type"] = QString::fromStdString(address.name);
    // Left out for other modules; readAddressEntry then keeps the address's default mez.
    if (address.isMez())
        entry["mezNum"] = address.mez;
    if (address.inCrate()) {
        entry["crate"] = address.crate;
        entry["slot"] = address.slot;
    } else {
        entry["visaAddressString"] = QString::fromStdString(address.resource);
    }
    entry["channel"] = channel;
    return entry;
}

InstrumentAddress DeviceSettingsHash::readAddressEntry(const Hash &entry, int &channel)
{
    // Set before the type is checked, so the caller has the channel for its warning even when the
    // address comes back invalid.
    channel = entry.value("channel").toInt();
    const QString type = entry.value("type").toString();
    InstrumentAddress address;
    if (type.isEmpty())
        return address;
    address.name = type.toStdString();
    // Slot 0, also the result of a missing "slot", means not in a crate. An entry with both a
    // non-zero slot and a resource string is read as a crate module, and the string is ignored.
    const int slot = entry.value("slot").toInt();
    if (slot != 0) {
        address.slot = slot;
        address.crate = entry.value("crate").toInt();
    } else if (entry.contains("visaAddressString")) {
        address.resource = entry.value("visaAddressString").toString().toStdString();
    }
    if (entry.contains("mezNum"))
        address.mez = entry.value("mezNum").toInt();
    return address;
}

DeviceSettingsHash::Hash DeviceSettingsHash::instrumentAddresses(const InstrumentConfiguration &config)
{
    Hash hash;
    const InstrumentAddress osc = config.address(oscClass, 0);
    if (osc.isValid())
        hash[oscClass] = addressEntry(osc, 0);
    for (int channel = firstConverterChannel; channel <= lastConverterChannel; ++channel) {
        const InstrumentAddress dconv = config.address(dconvClass, channel);
        if (!dconv.isValid())
            continue;
        // Channels run upwards, so a later converter overwrites this entry; with just channel 1
        // present it holds that one. readInstrument ignores it whenever a per-channel key exists.
        hash[dconvClass] = addressEntry(dconv, channel);
        hash[dconvKey(channel)] = addressEntry(dconv, channel);
    }
    return hash;
}

bool DeviceSettingsHash::readInstrument(const Hash &entry, InstrumentConfiguration &config)
{
    // A missing "osc" gives an empty hash and so an invalid address. That failure returns before
    // config is touched, whereas an unknown digitizer kind leaves the caller with an empty
    // configuration.
    int oscChannel = 0;
    const InstrumentAddress osc = readAddressEntry(entry.value(oscClass).toHash(), oscChannel);
    if (!osc.isValid())
        return false;
    config = InstrumentConfiguration();
    try {
        config.setAddress(osc, oscChannel);
    } catch (const std::exception &) {
        // A stored digitizer of a kind the engine does not know: no usable entry.
        config = InstrumentConfiguration();
        return false;
    }

    bool perChannel = false;
    for (int channel = firstConverterChannel; channel <= lastConverterChannel; ++channel) {
        if (!entry.contains(dconvKey(channel)))
            continue;
        // Set by the key's presence, not by success: an unusable "dconv_1" is not replaced by the
        // plain "dconv" entry. The channel used is the one inside the entry, not the one in the
        // key.
        perChannel = true;
        addConverter(entry.value(dconvKey(channel)).toHash(), config);
    }
    // Files written before both converters were kept have one "dconv" entry.
    if (!perChannel && entry.contains(dconvClass))
        addConverter(entry.value(dconvClass).toHash(), config);

    if (entry.contains("settings"))
        applySettings(entry.value("settings").toHash(), config);
    return true;
}

DeviceSettingsHash::Hash DeviceSettingsHash::settings(const InstrumentConfiguration &config)
{
    Hash hash;
    // This key has no underscore, so splitSettingKey rejects it and applySettings passes over it
    // when the hash is read back.
    hash["maxChannelsCount"] = static_cast<int>(config.maxChannelsCount());
    for (const auto &entry : config.impl()->settingStateMap()) {
        if (!entry.second.isValid())
            continue;
        const QString key =
            QStringLiteral("%1_%2").arg(QString::fromStdString(entry.first.name)).arg(entry.first.channel);
        hash[key] = stateText(entry.second);
    }
    return hash;
}

void DeviceSettingsHash::applySettings(const Hash &settings, const InstrumentConfiguration &config)
{
    // QHash iterates in no fixed order, so no setting may rely on another having been applied
    // before it.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QString text = it.value().toString();
        QString name;
        int channel = 0;
        if (text.isEmpty() || !splitSettingKey(it.key(), name, channel))
            continue;
        config.setState(name.toStdString(), SettingState::fromString(text.toStdString()), channel);
    }
}

bool DeviceSettingsHash::splitSettingKey(const QString &key, QString &name, int &channel)
{
    // The last underscore counts because setting names contain some themselves: "ref_offset_2"
    // splits at index 10 into "ref_offset" and channel 2. A key such as "_1" has its separator at
    // 0 and is refused for its empty name.
    const int separator = key.lastIndexOf('_');
    if (separator <= 0)
        return false;
    const QString number = key.mid(separator + 1);
    if (number.isEmpty())
        return false;
    // toInt would also accept a sign, as in "-1" or "+1"; the digit check keeps those out.
    for (const QChar c : number) {
        if (!c.isDigit())
            return false;
    }
    bool ok = false;
    const int value = number.toInt(&ok);
    // Digits alone can still overflow an int, as in "99999999999". The outputs are written after
    // this last check, so a refused key leaves them unchanged.
    if (!ok)
        return false;
    name = key.left(separator);
    channel = value;
    return true;
}
