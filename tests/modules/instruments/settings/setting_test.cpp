/*
 * Checks the setting classes and the holder that owns one of them. A bare row supplies names and
 * flags, the typed kinds built from it add a value with a range or labels, and their setters
 * return true when the setting counts as changed. What counts differs by kind: numbers are clamped
 * and compared within a narrow band, enums refuse bad indexes, and an unset number or bool takes
 * even an equal value as a change. A holder clones the setting it is given, so copies are
 * independent and the caller keeps its own object.
 */
#include "setting.h"

#include <limits>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace signalAnalyzer {
namespace {

Setting row(const std::string &key)
{
    return Setting(key, key + " long", key + " description");
}

TEST(Setting, DefaultsAndBareKindsRefuseToActAsSettings)
{
    const Setting s("Fcenter", "center frequency", "");
    EXPECT_EQ(s.shortName(), "Fcenter");
    EXPECT_EQ(s.longName(), "center frequency");
    EXPECT_TRUE(s.isEditable());
    EXPECT_TRUE(s.isMutable());
    EXPECT_FALSE(s.isAdditional());
    EXPECT_TRUE(s.isUnset());
    EXPECT_EQ(s.channel(), 0);
    EXPECT_FALSE(s.isBool() || s.isEnum() || s.isLong() || s.isDouble());

    // The delete frees the clone should the call ever succeed, so a failed expectation does not
    // leak.
    EXPECT_THROW(delete s.clone(), InvParameterException);
    try {
        s.state();
        FAIL();
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "Fcenter");
    }
    // setState() needs a non-const object, hence the copy. A bare row reports no change here,
    // whereas state() and clone() throw.
    Setting copy = s;
    EXPECT_FALSE(copy.setState(SettingState(1.0)));
    EXPECT_FALSE(s.isValidValue(SettingState(1.0)));

    // The numeric template alone is not usable either.
    SettingNumeric<double> bare(s);
    EXPECT_THROW(delete bare.clone(), InvParameterException);
    EXPECT_FALSE(bare.setState(SettingState(1.0)));
    EXPECT_FALSE(bare.isValidValue(SettingState(1.0)));
    // The template already stores a number, so unlike the bare row it can report a state.
    EXPECT_TRUE(bare.state().isEqual(SettingState(0.0)));
}

TEST(Setting, KindTests)
{
    const std::vector<std::unique_ptr<Setting>> kinds = [] {
        std::vector<std::unique_ptr<Setting>> v;
        v.emplace_back(new SettingBool(row("a")));
        v.emplace_back(new SettingEnum(row("b")));
        v.emplace_back(new SettingLong(row("c")));
        v.emplace_back(new SettingDouble(row("d")));
        return v;
    }();
    EXPECT_TRUE(kinds[0]->isBool());
    EXPECT_TRUE(kinds[1]->isEnum());
    EXPECT_TRUE(kinds[2]->isLong());
    EXPECT_TRUE(kinds[3]->isDouble());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The bools add up as ints, so a count of 1 shows that the kinds exclude each other: an
        // enum must not pass for a long although its state is a long.
        const int count = kinds[i]->isBool() + kinds[i]->isEnum() + kinds[i]->isLong() + kinds[i]->isDouble();
        EXPECT_EQ(count, 1);
        std::unique_ptr<Setting> clone(kinds[i]->clone());
        // Dereferencing the base pointers yields the dynamic types, so a kind that merely
        // inherited its parent's clone() would be caught here.
        EXPECT_EQ(typeid(*clone), typeid(*kinds[i]));
        EXPECT_EQ(clone->longName(), kinds[i]->longName());
    }
}

TEST(SettingDouble, BuiltFromCatalogueRow)
{
    SettingDouble d(row("RBW"));
    EXPECT_EQ(d.low(), 0.0);
    EXPECT_EQ(d.high(), 1.7976931348623157e308);
    EXPECT_EQ(d.value(), 0.0);
    EXPECT_EQ(d.increment(), 0.0);
    EXPECT_EQ(d.unit(), "unit");
    EXPECT_EQ(d.decimals(), 3);
    EXPECT_TRUE(d.isUnset());
    EXPECT_EQ(d.longName(), "RBW long");

    EXPECT_TRUE(d.setValue(0.0)); // unset counts as a change
    EXPECT_FALSE(d.isUnset());
    EXPECT_FALSE(d.setValue(0.0));

    SettingLong l(row("count"));
    // The default limit is that of a 32-bit int even where long is wider, so larger values need
    // setRange() first.
    EXPECT_EQ(l.high(), 2147483647L);
    EXPECT_EQ(l.unit(), "unit");
}

