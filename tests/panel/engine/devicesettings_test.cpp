/*
 * Checks that instrument addresses, kept pages and the active channel survive the way from a model
 * into a VariantHash and back. Pages are saved from the configuration the fake engine currently
 * answers, written with serialize(), read with deserialize(), and made visible again by restoring
 * them, which hands the configuration to the engine. Other tests feed hand-written hashes to
 * deserialize() to fix how missing, unknown and older entries are read. Configurations are
 * compared as sorted text lines, so a value on the wrong instrument or channel shows up as a
 * difference.
 */
#include "modelfixture.h"

#include "engine/devicesettingshash.h"

#include <QSignalSpy>

using namespace signalAnalyzer;

namespace {

// (name, channel) -> tagged text of every stored value of every instrument.
QStringList storedValues(const ProducerConfig &config)
{
    QStringList values;
    // Counted from 1 and put in front of each line, so that equal settings of two instruments stay
    // distinct: F0 of 10 on channel 1 of the first instrument gives "1:F0_1=d: 10.000000".
    int position = 1;
    for (auto *cfg = config.top(); cfg; cfg = ProducerConfig::next(cfg), ++position) {
        for (const auto &entry : cfg->impl()->settingStateMap())
            values << QString("%1:%2_%3=%4")
                          .arg(position)
                          .arg(QString::fromStdString(entry.first.name))
                          .arg(entry.first.channel)
                          .arg(QString::fromStdString(entry.second.toString(true)));
    }
    // Sorting makes the comparison independent of the order in which the settings are stored.
    values.sort();
    return values;
}

// The values sit on different channels and instruments on purpose: F0 on channel 2 and cycle on
// channel 0 of the first, Fspan on channel 1 of the second. Any mix-up on the way through the hash
// then changes the text.
ProducerConfig withSettings(double f0, bool cycle)
{
    ProducerConfig config = FakeEngine::configWithResource("simulator", 2);
    config.top()->setState("F0", SettingState(f0), 2);
    config.top()->setState("cycle", SettingState(cycle), 0);
    // The long literal matters, because the stored text carries a type tag along with the value.
    ProducerConfig::next(config.top())->setState("Fspan", SettingState(5L), 1);
    return config;
}

} // namespace

// Adds a model with known pages to the common fixture. Tests that need an unconfigured model
// simply do not call prepare().
class DeviceSettingsTest : public ModelTest
{
protected:
    // A configured model with two instruments and two kept pages.
    void prepare()
    {
        engine->configuration = FakeEngine::configWithResource("simulator", 2);
        configure();
        // The engine's answer is swapped before each save, because a saved page takes its settings
        // from the engine. IQ thus gets 1e6 with cycle on, the spectrum page 2e6 with cycle off.
        engine->configuration = withSettings(1e6, true);
        model->saveInstrumentState(IqContent);
        engine->configuration = withSettings(2e6, false);
        model->saveInstrumentState(SpectrumContent);
    }

    // Reads a page back by way of the engine. A page the model does not hold causes no
    // updateConfiguration, and the result would then be whatever was applied before.
    ProducerConfig restoredPage(InstrumentModel &target, ContentWidgetType type)
    {
        target.restoreInstrumentState(type);
        return engine->applied();
    }
};

