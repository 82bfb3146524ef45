/*
 * Tests the layers of an instrument configuration: the data object with addresses and per-channel
 * settings, the handle that owns one such object, and the linked lists built from handles. Much of
 * it is about ownership: copies get their own data and nodes, moves leave the source without data,
 * and links are not copied with a handle. The rest covers which instruments are admitted, when two
 * lists describe the same hardware, and how connections are copied without settings.
 */
#include "instrumentConfiguration.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instruments/settings/settingGroup.h"
#include "options.h"

namespace signalAnalyzer {
namespace {

InstrumentConfiguration simConfig(const std::string &resource)
{
    InstrumentConfiguration c;
    c.setAddress(InstrumentAddress("oscSim", resource, 1), 0);
    return c;
}

// Follows the list from its top and collects the resource of digitizer 0 in each node, so the
// result shows both the length and the order of the list. An empty list gives an empty vector.
std::vector<std::string> resources(const InstrumentConfigurationList &list)
{
    std::vector<std::string> out;
    for (const InstrumentConfiguration *c = list.top(); c; c = InstrumentConfigurationList::next(c))
        out.push_back(c->address("osc", 0).resource);
    return out;
}

TEST(InstrumentClass, AdmitsOnlyTheSimulatedDigitizer)
{
    EXPECT_EQ(InstrumentClass::moduleClass("oscSim"), "osc");
    EXPECT_EQ(InstrumentClass::moduleClass("VSA3"), "");
    EXPECT_EQ(InstrumentClass::moduleName(0), "oscSim");
    // An index past the only admitted module gives an empty name instead of an exception.
    EXPECT_EQ(InstrumentClass::moduleName(1), "");
    EXPECT_EQ(InstrumentClass::moduleName(std::string()), "oscSim");
    EXPECT_EQ(InstrumentClass::moduleName(std::string("sim")), "");
    EXPECT_EQ(InstrumentClass::moduleClasses(), std::vector<std::string>{"osc"});
    EXPECT_EQ(InstrumentConfiguration::moduleNames(), std::vector<std::string>{"oscSim"});
}

TEST(InstrumentConfigurationImpl, DefaultsStatesAndAddresses)
{
    InstrumentConfigurationImpl impl;
    EXPECT_EQ(impl.maxChannelsCount(), 4u);
    EXPECT_TRUE(impl.empty());
    EXPECT_EQ(impl.triggerStart().intParam3, 1);
    EXPECT_FALSE(impl.isSimulator());

    impl.setState("Fspan", SettingState(1e7), 0);
    EXPECT_TRUE(impl.settingVal("Fspan", 2).isEqual(SettingState(1e7))); // falls back to channel 0
    // RBW has no value on channel 2 or channel 0 at this point, so the lookup returns an invalid
    // state and does not throw.
    EXPECT_FALSE(impl.settingVal("RBW", 2).isValid());
    impl.setState("Fspan", SettingState(5e6), 2);
    // A value stored for the channel itself takes precedence over the one of channel 0.
    EXPECT_TRUE(impl.settingVal("Fspan", 2).isEqual(SettingState(5e6)));
    impl.setState("RBW", SettingState(1e3), 1);
    impl.setState("Fcenter", SettingState(1.0), 2);
    // Fspan is stored for channels 0 and 2 but is listed once.
    EXPECT_EQ(impl.settingNames(), (std::vector<std::string>{"Fspan", "RBW", "Fcenter"}));

    EXPECT_THROW(impl.setAddress(InstrumentAddress("VSA3", "PXI0::5", 0), 0), InvParameterException);
    try {
        // The instrument is an admitted one here; the negative number is what gets the call
        // refused, with the same message.
        impl.setAddress(InstrumentAddress("oscSim", "simulator_1", 1), -1);
        FAIL();
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "unsupported instrument in configuration");
    }
    // Both refused calls must leave nothing behind, so an address has to be checked before it is
    // stored.
    EXPECT_TRUE(impl.empty());