TEST(SettingDouble, ClampsAndAppliesTheChangeRuleAtItsEdge)
{
    SettingDouble d(row("Fcenter"));
    d.setRange(10.0, 20.0);
    EXPECT_TRUE(d.setValue(25.0));
    EXPECT_EQ(d.value(), 20.0);
    EXPECT_FALSE(d.setValue(20.0 + 1e-12));
    EXPECT_TRUE(d.setValue(5.0));
    EXPECT_EQ(d.value(), 10.0);

    // One part in 10^12 of the old value: just inside is no change, just
    // outside is a change.
    SettingDouble e(row("F"));
    // The band is 1e6 * 1e-12 = 1e-6 on either side. Steps of 0.9e-6 fall inside it and leave the
    // stored value at 1e6, so small steps cannot creep: the next request is still compared with
    // 1e6.
    EXPECT_TRUE(e.setValue(1e6));
    EXPECT_FALSE(e.setValue(1e6 + 0.9e-6));
    EXPECT_FALSE(e.setValue(1e6 - 0.9e-6));
    EXPECT_EQ(e.value(), 1e6);
    EXPECT_TRUE(e.setValue(1e6 + 1.1e-6));
    EXPECT_EQ(e.value(), 1e6 + 1.1e-6);

    SettingDouble neg(row("level"));
    // The default low of 0 would clamp -50 to 0. For a negative old value, old * (1 + 1e-12) is
    // the lower end of the band instead of the upper, so both sides are tried.
    neg.setRange(-100.0, 100.0);
    EXPECT_TRUE(neg.setValue(-50.0));
    EXPECT_FALSE(neg.setValue(-50.0));
    EXPECT_FALSE(neg.setValue(-50.0 * (1 + 0.9e-12)));
    EXPECT_FALSE(neg.setValue(-50.0 * (1 - 0.9e-12)));
    EXPECT_TRUE(neg.setValue(-50.1));

    // Around 0 the band is the single point 0.
    SettingDouble zero(row("z"));
    zero.setRange(-1.0, 1.0);
    EXPECT_TRUE(zero.setValue(0.0));
    // A relative band has no width at 0, so even this counts as a change; the way back does too,
    // as a band scaled to 1e-300 does not reach 0.
    EXPECT_TRUE(zero.setValue(1e-300));
    EXPECT_TRUE(zero.setValue(0.0));
}

TEST(SettingDouble, EmptyRangeDefaultsAndStates)
{
    SettingDouble d(row("x"));
    // With low above high there is nothing to clamp to, so 25 and the default of -3 are both taken
    // as given.
    d.setRange(20.0, 10.0);
    EXPECT_TRUE(d.rangeEmpty());
    EXPECT_TRUE(d.setValue(25.0));
    EXPECT_EQ(d.value(), 25.0);
    d.setDefaultValue(-3.0);
    EXPECT_EQ(d.defaultValue(), -3.0);

    SettingDouble r(row("y"));
    r.setRange(10.0, 20.0);
    ASSERT_TRUE(r.setValue(15.0));
    // The default obeys the range, so 30 becomes 20, but the current value stays. Enum and bool
    // differ: there setting the default also moves the value.
    r.setDefaultValue(30.0);
    EXPECT_EQ(r.defaultValue(), 20.0);
    EXPECT_EQ(r.value(), 15.0);

    // setState reads the double member whatever the type.
    EXPECT_TRUE(r.setState(SettingState(12.5)));
    EXPECT_EQ(r.value(), 12.5);
    EXPECT_TRUE(r.state().isEqual(SettingState(12.5)));
    EXPECT_TRUE(r.isValidValue(SettingState(10.0)));
    EXPECT_TRUE(r.isValidValue(SettingState(20.0)));
    EXPECT_FALSE(r.isValidValue(SettingState(20.5)));
}