TEST_F(DeviceSettingsTest, RoundTripWithTwoInstrumentsAndTwoPages)
{
    prepare();
    const VariantHash hash = model->serialize();
    QStringList keys = hash.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"activeChannel", "gridViewCollection", "instrument_1", "instrument_2",
                                 "markerCollection", "page_1", "page_2", "peakExcursionUnit", "powerUnit",
                                 "traceInfoWidgetCollection"}));
    // Page numbers do not follow the order of saving: the spectrum page was saved last but is
    // written as page_1.
    EXPECT_EQ(hash.value("page_1").toHash().value("name").toString(), "SpectrumPanorama");
    EXPECT_EQ(hash.value("page_2").toHash().value("name").toString(), "IQ");
    EXPECT_EQ(hash.value("activeChannel").toInt(), 1);

    // A second model that never ran a configuration, so what it restores can only come from the
    // hash. It shares the engine, whose applied() shows the outcome.
    auto other = std::make_unique<InstrumentModel>(engine);
    ASSERT_TRUE(other->deserialize(hash));
    EXPECT_EQ(other->activeChannel(), 1);
    EXPECT_EQ(storedValues(restoredPage(*other, SpectrumContent)), storedValues(withSettings(2e6, false)));
    EXPECT_EQ(storedValues(restoredPage(*other, IqContent)), storedValues(withSettings(1e6, true)));
    const ProducerConfig addresses = engine->applied();
    ASSERT_NE(addresses.top(), nullptr);
    // The mezzanine numbers 1 and 2 come from configWithResource and show that the two instruments
    // kept their order.
    EXPECT_EQ(addresses.top()->address("osc", 0).mez, 1);
    EXPECT_EQ(ProducerConfig::next(addresses.top())->address("osc", 0).mez, 2);
}

TEST_F(DeviceSettingsTest, ReadingKeepsWhatTheHashLacks)
{
    prepare();
    VariantHash hash = model->serialize();
    struct Case
    {
        const char *what;
        QVariant activeChannel;
        int expected;
    };
    // Only a number from 1 up to the channel count is taken over. Zero, 5 and a missing key leave
    // the model at -1 without making deserialize() fail.
    const Case cases[] = {
        // A model that never ran a configuration starts with no active channel (-1).
        {"fits", 2, 2},
        {"beyond the channel count", 5, -1},
        {"zero", 0, -1},
        {"absent", QVariant(), -1},
    };
    for (const Case &c : cases) {
        InstrumentModel target(engine);
        VariantHash h = hash;
        // An invalid QVariant marks the row in which the key is removed altogether, which is not
        // the same as storing an empty value.
        if (c.activeChannel.isValid())
            h["activeChannel"] = c.activeChannel;
        else
            h.remove("activeChannel");
        ASSERT_TRUE(target.deserialize(h)) << c.what;
        EXPECT_EQ(target.activeChannel(), c.expected) << c.what;
        // A channel that is taken over is also enabled, and the -1 of the other rows must not end
        // up among the enabled channels.
        EXPECT_EQ(target.enabledChannels().contains(c.expected), c.expected > 0) << c.what;
    }
}

TEST_F(DeviceSettingsTest, UnknownPagesAreSkippedAndSettingsPageIsRead)
{
    prepare();
    VariantHash hash = model->serialize();
    VariantHash page = hash.value("page_1").toHash();
    page["name"] = "NoSuchPage";
    // toHash() returns a copy, so the edited page has to be put back into the outer hash.
    hash["page_1"] = page;
    VariantHash settingsPage = hash.value("page_2").toHash();
    settingsPage["name"] = "SettingsPanelWidget";
    hash["page_2"] = settingsPage;

    InstrumentModel target(engine);
    ASSERT_TRUE(target.deserialize(hash));
    engine->clearCalls();
    target.restoreInstrumentState(SpectrumContent);
    // The unknown name cost the spectrum page its content, so restoring it sends nothing.
    EXPECT_EQ(engine->count("updateConfiguration"), 0);
    target.restoreInstrumentState(SettingsContent);
    // page_2 held the IQ settings before it was renamed, hence the values 1e6 and true.
    EXPECT_EQ(storedValues(engine->applied()), storedValues(withSettings(1e6, true)));
}

