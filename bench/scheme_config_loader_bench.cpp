// Start-up reads every saved scheme configuration of the configuration folder before the
// start page shows. Goal: a folder of 200 configurations of four schemes each loads in
// under 1 s. A configuration of the largest size read (16 MiB) is read and saved again, as
// a start and a close do, in under 10 s on a busy machine (the probe of the real program
// allows 60 s for its start and close).
//
// Large configurations as an operator may hold them (a 4 MB trace list, 600,000 settings
// the program does not know in 12 MB, a graph layout of 200,000 entries): reading as the
// start page reads, applying as "Done" applies (on a scripted engine), the grid's rebuild of
// the layout, and saving. The counter gui_ms is the CPU time the GUI thread spends on reading
// and applying (the rest runs on the pool). Goal: under 100 ms of it each, and for the
// rebuild, so the window never stands still for longer than a blink. Saving runs on the GUI
// thread whole.

#include "engine/instrumentmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"
#include "schemes/configurationloader.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/ichannel.h"
#include "schemes/instrumentfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include "fakeengine.h"

#include <benchmark/benchmark.h>

#include "guiBenchMain.h"

#include <ctime>
#include <memory>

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

void quietLog()
{
    Logger::instance().setMessageTypeFilter(
        {LoggerMessageType::Warning, LoggerMessageType::Critical, LoggerMessageType::Fatal});
}