TEST(SettingLong, ClampsToItsRangeAndTakesLongStates)
{
    SettingLong l(row("VNA_step_count"));
    l.setRange(2, 100);
    // setState() clamps as setValue() does, so a state that isValidValue() would refuse is still
    // accepted and cut to 100.
    EXPECT_TRUE(l.setState(SettingState(500)));
    EXPECT_EQ(l.value(), 100L);
    EXPECT_EQ(l.state().type, SettingState::Long);
    EXPECT_FALSE(l.setValue(100));
    EXPECT_TRUE(l.setValue(99));
    EXPECT_FALSE(l.isValidValue(SettingState(1)));
    EXPECT_TRUE(l.isValidValue(SettingState(2)));

    std::unique_ptr<SettingLong> copy(l.clone());
    EXPECT_EQ(copy->value(), 99L);
    EXPECT_EQ(copy->low(), 2L);
}

TEST(SettingEnum, AcceptsOnlyOtherValidIndexes)
{
    SettingEnum e(row("window"));
    e.setLabels({"a", "b", "c"});
    e.setDefaultValue(1);
    EXPECT_EQ(e.value(), 1);
    EXPECT_FALSE(e.setValue(1));
    // Three labels allow 0 to 2. A bad index is refused and not clamped: 3 cut to 2 would have
    // been a change from 1 and returned true.
    EXPECT_FALSE(e.setValue(3));
    EXPECT_FALSE(e.setValue(-1));
    EXPECT_TRUE(e.setValue(2));
    EXPECT_FALSE(e.isValidValue(SettingState(3)));
    EXPECT_TRUE(e.isValidValue(SettingState(0)));
    EXPECT_TRUE(e.setState(SettingState(0)));
    EXPECT_TRUE(e.state().isEqual(SettingState(0)));
    // The unset flag plays no part.
    EXPECT_TRUE(e.isUnset());

    e.setDefaultValue(7); // no range test
    EXPECT_EQ(e.value(), 7);
    EXPECT_EQ(e.defaultValue(), 7);
}

TEST(SettingBool, ChangeRuleHonoursTheUnsetFlag)
{
    SettingBool b(row("cycle"));
    EXPECT_TRUE(b.setState(SettingState(false))); // unset: a change
    EXPECT_FALSE(b.setState(SettingState(false)));
    b.setUnset(true);
    EXPECT_TRUE(b.setState(SettingState(false)));
    EXPECT_FALSE(b.isUnset());
    EXPECT_TRUE(b.setState(SettingState(true)));
    EXPECT_TRUE(b.value());
    EXPECT_TRUE(b.isValidValue(SettingState(3.0)));
    // The bool byte is read whatever the type: a long 2 has a non-zero first byte.
    EXPECT_TRUE(b.setState(SettingState(false)));
    EXPECT_TRUE(b.setState(SettingState(2)));
    EXPECT_TRUE(b.value());

    b.setDefaultValue(false);
    EXPECT_FALSE(b.value());
    EXPECT_FALSE(b.defaultValue());
}

TEST(SettingHolder, CopiesAreDeep)
{
    SettingDouble d(row("RBW"));
    d.setRange(10.0, 1e6);
    d.setValue(1e5);
    d.setDecimals(5);
    d.setChannel(2);

    // Kept on the heap so that it can be destroyed before the copy is read; a setting shared
    // between the two would then dangle.
    auto source = std::make_unique<SettingHolder>(&d);
    SettingHolder copy(*source);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get<Setting>(), source->get<Setting>());
    EXPECT_NE(copy.get<Setting>(), &d);
    source.reset();

    const SettingDouble *held = copy.get<SettingDouble>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->value(), 1e5);
    EXPECT_EQ(held->decimals(), 5);
    EXPECT_EQ(held->channel(), 2);
    EXPECT_EQ(held->high(), 1e6);
    EXPECT_EQ(copy.getValue<SettingDouble>(), 1e5);

    // Changing a copy leaves the other alone.
    SettingHolder other = copy;
    // get() hands out a const pointer, but the clone behind it is not itself a const object, so
    // casting the const away to change it is well defined.
    const_cast<SettingDouble *>(other.get<SettingDouble>())->setValue(50.0);
    EXPECT_EQ(copy.getValue<SettingDouble>(), 1e5);
    EXPECT_EQ(other.getValue<SettingDouble>(), 50.0);
}

