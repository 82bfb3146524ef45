#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "measureCore.h"

// Format of the device settings stored with a scheme: address entries of the
// modules, and per-channel setting values keyed "<setting>_<channel>".
class DeviceSettingsHash
{
public:
    using Hash = QHash<QString, QVariant>;

    // Address entry ("type", "mezNum", "crate"/"slot" or "visaAddressString", "channel").
    static Hash addressEntry(const signalAnalyzer::InstrumentAddress &address, int channel);
    // An invalid address when the entry has no usable "type"; channel is the entry's "channel" (0 when
    // absent).
    static signalAnalyzer::InstrumentAddress readAddressEntry(const Hash &entry, int &channel);

    // "osc", then "dconv" (the channel-2 converter when both exist, as stored files
    // have it) beside "dconv_1" and "dconv_2". Empty when no address is valid.
    static Hash instrumentAddresses(const signalAnalyzer::InstrumentConfiguration &config);
    // A configuration with the addresses (and any "settings") of an instrument entry;
    // false when the entry has no usable "osc" address.
    static bool readInstrument(const Hash &entry, signalAnalyzer::InstrumentConfiguration &config);

    // "maxChannelsCount" and every stored value under its own channel (0: all channels).
    static Hash settings(const signalAnalyzer::InstrumentConfiguration &config);
    static void applySettings(const Hash &settings, const signalAnalyzer::InstrumentConfiguration &config);
    // Splits "<setting>_<channel>"; false for a key without a channel number after its last "_".
    static bool splitSettingKey(const QString &key, QString &name, int &channel);
};
