// The engine as its users see it: built with only the public header folder on the
// include path and linked against the shared library alone. Every type the GUI
// uses is named here, so a header that drops out of the public folder, a class
// that is not exported or a type whose exceptions cannot be caught across the
// library boundary fails this test.

#include "calibrationTable.h"
#include "engineLogger.h"
#include "exceptions.h"
#include "instrumentAddress.h"
#include "instrumentConfiguration.h"
#include "mathHelpers.h"
#include "measureCore.h"
#include "options.h"
#include "parameterInfo.h"
#include "parameters.h"
#include "setting.h"
#include "settingConstants.h"
#include "settingState.h"
#include "subscriptionOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Users of the engine see only its public folder.
#if __has_include("messages.h") ||                                                                           \
                  __has_include("messanger.h") ||                                                            \
                                __has_include("actor/actor.h") ||                                            \
                                              __has_include("dataProcessor/core/measureCoreImpl.h") ||       \
                                                            __has_include("instrument/instrument.h") ||      \
                                                                          __has_include("oscInterface.h")
#error "engine-internal headers are visible to users of the engine"
#endif

namespace signalAnalyzer {
namespace {

// Each value is read back from a copied or moved object, not from the one it was written to, so a
// copy or move that drops a field fails here.
TEST(PublicApi, ResultTypesKeepTheirValues)
{
    ParameterY y;
    y.alloc(4);
    y.buffer()[3] = 2.5f;
    y.setX0(10.0);
    y.setDx(0.5);
    y.setChannel({2});
    ParameterY copy(y);
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_FLOAT_EQ(copy.buffer()[3], 2.5f);
    // The end of the axis follows from start, step and size: 10.0 + 4 * 0.5 = 12.0. That is one
    // step past the last sample, which lies at 11.5.
    EXPECT_DOUBLE_EQ(copy.x1(), 12.0);
    EXPECT_EQ(copy.channel(), 2);

    ParameterXY xy;
    xy.alloc(2);
    xy.buffer()[1] = Point(1.0, -3.0);
    // The move leaves xy with unspecified content, so nothing below may read it. The check goes
    // through the temporary, which lives until the end of the statement.
    EXPECT_DOUBLE_EQ(ParameterXY(std::move(xy)).buffer()[1].y, -3.0);

    ParameterValFloat v;
    v.setValue(1.5f);
    EXPECT_FLOAT_EQ(v.value(), 1.5f);

    // Points go to the active row. Row 5 lies beyond the two rows made by resize, yet its point
    // must not be lost: getAll has to give all three, with that one last.
    VectorTable<Point> peaks;
    peaks.resize(2);
    peaks.emplace_back(1.0, 1.0f);
    peaks.setActiveRow(1);
    peaks.emplace_back(2.0, 2.0f);
    peaks.setActiveRow(5);
    peaks.emplace_back(3.0, 3.0f);
    ASSERT_EQ(peaks.getAll().size(), 3u);
    EXPECT_DOUBLE_EQ(peaks.getAll().back().x, 3.0);
}

TEST(PublicApi, CatalogueRowsAndHolds)
{
    const ParameterInfo *spectrum = ParameterConstants::find("spectrum");
    // An assertion that ends the test, because the next lines go through the pointer and find
    // gives null for a name it does not know.
    ASSERT_NE(spectrum, nullptr);
    EXPECT_TRUE(spectrum->isParameterY());
    // Vectors compare element by element, so the order of the holds is part of what is checked,
    // not only their presence.
    EXPECT_EQ(spectrum->availableHolds(),
              (std::vector<std::string>{"Sample", "MinHold", "MaxHold", "AvgHold"}));
    EXPECT_EQ(ParameterConstants::find("no such parameter"), nullptr);
    EXPECT_TRUE(ParameterConstants::is("S11", "S11"));
    EXPECT_EQ(StringConverter<HoldType>::toString(HoldType::MaxHold), "MaxHold");
    EXPECT_TRUE(ParameterInfo().isEmpty());
}

TEST(PublicApi, SettingsAndStates)
{
    const SettingState d(2.5);
    // The text form is a type letter, a colon and the value, with six decimals for a double.
    // fromString takes the same form back, with l for a long.
    EXPECT_EQ(d.toString(true), "d: 2.500000");
    EXPECT_TRUE(SettingState::fromString("l: 7").isEqual(SettingState(7L)));
    // An unknown type letter gives an invalid state instead of an exception, so callers have to
    // ask isValid.
    EXPECT_FALSE(SettingState::fromString("x: 1").isValid());

    SettingStateMap map;
    map[ChannelSetting{"RBW", 0}] = SettingState(1000.0);
    // Two ways to look up a setting differ when it is absent: settingVal throws, while get on the
    // map returns an invalid state.
    EXPECT_DOUBLE_EQ(settingVal(map, "RBW").doubleValue, 1000.0);
    EXPECT_THROW(settingVal(map, "Fspan"), InvParameterException);
    EXPECT_FALSE(map.get("Fspan", 1).isValid());

    const Setting rbw = SettingConstants::get("RBW");
    EXPECT_EQ(rbw.shortName(), "RBW");
    SettingDouble span(Setting("Fspan", "Span", ""));
    // The range has to be in place before the value is set for this check to mean anything: 20.0
    // is then cut to the upper limit 10.0.
    span.setRange(1.0, 10.0);
    span.setDecimals(2);
    span.setValue(20.0);
    const SettingHolder held(&span);
    ASSERT_TRUE(held);
    ASSERT_NE(held.get<SettingDouble>(), nullptr);
    EXPECT_DOUBLE_EQ(held.get<SettingDouble>()->value(), 10.0); // clamped into the range
    EXPECT_EQ(held.get<SettingDouble>()->decimals(), 2);
    // Asking the holder for another type than the one it holds gives null, so a caller can probe
    // for the type.
    EXPECT_EQ(held.get<SettingEnum>(), nullptr);
    SettingEnum window;
    window.setLabels({"a", "b"});
    EXPECT_EQ(window.labels().size(), 2u);
    SettingLong points(Setting("points", "Points", ""));
    points.setRange(4, 8);
    // The lower limit works the same way for whole numbers: 2 is raised to 4.
    points.setValue(2);
    EXPECT_EQ(points.value(), 4);

    SettingHolder empty;
    EXPECT_FALSE(empty);
    // On an empty holder get still answers with null, but getValue has no value to return and
    // throws.
    EXPECT_EQ(empty.get<SettingDouble>(), nullptr);
    EXPECT_THROW(empty.getValue<SettingBool>(), InvObjectException);
}

TEST(PublicApi, ConfigurationTypes)
{
    InstrumentAddress address("oscSim", "simulator", 0);
    EXPECT_TRUE(address.isValid());
    EXPECT_FALSE(address.isMez());

    ProducerConfig config;
    InstrumentConfiguration one;
    one.setAddress(address, 0);
    one.setState("RBW", SettingState(1000.0), 0);
    config.add(one);
    // The checks below go through the copy, so the address and the state must both survive copying
    // the whole configuration.
    ProducerConfig copy(config);
    ASSERT_NE(copy.top(), nullptr);
    EXPECT_EQ(copy.top()->address("osc", 0).name, "oscSim");
    // The state was stored for channel 0 and is asked for channel 1: a setting without an entry of
    // its own channel falls back to the one of channel 0.
    EXPECT_DOUBLE_EQ(copy.top()->settingVal("RBW", 1).doubleValue, 1000.0);
    EXPECT_THROW(InstrumentConfiguration().setAddress(InstrumentAddress("no module", "x", 0), 0),
                 InvParameterException);

    Options options;
    options.powerUnit = PowerUnit::watt;
    options.phaseUnit = PhaseUnit::degree;
    EXPECT_EQ(Options(options).powerUnit, PowerUnit::watt);
}

TEST(PublicApi, CalibrationTableAndTuner)
{
    CalibrationTable table;
    table.setChannel(2);
    table.setPoints({{1e6, 1.0}, {2e6, 3.0}});
    EXPECT_EQ(table.channel(), 2);
    EXPECT_EQ(table.points().size(), 2u);
    Tuner tuner = table.getTuner();
    // 1.5 MHz lies halfway between the two points, so the coefficient is halfway between 1.0 and
    // 3.0. A tuner without a table gives 0.0 instead of throwing.
    EXPECT_NEAR(tuner.getCoefficient(1.5e6), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(Tuner().getCoefficient(1.5e6), 0.0);
}

TEST(PublicApi, HelpersAndLog)
{
    EXPECT_EQ(coerce<int>(7, 5, 1), 5);
    // 7 / 2 is 3.5, and the half goes up to 4 where a plain integer division would give 3.
    EXPECT_EQ(divideRounded(7.0, 2.0), 4);
    EXPECT_TRUE(isEqualFloating<double>(1.0, 1.0 + 1e-16));
    EXPECT_NEAR(UnitsConverter::dbm2watt<double>(30.0), 1.0, 1e-12);
    EXPECT_NEAR(UnitsConverter::radian2degree<double>(M_PI), 180.0, 1e-9);

    Logger silent("test", "");
    silent.init();
    silent.log("dropped", 1); // no file name: nothing is written and nothing throws
}

// Every exception of the family thrown inside the library is caught by its own type
// and by its base outside it.
TEST(PublicApi, EngineExceptionsCrossTheLibraryBoundary)
{
    // Lambdas have a type each, so std::function is what lets them share one list. A new exception
    // type is covered only once it has an entry here.
    const std::vector<std::function<void()>> throwers = {
        [] { throw InvParameterException("x"); },
        [] { throw InvObjectException("x"); },
        [] { throw AllocException(); },
        [] { throw GeneralException(); },
        [] { throw DriverException("a", "b", 1); },
        [] { throw InitializeException("a", "b"); },
        [] { throw ChannelException(3, "a", "b"); },
        [] { throw OutOfRangeException("a", 1.0); },
        [] { throw HardwareException("a", "b"); },
        [] { throw TimeoutException("t"); },
        [] { throw BusyException(); },
        [] { throw InstrumentException("a", "b"); },
    };
    for (const auto &thrower : throwers) {
        try {
            thrower();
            FAIL() << "nothing thrown";
        } catch (const Exception &e) {
            // clone hands over a raw pointer that the caller owns, hence the unique_ptr. The copy
            // must keep the text, and raise must throw something still caught as the base.
            std::unique_ptr<Exception> copy(e.clone());
            EXPECT_STREQ(copy->what(), e.what());
            EXPECT_THROW(copy->raise(), Exception);
        }
    }

    MeasureCore closed;
    // close is called on a core that was never started and must not throw. After it the core
    // reports itself as not usable and start is refused.
    closed.close();
    EXPECT_FALSE(closed.isOk());
    EXPECT_THROW(closed.start(), InvObjectException);
}

TEST(PublicApi, SubscriptionHandleWithoutSubscription)
{
    SubscriptionOrder order;
    EXPECT_TRUE(order.isEmpty());
    // Without a subscription there is nothing to receive from, so the call must throw and not
    // return as if it had delivered everything.
    EXPECT_THROW(order.receiveAll(std::function<void(ParameterY &)>([](ParameterY &) {})),
                 InvObjectException);
    EXPECT_TRUE(SubscriptionOrder(order) == order);
}

} // namespace
} // namespace signalAnalyzer