// Writes a configuration of one scheme, a digitizer alone, with the simulator settings given;
// false when it was not written.
bool writeOneDigitizerConfiguration(const QString &path, const QHash<QString, QVariant> &simulatorSettings)
{
    SchemeConfiguration config(QFileInfo(path).fileName());
    IInstrumentScheme *scheme =
        InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
    scheme->setPrimaryInstrument(qobject_cast<IPrimaryInstrument *>(
        InstrumentFactory::create(FactoryInstrumentType::Instrument, module(ModuleTypes::VSA3, 1))));
    config.appendNewInstrumentScheme(scheme);
    config.setSimulatorSettings(simulatorSettings);
    const bool written = config.saveConfig(path, ConfigSaveType::JSON);
    releaseSchemeObjects();
    return written;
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
    quietLog();
    QTemporaryDir dir;
    if (!writeOneDigitizerConfiguration(dir.filePath(QStringLiteral("Largest")), largestSimulatorSettings()))
        state.SkipWithError("the configuration was not written");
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

// The large part each case adds to the simulator settings of a configuration that measures
// on the simulator's spectrum page.
enum LargeCase { TraceList = 0, UnknownSettings = 1, GraphLayout = 2 };

QHash<QString, QVariant> largePart(LargeCase which)
{
    QHash<QString, QVariant> settings{{"Fcenter_0", "d: 58000000"}, {"Fspan_0", "d: 1000000"}};
    QHash<QString, QVariant> placement{{"0", QVariantList{SpectrumPanoramaGrid}}};
    QHash<QString, QVariant> traceLists;
    switch (which) {
    case TraceList:
        // About 4 MB: graphs of 400 traces each.
        for (int g = 0; g < 48; ++g) {
            QHash<QString, QVariant> graph;
            for (int i = 0; i < 400; ++i)
                graph.insert(QStringLiteral("TraceInfo(index %1)").arg(i),
                             QHash<QString, QVariant>{
                                 {"ParameterId", "spectrum"}, {"TraceColor", "#ff8000"}, {"TraceIndex", i}});
            traceLists.insert(QStringLiteral("Graph_%1").arg(g, 5, 10, QChar('0')), graph);
        }
        break;
    case UnknownSettings:
        for (int i = 0; i < 600000; ++i)
            settings.insert(QStringLiteral("set%1_0").arg(i, 6, 10, QChar('0')), "d: 1");
        break;
    case GraphLayout: {
        QVariantList graphs;
        for (int i = 0; i < 200000; ++i)
            graphs.append(static_cast<int>(SpectrumPanoramaGrid));
        placement.insert("0", graphs);
        break;
    }
    }
    const QHash<QString, QVariant> address{
        {"type", "oscSim"}, {"visaAddressString", "simulator_1"}, {"mezNum", 1}, {"channel", 0}};
    return {{"instrument_1", QHash<QString, QVariant>{{"osc", address}}},
            {"page_1",
             QHash<QString, QVariant>{{"name", "SpectrumPanorama"},
                                      {"instrument_1", QHash<QString, QVariant>{{"settings", settings}}}}},
            {"activeChannel", 1},
            {"gridViewCollection",
             QHash<QString, QVariant>{{"AdjustableGridView_SpectrumPanorama",
                                       QHash<QString, QVariant>{{"WidgetPlacementData", placement}}}}},
            {"traceInfoWidgetCollection", traceLists}};
}

// A folder holding the one configuration of the case.
struct LargeFolder
{
    explicit LargeFolder(LargeCase which)
        : written(writeOneDigitizerConfiguration(dir.filePath(QStringLiteral("Large")), largePart(which)))
    {
    }
    double megabytes() const
    {
        return static_cast<double>(QFileInfo(dir.filePath(QStringLiteral("Large.json"))).size()) / 1e6;
    }

    QTemporaryDir dir;
    bool written = false;
};

// The case's configuration read back, as the start page reads it.
struct LargeConfigurationRead
{
    explicit LargeConfigurationRead(LargeCase which) : folder(which) { loader.load(); }
    // The configuration read; null, the case skipped, when there is not exactly one.
    SchemeConfiguration *configuration(benchmark::State &state) const
    {
        if (loader.foundConfigurations().size() == 1)
            return loader.foundConfigurations().first();
        state.SkipWithError("the configuration was not read");
        return nullptr;
    }

    const LargeFolder folder;
    ConfigurationLoader loader{folder.dir.path(), ConfigSaveType::JSON};
};

// The CPU time the calling thread (the GUI thread here) has spent, in milliseconds.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs the event loop until signal of sender comes (or 60 s have passed).
template <typename Sender, typename Signal> void waitFor(Sender *sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Reading at start, as the start page reads: the time until the configurations are made, and
// (gui_ms) the CPU time the GUI thread spent on it.
void BM_LargeConfigurationRead(benchmark::State &state)
{
    quietLog();
    const LargeFolder folder(static_cast<LargeCase>(state.range(0)));
    double guiMs = 0;
    for (auto _ : state) {
        const double before = threadCpuMs();
        ConfigurationLoader loader(folder.dir.path(), ConfigSaveType::JSON);
        bool finished = false;
        QObject::connect(&loader, &ConfigurationLoader::loadFinished, [&] { finished = true; });
        loader.loadInBackgroundIfLarge();
        if (!finished)
            waitFor(&loader, &ConfigurationLoader::loadFinished);
        guiMs += threadCpuMs() - before;
        if (loader.foundConfigurations().size() != 1)
            state.SkipWithError("the configuration was not read");
        state.PauseTiming();
        releaseSchemeObjects();
        // The kept copy of a refused part would make the next pass keep none.
        for (const QString &kept : QDir(folder.dir.path()).entryList({"*.damaged*"}))
            QFile::remove(folder.dir.filePath(kept));
        state.ResumeTiming();
    }
    state.counters["MB"] = folder.megabytes();
    state.counters["gui_ms"] = benchmark::Counter(guiMs, benchmark::Counter::kAvgIterations);
}

// "Done": the instrument model takes the configuration and configures the (scripted) engine;
// the time until the configuration is applied, and (gui_ms) the CPU time the GUI thread
// spent on it.
void BM_LargeConfigurationApply(benchmark::State &state)
{
    quietLog();
    const LargeConfigurationRead read(static_cast<LargeCase>(state.range(0)));
    SchemeConfiguration *config = read.configuration(state);
    if (!config)
        return;
    auto engine = std::make_shared<FakeEngine>();
    engine->demo = true;
    // The settings the scripted instrument holds, as the simulator's do.
    for (const char *name : {"Fcenter", "Fspan", "RBW"})
        for (int channel = 0; channel <= 2; ++channel)
            engine->configuration.top()->setState(name, signalAnalyzer::SettingState(1.0), channel);
    double guiMs = 0;
    for (auto _ : state) {
        InstrumentModel model(engine);
        const double before = threadCpuMs();
        model.setScheme(config);
        waitFor(&model, &InstrumentModel::schemeLoadFinished);
        guiMs += threadCpuMs() - before;
    }
    state.counters["MB"] = read.folder.megabytes();
    state.counters["gui_ms"] = benchmark::Counter(guiMs, benchmark::Counter::kAvgIterations);
    releaseSchemeObjects();
}

// The spectrum page's grid rebuilt from the stored layout, as each configuration does.
void BM_LargeGraphLayoutRebuild(benchmark::State &state)
{
    quietLog();
    const QVariant stored = largePart(GraphLayout)
                                .value("gridViewCollection")
                                .toHash()
                                .value("AdjustableGridView_SpectrumPanorama");
    QWidget window;
    for (auto _ : state) {
        GridView grid(4, false, SpectrumContent, {}, &window);
        grid.setAvailableWidgetsTypes({SpectrumPanoramaGrid, OscillogramGrid}, false);
        grid.deserializeValue(grid.serializableObjectName(), stored);
        if (grid.count() != 1)
            state.SkipWithError("the layout was not rebuilt");
        state.PauseTiming();
        grid.clearWidgets();
        GridWidgetFactory::clearWidgets();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// Saving as a switch to another configuration and the close do, on the GUI thread.
void BM_LargeConfigurationSave(benchmark::State &state)
{
    quietLog();
    const LargeConfigurationRead read(static_cast<LargeCase>(state.range(0)));
    SchemeConfiguration *config = read.configuration(state);
    if (!config)
        return;
    for (auto _ : state) {
        config->setChanged(true);
        if (!config->saveConfig(QString(), ConfigSaveType::JSON))
            state.SkipWithError("the configuration was not saved");
    }
    state.counters["MB"] = read.folder.megabytes();
    releaseSchemeObjects();
}

} // namespace

BENCHMARK(BM_LoadConfigurationFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ReadAndSaveLargestConfiguration)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LargeConfigurationRead)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeConfigurationApply)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeGraphLayoutRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeConfigurationSave)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