    impl.setAddress(InstrumentAddress("oscSim", "PXI0::5", 1), 0);
    EXPECT_FALSE(impl.isSimulator());
    // Setting number 0 again replaces the earlier address, so the hardware resource is gone and
    // one address remains.
    impl.setAddress(InstrumentAddress("oscSim", "simulator_1", 1), 0);
    EXPECT_TRUE(impl.isSimulator());
    EXPECT_EQ(impl.allAddresses().size(), 1u);
    EXPECT_EQ(impl.address("osc", 0).resource, "simulator_1");
    // Asking for an address that was not set gives an invalid one and does not throw.
    EXPECT_FALSE(impl.address("osc", 1).isValid());
}

TEST(InstrumentConfigurationImpl, UpdateConfigKeepsStoredValues)
{
    SettingGroup group;
    auto rbw = std::make_unique<SettingDouble>(Setting("RBW", "", ""));
    rbw->setValue(100.0);
    // The group takes over the setting, so the pointer must not be used after this call.
    group.add(OwnerRules, std::move(rbw));
    auto span = std::make_unique<SettingDouble>(Setting("Fspan", "", ""));
    span->setValue(200.0);
    group.add(OwnerRules, std::move(span));

    InstrumentConfigurationImpl impl;
    impl.setState("RBW", SettingState(1.0), 0);
    // Only settings without a stored value are taken from the group: RBW keeps 1 although the
    // group holds 100, while Fspan becomes 200. Once the states are cleared, the next update
    // brings in 100 for RBW as well.
    impl.updateConfig(group);
    EXPECT_TRUE(impl.settingVal("RBW", 0).isEqual(SettingState(1.0)));
    EXPECT_TRUE(impl.settingVal("Fspan", 0).isEqual(SettingState(200.0)));
    impl.clearStates();
    impl.updateConfig(group);
    EXPECT_TRUE(impl.settingVal("RBW", 0).isEqual(SettingState(100.0)));
}

TEST(InstrumentConfiguration, HandleWithoutDataIsRefused)
{
    InstrumentConfiguration source = simConfig("simulator_1");
    // Moving takes the data out of the source and leaves a handle that can still be asked isOk,
    // copied from or destroyed. Calls that need the data throw InvObjectException, as the checks
    // below show.
    InstrumentConfiguration taken(std::move(source));
    EXPECT_TRUE(taken.isOk());
    EXPECT_FALSE(source.isOk());

    EXPECT_THROW(source.isSimulator(), InvObjectException);
    EXPECT_THROW(source.address("osc", 0), InvObjectException);
    EXPECT_THROW(source.settingVal("RBW", 0), InvObjectException);
    EXPECT_THROW(source.settingNames(), InvObjectException);
    EXPECT_THROW(source.setState("RBW", SettingState(1.0), 0), InvObjectException);
    EXPECT_THROW(source.setAddress(InstrumentAddress("oscSim", "simulator", 1), 0), InvObjectException);
    EXPECT_THROW(source.maxChannelsCount(), InvObjectException);
    // The delete frees the clone if no exception comes, so a failing check does not leak.
    EXPECT_THROW(delete source.clone(), InvObjectException);
    // The handle given as argument is checked too, not just the one the call is made on.
    EXPECT_THROW(taken.isSameHardwareConnections(source), InvObjectException);
    try {
        source.isSimulator();
    } catch (const InvObjectException &e) {
        EXPECT_EQ(e.object(), "InstrumentConfiguration");
    }

    // Copying from it gives no data; assigning from it changes nothing.
    InstrumentConfiguration copy(source);
    EXPECT_FALSE(copy.isOk());
    taken = source;
    EXPECT_TRUE(taken.isOk());
    EXPECT_EQ(taken.address("osc", 0).resource, "simulator_1");
}

TEST(InstrumentConfiguration, CopiesAreDeepAndUnlinked)
{
    InstrumentConfiguration a = simConfig("simulator_1");
    a.setState("RBW", SettingState(10.0), 0);
    a.setNext(new InstrumentConfiguration(simConfig("simulator_2")));

    InstrumentConfiguration b(a);
    // A copy starts without a successor; sharing the link would leave two handles pointing at the
    // same next node.
    EXPECT_EQ(b.next(), nullptr);
    b.setState("RBW", SettingState(20.0), 0);
    EXPECT_TRUE(a.settingVal("RBW", 0).isEqual(SettingState(10.0)));

    std::unique_ptr<InstrumentConfiguration> c(a.clone());
    EXPECT_EQ(c->next(), nullptr);
    // The data is duplicated, not shared, so a later change to one handle cannot reach the other.
    EXPECT_NE(c->impl(), a.impl());
    EXPECT_TRUE(c->isSimulator());

    // Assignment replaces the data but keeps the link of the target, so a node can be assigned to
    // without cutting off the rest of its list.
    InstrumentConfiguration *keptNext = a.next();
    a = b;
    EXPECT_EQ(a.next(), keptNext);
    EXPECT_TRUE(a.settingVal("RBW", 0).isEqual(SettingState(20.0)));
    EXPECT_NE(a.impl(), b.impl());
}

TEST(InstrumentConfigurationList, CopiesOwnTheirNodes)
{
    auto source = std::make_unique<InstrumentConfigurationList>();
    for (const char *r : {"simulator_1", "simulator_2", "simulator_3"})
        source->add(simConfig(r));
    ASSERT_EQ(resources(*source), (std::vector<std::string>{"simulator_1", "simulator_2", "simulator_3"}));

    InstrumentConfigurationList copy(*source);
    // The loop runs while either list has a node. If the lengths differ, the assertion leaves the
    // test before the step would use a null pointer.
    for (const InstrumentConfiguration *a = source->top(), *b = copy.top(); a || b;
         a = a->next(), b = b->next()) {
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);
        EXPECT_NE(a->impl(), b->impl());
    }
    // The source is destroyed before the copy is read again, so the copy must not rely on any of
    // its nodes.
    source.reset();
    EXPECT_EQ(resources(copy), (std::vector<std::string>{"simulator_1", "simulator_2", "simulator_3"}));