TEST_F(DeviceSettingsTest, FirstInstrumentWithoutDigitizerIsPassedOver)
{
    // The empty type makes instrument_1 unusable, so the instrument stored as instrument_2 becomes
    // the first and only one. The instrument_1 entry inside the page then applies to it.
    const VariantHash hash{
        {"instrument_1", VariantHash{{"osc", VariantHash{{"type", ""}}}}},
        {"instrument_2", VariantHash{{"osc", DeviceSettingsHash::addressEntry(
                                                 InstrumentAddress("oscSim", "simulator", 7), 0)}}},
        {"page_1",
         VariantHash{{"name", "IQ"},
                     {"instrument_1", VariantHash{{"settings", VariantHash{{"F0_1", "d: 3.000000"}}}}}}},
    };
    configure();
    ASSERT_TRUE(model->deserialize(hash));
    const ProducerConfig page = restoredPage(*model, IqContent);
    ASSERT_NE(page.top(), nullptr);
    // Mezzanine 7 identifies the survivor as the entry stored under instrument_2.
    EXPECT_EQ(page.top()->address("osc", 0).mez, 7);
    EXPECT_EQ(ProducerConfig::next(page.top()), nullptr);
    EXPECT_TRUE(page.top()->settingVal("F0", 1).isEqual(SettingState(3.0)));
}

TEST_F(DeviceSettingsTest, HashOfTheFirstWriterReadsAsBefore)
{
    // One "dconv" entry, values under "_1" only, a key of two channel digits the first reader skipped.
    const VariantHash osc = DeviceSettingsHash::addressEntry(InstrumentAddress("oscSim", "simulator", 1), 0);
    const VariantHash converter =
        DeviceSettingsHash::addressEntry(InstrumentAddress("oscSim", "simulator-B", 0), 2);
    const VariantHash hash{
        {"instrument_1", VariantHash{{"osc", osc}, {"dconv", converter}}},
        {"page_1",
         VariantHash{{"name", "SpectrumPanorama"},
                     {"instrument_1", VariantHash{{"settings", VariantHash{{"maxChannelsCount", 2},
                                                                           {"F0_1", "d: 10.000000"},
                                                                           {"cycle_1", "b: 1"}}}}}}},
        {"activeChannel", 2},
    };
    configure();
    ASSERT_TRUE(model->deserialize(hash));
    EXPECT_EQ(model->activeChannel(), 2);
    EXPECT_TRUE(model->enabledChannels().contains(2));
    const ProducerConfig page = restoredPage(*model, SpectrumContent);
    ASSERT_NE(page.top(), nullptr);
    // Both values stay on channel 1, and maxChannelsCount does not turn into a setting.
    EXPECT_EQ(storedValues(page), (QStringList{"1:F0_1=d: 10.000000", "1:cycle_1=b: 1"}));
    // The single "dconv" entry is placed by the channel number inside it, here 2.
    EXPECT_EQ(page.top()->address("osc", 2).resource, "simulator-B");
}

// When "dconv" and "dconv_2" both name channel 2, the numbered entry wins, so "simulator-old" must
// not come through.
TEST_F(DeviceSettingsTest, ConvertersPerChannelArePreferred)
{
    auto entry = [](const char *resource, int channel) {
        return DeviceSettingsHash::addressEntry(InstrumentAddress("oscSim", resource, 0), channel);
    };
    const VariantHash hash{
        {"instrument_1", VariantHash{{"osc", entry("simulator", 0)},
                                     {"dconv", entry("simulator-old", 2)},
                                     {"dconv_1", entry("simulator-one", 1)},
                                     {"dconv_2", entry("simulator-two", 2)}}},
        {"page_1", VariantHash{{"name", "IQ"}}},
    };
    configure();
    ASSERT_TRUE(model->deserialize(hash));
    const ProducerConfig page = restoredPage(*model, IqContent);
    ASSERT_NE(page.top(), nullptr);
    EXPECT_EQ(page.top()->address("osc", 1).resource, "simulator-one");
    EXPECT_EQ(page.top()->address("osc", 2).resource, "simulator-two");
}

// Without a configuration serialize() gives an empty hash. With one, saving still emits nothing as
// long as no scheme supplies a name.
TEST_F(DeviceSettingsTest, NothingIsWrittenWithoutAUsableEngineOrName)
{
    EXPECT_TRUE(model->serialize().isEmpty());
    configure();
    QSignalSpy saved(model.get(), &InstrumentModel::saveDeviceSettings);
    model->onSaveSchemes(); // no scheme set: no name to save under
    EXPECT_TRUE(saved.isEmpty());
}
