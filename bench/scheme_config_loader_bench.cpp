// Start-up reads every saved scheme configuration of the configuration folder before the
// start page shows. Goal: a folder of 200 configurations of four schemes each loads in
// under 1 s. A configuration of the largest size read (16 MiB) is read and saved again, as
// a start and a close do, in under 10 s on a busy machine (the probe of the real program
// allows 60 s for its start and close).

#include "schemes/configurationloader.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/ichannel.h"
#include "schemes/instrumentfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <logger.h>

namespace {

constexpr int configCount = 200;
constexpr int schemesPerConfig = 4;

QHash<QString, QVariant> module(ModuleTypes type, int index)
{
    return {{"ModuleType", static_cast<int>(type)},
            {"Path", QStringLiteral("PXI0::%1::INSTR").arg(index)},
            {"Position", 1},
            {"Slot", index % 8 + 1}};
}

void releaseSchemeObjects()
{
    InstrumentFactory::clearSchemes();
    InstrumentFactory::clearInstruments();
    InstrumentFactory::clearChannels();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each scheme: a digitizer with a down-converter on both channels, settings hashes as a
// measuring session leaves them.
void writeFolder(const QString &folder)
{
    int index = 0;
    for (int c = 0; c < configCount; ++c) {
        SchemeConfiguration config(QStringLiteral("Bench_%1").arg(c));
        for (int s = 0; s < schemesPerConfig; ++s) {
            IInstrumentScheme *scheme =
                InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
            auto *digitizer = qobject_cast<IPrimaryInstrument *>(InstrumentFactory::create(
                FactoryInstrumentType::Instrument, module(ModuleTypes::VSA3, ++index)));
            scheme->setPrimaryInstrument(digitizer);
            for (IChannel *chan : digitizer->channels())
                chan->connectInstrumentToChan(0,
                                              InstrumentFactory::create(FactoryInstrumentType::Instrument,
                                                                        module(ModuleTypes::VXD12, ++index)));
            config.appendNewInstrumentScheme(scheme);
        }
        QHash<QString, QVariant> page;
        for (int k = 0; k < 40; ++k)
            page.insert(QStringLiteral("setting_%1_1").arg(k), k * 1.5);
        config.setDeviceSettings({{"activeChannel", 1}, {"page_1", page}, {"page_2", page}});
        config.saveConfig(folder + QStringLiteral("/Bench_%1").arg(c), ConfigSaveType::JSON);
        releaseSchemeObjects();
    }
}

// Argument 0: warnings and worse are recorded; 1: every record, as a debugging session has it.
void BM_LoadConfigurationFolder(benchmark::State &state)
{
    const QSet<LoggerMessageType> quiet{LoggerMessageType::Warning, LoggerMessageType::Critical,
                                        LoggerMessageType::Fatal};
    Logger::instance().setMessageTypeFilter(quiet);
    QTemporaryDir dir;
    writeFolder(dir.path());
    if (state.range(0) == 1)
        Logger::instance().setMessageTypeFilter(
            quiet + QSet<LoggerMessageType>{LoggerMessageType::Debug, LoggerMessageType::Info});
    for (auto _ : state) {
        ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
        loader.load();
        if (loader.foundConfigurations().size() != configCount)
            state.SkipWithError("not every configuration was read");
        state.PauseTiming();
        releaseSchemeObjects();
        state.ResumeTiming();
    }
    state.counters["configs"] = configCount;
}

// Graphs of 400 traces each, as many as come within 64 KiB of the reader's bound compact.
QHash<QString, QVariant> largestSimulatorSettings()
{
    QHash<QString, QVariant> graph;
    for (int i = 0; i < 400; ++i)
        graph.insert(QStringLiteral("TraceInfo(index %1)").arg(i),
                     QHash<QString, QVariant>{
                         {"ParameterId", "spectrum"}, {"TraceColor", "#ff8000"}, {"TraceIndex", i}});
    const qint64 graphBytes =
        QJsonDocument(QJsonObject::fromVariantHash(graph)).toJson(QJsonDocument::Compact).size() + 16;
    QHash<QString, QVariant> graphs;
    const qint64 count = (ConfigurationLoader::maxFileBytes - 64 * 1024) / graphBytes;
    for (int g = 0; g < count; ++g)
        graphs.insert(QStringLiteral("Graph_%1").arg(g, 5, 10, QChar('0')), graph);
    return {{"traceInfoWidgetCollection", graphs}};
}

void BM_ReadAndSaveLargestConfiguration(benchmark::State &state)
{
    Logger::instance().setMessageTypeFilter(
        {LoggerMessageType::Warning, LoggerMessageType::Critical, LoggerMessageType::Fatal});
    QTemporaryDir dir;
    {
        SchemeConfiguration config(QStringLiteral("Largest"));
        IInstrumentScheme *scheme =
            InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
        scheme->setPrimaryInstrument(qobject_cast<IPrimaryInstrument *>(
            InstrumentFactory::create(FactoryInstrumentType::Instrument, module(ModuleTypes::VSA3, 1))));
        config.appendNewInstrumentScheme(scheme);
        config.setSimulatorSettings(largestSimulatorSettings());
        if (!config.saveConfig(dir.filePath(QStringLiteral("Largest")), ConfigSaveType::JSON))
            state.SkipWithError("the configuration was not written");
        releaseSchemeObjects();
    }
    for (auto _ : state) {
        ConfigurationLoader loader(dir.path(), ConfigSaveType::JSON);
        loader.load();
        const QList<SchemeConfiguration *> found = loader.foundConfigurations();
        if (found.size() != 1 || !found.first()->saveConfig(QString(), ConfigSaveType::JSON))
            state.SkipWithError("the configuration was not read and saved");
        state.PauseTiming();
        releaseSchemeObjects();
        state.ResumeTiming();
    }
    state.counters["MiB"] =
        static_cast<double>(QFileInfo(dir.filePath(QStringLiteral("Largest.json"))).size()) /
        (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_LoadConfigurationFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ReadAndSaveLargestConfiguration)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