    // A second name for the same list makes the next line a self-assignment. Clearing the target
    // before copying would lose all three nodes here.
    const InstrumentConfigurationList &self = copy;
    copy = self;
    EXPECT_EQ(resources(copy).size(), 3u);
    copy.copyFrom(copy);
    EXPECT_EQ(resources(copy).size(), 3u);

    InstrumentConfigurationList moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(resources(moved).size(), 3u);
    EXPECT_TRUE(moved.isSimulator());
    moved.clear();
    EXPECT_TRUE(moved.empty());
    // An empty list does not count as a simulator, although it holds no hardware either.
    EXPECT_FALSE(moved.isSimulator());
    EXPECT_EQ(InstrumentConfigurationList::next(nullptr), nullptr);
}

TEST(InstrumentConfigurationList, HardwareSameness)
{
    InstrumentConfigurationList a;
    InstrumentConfigurationList b;
    EXPECT_TRUE(a.isSameHardwareConnections(b)); // two empty lists

    InstrumentConfiguration ca = simConfig("simulator_1");
    ca.setState("RBW", SettingState(1.0), 0);
    InstrumentConfiguration cb = simConfig("simulator_1");
    cb.setState("RBW", SettingState(2.0), 0);
    a.add(ca);
    b.add(cb);
    EXPECT_TRUE(a.isSameHardwareConnections(b)); // settings take no part

    b.add(simConfig("simulator_2"));
    // One list is the beginning of the other, so a comparison that stopped at the shorter end
    // would wrongly accept them, in one direction or both.
    EXPECT_FALSE(a.isSameHardwareConnections(b));
    EXPECT_FALSE(b.isSameHardwareConnections(a));

    InstrumentConfigurationList c;
    c.add(simConfig("simulator_9"));
    // Resources are compared as text, so two different simulators are not the same connection
    // here, unlike with InstrumentAddress::isSame.
    EXPECT_FALSE(a.isSameHardwareConnections(c));

    // Mezzanine rule: a non-mezzanine address equals a mezzanine of its resource.
    InstrumentConfiguration plain;
    plain.setAddress(InstrumentAddress("oscSim", "simulator_1", 0), 0);
    EXPECT_TRUE(plain.isSameHardwareConnections(ca));
    InstrumentConfiguration none;
    // A configuration without addresses does not match one that has some, while two empty lists do
    // match.
    EXPECT_FALSE(none.isSameHardwareConnections(ca));
}

