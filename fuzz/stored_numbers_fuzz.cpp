// Stored configurations whose numbers may be any: every number of a configuration as the
// program writes it (kinds of instrument, module and graph, pages, rows, channels, positions,
// units) is replaced, in turn, by one the input gives: often one just past an enumeration's
// values, one a 32-bit reading wraps onto a kind, an extreme, or a number that is not whole.
// Each reader of the configuration and of its grid layouts then takes it; none may meet an
// enumeration with a value it does not hold (UBSan stops the run at once when one does).
#include "fuzzinput.h"
#include "panelfuzz.h"

#include "base/gridplacementrules.h"
#include "base/storeddevicesettings.h"
#include "engine/devicesettingshash.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"
#include "schemes/instrumentfactory.h"
#include "schemes/schemeconfiguration.h"
#include "schemes/storedschemeentries.h"

#include <collectionfromjsonloader.h>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

using Hash = QHash<QString, QVariant>;

// A configuration with a scheme of a digitizer and a converter on its first channel, a
// second scheme, and simulator settings with an instrument, a page, every page's grid layout,
// ranges, traces and markers.
const char *const configurationText = R"({"Bench":{
"InstrumentScheme 1":{"PrimaryInstrument 2":{
  "ChannelsData":{"Channel 0":{"ChanNumber":0,"ChannelInstruments":{"Instrument 5":{
    "InstrumentName":"DOWNCONVERTER VXD12",
    "InstrumentPlacementData":{"ConnectedChansData":{"0":{"InstrChanNum":0,"PrimaryInstrChanNum":0,
      "PrimaryInstrDescription":{"ModuleTypes":4,"Path":"SIM::1::INSTR","Position":1,"Slot":1}}}},
    "InstrumentType":2,
    "ModuleDescription":{"ModuleTypes":10,"Path":"SIM::2::INSTR","Position":-1,"Slot":2}}}},
   "NumberOfChans":2},
  "InstrumentName":"VSA3","InstrumentType":1,
  "ModuleDescription":{"ModuleTypes":4,"Path":"SIM::1::INSTR","Position":1,"Slot":1}}},
"InstrumentScheme 2":{"PrimaryInstrument 7":{"InstrumentName":"VSA3","InstrumentType":1,
  "ModuleDescription":{"ModuleTypes":4,"Path":"SIM::3::INSTR","Position":1,"Slot":1}}},
"deviceSettings":{"activeChannel":1},
"isConfigNameNotAutoChangeable":false,
"simulatorSettings":{"activeChannel":2,"powerUnit":0,
  "instrument_1":{"osc":{"type":"oscSim","visaAddressString":"simulator_1","mezNum":1,"channel":0},
    "dconv_1":{"type":"VXD12","crate":1,"slot":2,"channel":1},
    "settings":{"maxChannelsCount":2,"Fspan_0":"d: 2000000","window_1":"l: 3"}},
  "page_1":{"name":"SpectrumPanorama","instrument_1":{"settings":{"maxChannelsCount":2,"Fcenter_1":1500000000}}},
  "gridViewCollection":{
    "AdjustableGridView_SpectrumPanorama":{"WidgetPlacementData":{"0":[1],"1":[11]},
      "YRanges":{"1":{"low":-100,"high":0,"unit":"dBm"}}},
    "AdjustableGridView_ModulationView":{"WidgetPlacementData":{"0":[2,6],"1":[1,3]}},
    "AdjustableGridView_IQ":{"WidgetPlacementData":{"0":[5],"1":[9]}},
    "AdjustableGridView_Network analyzer":{"WidgetPlacementData":{"0":[12,12],"1":[12]}},
    "AdjustableGridView_Elsewhere":{"WidgetPlacementData":{"0":[7,8]}}},
  "traceInfoWidgetCollection":{"Graph":{"TraceInfo 0":{"ParameterId":"spectrum","TraceColor":"#ff8000","TraceIndex":0}}},
  "markerCollection":{"Graph":{"active":0,"markers":[{"channel":1,"x":1000000,"delta":false}]}}}
}})";

// A number for the reader: mostly numbers next to or far from what enumerations hold.
QVariant outsideNumber(FuzzInput &input, const QVariant &stored)
{
    switch (input.ConsumeIntegralInRange(0, 9)) {
    case 0:
        return stored; // left as written
    case 1:
        return static_cast<double>(input.ConsumeIntegralInRange(-3, 70)); // around every kind
    case 2:
        // A kind to a 32-bit reading.
        return static_cast<double>((1LL << 32) + input.ConsumeIntegralInRange(-2, 16));
    case 3:
        return static_cast<double>(input.ConsumeIntegral<int32_t>());
    case 4:
        return static_cast<double>(input.ConsumeIntegral<int64_t>());
    case 5:
        return input.ConsumeFloatingPoint<double>();
    case 6:
        return input.ConsumeBool() ? std::numeric_limits<double>::infinity() : std::nan("");
    case 7:
        return QString::number(input.ConsumeIntegralInRange(-3, 70)); // a number as text
    case 8:
        return input.ConsumeIntegralInRange(-3, 70) + 0.5;
    default:
        return input.ConsumeBool() ? 1e300 : -1e300;
    }
}