TEST(SettingHolder, AssignmentAndMoves)
{
    SettingBool b(row("cycle"));
    SettingHolder h(&b);
    SettingHolder empty;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(SettingHolder(nullptr));

    h = empty; // an empty source leaves the target as it was
    ASSERT_TRUE(h);
    const SettingHolder &self = h;
    // Self-assignment must not free the held setting before cloning it.
    h = self;
    ASSERT_TRUE(h);
    EXPECT_EQ(h->shortName(), "cycle");

    // Moving hands the setting over and leaves the source empty, so using -> on h afterwards would
    // throw.
    SettingHolder moved(std::move(h));
    EXPECT_TRUE(moved);
    EXPECT_FALSE(h);

    SettingHolder target(&b);
    target = std::move(moved);
    EXPECT_TRUE(target);
    EXPECT_FALSE(moved);
    // Releasing the old setting before taking the new one would leave the target empty here.
    target = std::move(target);
    EXPECT_TRUE(target);

    target.reset();
    EXPECT_FALSE(target);
}

TEST(SettingHolder, EmptyOrWrongKindAccessThrows)
{
    const SettingHolder empty;
    try {
        (void)empty->shortName();
        FAIL();
    } catch (const InvObjectException &e) {
        EXPECT_EQ(e.object(), "Invalid SettingHolder");
    }
    SettingHolder mutableEmpty;
    // A non-const holder gives write access through ->, and that path must make the same check.
    EXPECT_THROW(mutableEmpty->setChannel(1), InvObjectException);

    try {
        empty.getValue<SettingBool>();
        FAIL();
    } catch (const InvObjectException &e) {
        EXPECT_EQ(e.object(), "setting");
    }

    SettingDouble d(row("RBW"));
    const SettingHolder holder(&d);
    // get() answers a wrong kind or an empty holder with null and so doubles as a kind test, while
    // getValue() throws in both cases. Its exception names the held key, or the fixed word
    // "setting" when nothing is held.
    EXPECT_EQ(holder.get<SettingBool>(), nullptr);
    EXPECT_EQ(holder.get<SettingLong>(), nullptr);
    EXPECT_EQ(empty.get<SettingDouble>(), nullptr);
    try {
        holder.getValue<SettingBool>();
        FAIL();
    } catch (const InvObjectException &e) {
        EXPECT_EQ(e.object(), "RBW");
        EXPECT_EQ(std::string(e.what()), "invalid object of RBW");
    }
}

TEST(SettingHolder, OrderIsEmptyThenChannelThenName)
{
    auto make = [](const std::string &name, int channel) {
        SettingBool b(row(name));
        // The local setting dies when the lambda returns; the holder outlives it because it took a
        // clone.
        b.setChannel(channel);
        return SettingHolder(&b);
    };
    const SettingHolder empty;
    const SettingHolder fspan0 = make("Fspan", 0);
    const SettingHolder rbw0 = make("RBW", 0);
    const SettingHolder fcenter1 = make("Fcenter", 1);
    // Listed in ascending order, so comparing indexes gives the expected result for all 16 pairs.
    // Fcenter comes last because channel 1 outranks its name. Pairing a holder with itself must
    // give false, as std::set needs a strict ordering.
    const std::vector<const SettingHolder *> ordered = {&empty, &fspan0, &rbw0, &fcenter1};
    for (std::size_t i = 0; i < ordered.size(); ++i)
        for (std::size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(*ordered[i] < *ordered[j], i < j) << i << " " << j;
    EXPECT_FALSE(SettingHolder() < SettingHolder());

    // A set keeps each (channel, key) once.
    std::set<SettingHolder> set{make("RBW", 1), make("RBW", 1), make("RBW", 0)};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace signalAnalyzer