TEST(ProducerConfig, CopyConnectionsKeepsAddressesOnly)
{
    ProducerConfig source;
    for (const char *r : {"simulator_1", "simulator_2"}) {
        InstrumentConfigurationImpl impl;
        impl.setAddress(InstrumentAddress("oscSim", r, 1), 0);
        impl.setState("RBW", SettingState(1e3), 0);
        // The channel count 2 and the trigger value 5 differ from the defaults 4 and 0, so
        // anything copied besides the addresses would be noticed below.
        impl.setMaxChannelsCount(2);
        TriggerStart t;
        t.intParam1 = 5;
        impl.setTriggerStart(t);
        source.add(InstrumentConfiguration(impl));
    }

    ProducerConfig connections;
    // This entry must be gone afterwards: copying connections replaces the content and does not
    // append to it.
    connections.add(simConfig("old"));
    connections.copyConnections(source);
    EXPECT_EQ(resources(connections), (std::vector<std::string>{"simulator_1", "simulator_2"}));
    for (const InstrumentConfiguration *c = connections.top(); c; c = c->next()) {
        EXPECT_TRUE(c->settingNames().empty());
        EXPECT_EQ(c->maxChannelsCount(), 4u);
        EXPECT_EQ(c->impl()->triggerStart().intParam1, 0);
        EXPECT_EQ(c->address("osc", 0).mez, 1);
    }
    EXPECT_TRUE(connections.isSameHardwareConnections(source));
    EXPECT_TRUE(connections.isSimulator());

    // Onto itself.
    source.copyConnections(source);
    EXPECT_EQ(resources(source), (std::vector<std::string>{"simulator_1", "simulator_2"}));
    EXPECT_TRUE(source.top()->settingNames().empty());

    ProducerConfig copy = connections;
    EXPECT_NE(copy.top(), connections.top());
    EXPECT_FALSE(copy.empty());
}

TEST(ProducerConfig, DuplicateAddressesAcrossInstruments)
{
    ProducerConfig config;
    InstrumentConfiguration a;
    a.setAddress(InstrumentAddress("oscSim", "simulator_1", 1), 0);
    InstrumentConfiguration b;
    b.setAddress(InstrumentAddress("oscSim", "simulator_1", 2), 0);
    config.add(a);
    config.add(b);
    EXPECT_EQ(allAddresses(config).size(), 2u);
    // Mezzanines 1 and 2 on one resource are different addresses, so two instruments may use them
    // side by side.
    EXPECT_FALSE(hasDuplicateAddresses(config));

    InstrumentConfiguration c;
    // Number 0 is no mezzanine and equals both earlier addresses, which makes the list contain
    // duplicates.
    c.setAddress(InstrumentAddress("oscSim", "simulator_1", 0), 0);
    config.add(c);
    EXPECT_TRUE(hasDuplicateAddresses(config));
}

TEST(Options, DefaultsToEmptyFoldersAndBaseUnits)
{
    // A const object can be declared without an initializer only because the type supplies its own
    // starting values.
    const Options o;
    EXPECT_TRUE(o.dataDirectory.empty());
    EXPECT_TRUE(o.workingDirectory.empty());
    EXPECT_EQ(o.powerUnit, PowerUnit::dBm);
    EXPECT_EQ(o.phaseUnit, PhaseUnit::radian);
}

} // namespace
} // namespace signalAnalyzer