// Every number in value (at any depth, in lists too) replaced as the input says.
QVariant withNumbers(const QVariant &value, FuzzInput &input)
{
    if (input.remaining_bytes() == 0)
        return value;
    switch (value.userType()) {
    case QMetaType::QVariantHash: {
        // In key order: a hash's own order changes from run to run, and an input must find
        // the same numbers each time.
        Hash hash = value.toHash();
        QStringList keys = hash.keys();
        keys.sort();
        for (const QString &key : qAsConst(keys))
            hash[key] = withNumbers(hash.value(key), input);
        return hash;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &entry : list)
            entry = withNumbers(entry, input);
        return list;
    }
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return outsideNumber(input, value);
    default:
        return value;
    }
}

// Lists as plain variant lists, so that every number in them is reached.
QVariant plain(const QVariant &value)
{
    if (value.userType() == QMetaType::QJsonArray || value.userType() == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &entry : value.toList())
            list.append(plain(entry));
        return list;
    }
    if (value.userType() == QMetaType::QVariantHash || value.userType() == QMetaType::QVariantMap) {
        Hash hash;
        const Hash in = value.toHash();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            hash.insert(it.key(), plain(it.value()));
        return hash;
    }
    return value;
}

const Hash &configurationAsWritten()
{
    static const Hash configuration =
        plain(CollectionFromJsonLoader::fromJson(QJsonDocument::fromJson(configurationText).object()))
            .toHash();
    return configuration;
}

void readSchemes(const Hash &configuration)
{
    (void)refusedStoredSchemeEntries(configuration);
    {
        SchemeConfiguration config(QStringLiteral("Bench"));
        if (config.loadReadCollection(configuration)) {
            (void)config.serialize();
            (void)config.getInitializationList();
            (void)config.loadConfig();
        }
    }
    // Released as the start page releases what it read: the factory keeps the schemes it made,
    // those a failed read left out of the configuration too.
    InstrumentFactory::clearSchemes();
    InstrumentFactory::clearInstruments();
    InstrumentFactory::clearChannels();
}

void readSettings(const Hash &settings)
{
    (void)refusedStoredDeviceSettings(settings, QStringLiteral("simulatorSettings"));
    const Hash instrument = settings.value(QStringLiteral("instrument_1")).toHash();
    int channel = 0;
    (void)DeviceSettingsHash::readAddressEntry(instrument.value(QStringLiteral("osc")).toHash(), channel);
    signalAnalyzer::InstrumentConfiguration config;
    if (DeviceSettingsHash::readInstrument(instrument, config))
        DeviceSettingsHash::applySettings(instrument.value(QStringLiteral("settings")).toHash(), config);
}

void readLayouts(const Hash &configuration, const Hash &grids)
{
    (void)refusedStoredGridLayoutEntries(configuration);
    for (auto it = grids.cbegin(); it != grids.cend(); ++it) {
        const ContentWidgetType page = gridPageOfStoredKey(it.key());
        const GridPlacementRules rules = gridPlacementRules(page);
        {
            GridView grid(rules.graphLimit, false, page, rules.offered, nullptr);
            (void)grid.deserializeValue(QString(), it.value());
        }
        GridWidgetFactory::clearWidgets();
    }
}

void askTheGraphFactory(FuzzInput &input)
{
    const Hash params{{GridWidgetFactory::kGridWidgetType, outsideNumber(input, 1)},
                      {GridWidgetFactory::kContentWidgetType, outsideNumber(input, 2)},
                      {GridWidgetFactory::kMarkerToolBarType, outsideNumber(input, 0)}};
    (void)GridWidgetFactory::create(params);
    GridWidgetFactory::clearWidgets();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication("stored_numbers_fuzz");
    FuzzInput input(data, size);
    const Hash configuration = withNumbers(configurationAsWritten(), input).toHash();
    const Hash content = configuration.value(QStringLiteral("Bench")).toHash();
    const Hash simulator = content.value(QStringLiteral("simulatorSettings")).toHash();
    readSchemes(configuration);
    readSettings(simulator);
    readLayouts(configuration, simulator.value(QStringLiteral("gridViewCollection")).toHash());
    askTheGraphFactory(input);
    // The factories release channels and widgets with deleteLater: without an event loop they
    // would pile up from input to input.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
