/*
 * Checks the parameter catalogue, the descriptions it holds and the conversion of their units to
 * the user's options. Catalogue rows are fetched by id through row(), so a test compares the
 * shared entry itself, while ConvertParameterInfo::convert takes such an entry with an Options and
 * returns a separate description with new units and limits. The expected counts, positions and
 * limits are literal, so a row added to or changed in the catalogue has to be changed here as
 * well. Descriptions built by hand cover the constructor's rules for names, units and queue sizes,
 * which catalogue rows alone would not reach.
 */
#include "parameterInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "exceptions.h"
#include "options.h"

using namespace signalAnalyzer;

namespace {
// The limits of PM are compared with EXPECT_EQ, without a tolerance, so the catalogue must hold
// exactly this double.
const double pi = 3.141592653589793;

// Throws on an unknown id, so that a missing row ends the test with its name instead of a null
// dereference. The reference points into the catalogue and is not a copy.
const ParameterInfo &row(const std::string &id)
{
    const ParameterInfo *info = ParameterConstants::find(id);
    if (!info)
        throw std::runtime_error("no row " + id);
    return *info;
}
} // namespace

TEST(ParameterCatalogue, CountsAndOrder)
{
    const auto &c = ParameterConstants::constants();
    EXPECT_EQ(c.saParameters.size(), 46u);
    EXPECT_EQ(c.naParameters.size(), 92u);

    // No instrument at all and the kinds 0 and 1 give the same 46 ids.
    for (const auto &types : {std::vector<InstrumentType>{}, std::vector<InstrumentType>{0, 1}}) {
        const auto ids = ParameterConstants::availableIds(types);
        ASSERT_EQ(ids.size(), 46u);
        EXPECT_EQ(ids.front(), "AM");
        EXPECT_EQ(ids[1], "AM_RMS");
        EXPECT_EQ(ids[4], "AM_index"); // '_' sorts before lower case
        EXPECT_EQ(ids[5], "AMfrequency");
        EXPECT_EQ(ids[6], "FM");
        EXPECT_EQ(ids[44], "spectrumPM");
        EXPECT_EQ(ids.back(), "variance");
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    }
    // Kinds 2 and 3 append the 92 network rows behind the 46 others. The two groups are not
    // merged: "variance" at 45 is followed by "A_1_im" at 46, so the whole list is not sorted, and
    // 46 is the offset of the second group.
    for (InstrumentType kind : {2, 3}) {
        const auto ids = ParameterConstants::availableIds({0, kind});
        ASSERT_EQ(ids.size(), 46u + 92u);
        EXPECT_EQ(ids[45], "variance");
        EXPECT_EQ(ids[46], "A_1_im");
        EXPECT_EQ(ids.back(), "S22_re");
    }
}

TEST(ParameterCatalogue, RowsAndUnits)
{
    struct Case
    {
        const char *id;
        const char *name;
        const char *scale;
        // The unit of x comes first, then that of y; a row may have just one.
        std::vector<std::string> units;
        double yMin, yMax;
        unsigned queue;
        ParameterInfo::ParamType type;
    };
    const Case cases[] = {
        {"spectrum", "spectrum", "", {"Hz", "dBm"}, -100, 0, 200, ParameterInfo::Array},
        {"oscillogram", "oscillogram", "", {"s", "V"}, -1, 1, 200, ParameterInfo::Array},
        {"phase_noise", "phase_noise", "", {"Hz", "dBc/Hz"}, -100, 0, 1, ParameterInfo::Array},
        {"PM", "PM", "", {"s", "rad"}, -pi, pi, 200, ParameterInfo::Array},
        {"FM", "FM", "", {"s", "Hz"}, -1e6, 1e6, 200, ParameterInfo::Array},
        {"power", "power", "", {"dBm"}, -100, 0, 1, ParameterInfo::Scalar},
        {"variance", "variance", "", {"V^2"}, -100, 0, 1, ParameterInfo::Scalar},
        {"peaks_IQ", "peaks_IQ", "", {"Hz", "V"}, -100, 0, 1, ParameterInfo::PointList},
        {"S21_log", "S21", "log", {"Hz", "dB"}, -90, 10, 1000, ParameterInfo::PointList},
        {"S11_lin", "S11", "lin", {"Hz"}, 0, 1, 1000, ParameterInfo::PointList},
        {"S12_phase", "S12", "phase", {"Hz", "degrees"}, -180, 180, 1000, ParameterInfo::PointList},
        {"S22_SWR", "S22", "SWR", {"Hz"}, 0, 10, 1000, ParameterInfo::PointList},
        {"S11_GD", "S11", "group delay", {"Hz", "s"}, -1e-6, 1e-6, 1000, ParameterInfo::PointList},
        {"A_1_lin", "A(1)", "lin", {"Hz", "V"}, -1, 1, 1000, ParameterInfo::PointList},
        {"A_1_phase_plus", "A(1)", "phase plus", {"Hz", "degrees"}, 0, 360, 1000, ParameterInfo::PointList},
        {"RX2_2_phase_unwrapped",
         "RX2(2)",
         "phase unwrapped",
         {"Hz", "degrees"},
         -9000,
         180,
         1000,
         ParameterInfo::PointList},
        {"B_2_im", "B(2)", "imaginary", {"Hz", "V"}, -1, 1, 1000, ParameterInfo::PointList},
    };
    for (const auto &c : cases) {
        const ParameterInfo &info = row(c.id);
        EXPECT_EQ(info.uniqueId(), c.id);
        EXPECT_EQ(info.name(), c.name) << c.id;
        EXPECT_EQ(info.scale(), c.scale) << c.id;
        EXPECT_EQ(info.units(), c.units) << c.id;
        // Limits are compared exactly, so the catalogue must store the same literals, not values
        // computed with rounding.
        EXPECT_EQ(info.yMin(), c.yMin) << c.id;
        EXPECT_EQ(info.yMax(), c.yMax) << c.id;
        EXPECT_EQ(info.maxQueueSize(), c.queue) << c.id;
        EXPECT_EQ(info.type(), c.type) << c.id;
    }
    EXPECT_EQ(row("S21_log").description(), "S21 log scale magnitude");
    EXPECT_EQ(row("A_1_phase_plus").description(), "A(1) unsigned phase");
    EXPECT_EQ(row("S11_GD").description(), "S11 group delay");
    EXPECT_EQ(row("signal_I").description(), "integer component of vector signal");

    // A row with a single unit reports it as unitY() and unit(), and its unitX() is empty. With
    // two units, as in S21_log, the first one is unitX().
    const ParameterInfo &lin = row("S11_lin");
    EXPECT_EQ(lin.unitY(), "Hz");
    EXPECT_EQ(lin.unitX(), "");
    EXPECT_EQ(lin.unit(), "Hz");
    EXPECT_EQ(row("S21_log").unitX(), "Hz");
    EXPECT_EQ(row("power").unitX(), "");
    EXPECT_EQ(row("power").unitY(), "dBm");

    // Receivers have no SWR and group-delay rows.
    EXPECT_EQ(ParameterConstants::find("A_1_SWR"), nullptr);
    EXPECT_EQ(ParameterConstants::find("RX1_2_GD"), nullptr);
    // Ids are case-sensitive, and an unknown or empty id gives null, not an exception. Repeated
    // lookups return the same address, so entries may be compared by pointer.
    EXPECT_EQ(ParameterConstants::find("s21_log"), nullptr);
    EXPECT_EQ(ParameterConstants::find(""), nullptr);
    EXPECT_EQ(ParameterConstants::find("S21_log"), ParameterConstants::find("S21_log"));
}

TEST(ParameterCatalogue, FindScaleAndIs)
{
    EXPECT_EQ(ParameterConstants::findScale("S21_phase_unwrapped"), "phase unwrapped");
    EXPECT_EQ(ParameterConstants::findScale("spectrum"), "");
    // An empty scale is a valid answer, as for "spectrum", so an unknown id has to be told apart
    // by an exception. The try block is there to check the message, which must carry the id.
    try {
        ParameterConstants::findScale("nothing");
        FAIL() << "no exception";
    } catch (const InvParameterException &e) {
        EXPECT_STREQ(e.what(), "invalid parameter : nothing");
    }
    EXPECT_TRUE(ParameterConstants::is("phase_noise", "phase_noise"));
    EXPECT_FALSE(ParameterConstants::is("phase_noise", "Phase_noise"));
}

TEST(ParameterInfo, InitDerivesNames)
{
    // With a scale given and no name, the name is the id without "_" and the scale: "S21_lin" less
    // "_lin" leaves "S21".
    const ParameterInfo derived(ParameterInfo::PointList, "S21_lin", "d", "Hz", "", "lin", "", 0, 1, 0);
    EXPECT_EQ(derived.name(), "S21");
    EXPECT_EQ(derived.maxQueueSize(), 1u); // 0 keeps the default

    // The id must end in the scale it is given: "_log" does not match "lin".
    EXPECT_THROW(ParameterInfo(ParameterInfo::PointList, "S21_log", "d", "Hz", "dB", "lin", "", 0, 1, 1),
                 InvParameterException);
    // "S2" has two characters and the ending "_lin" four, so the id is too short to be cut, and
    // the exception is a different one from that of a wrong ending.
    EXPECT_THROW(ParameterInfo(ParameterInfo::PointList, "S2", "d", "Hz", "dB", "lin", "", 0, 1, 1),
                 std::out_of_range);
    // Without a scale nothing is cut off, even if the id ends like one.
    const ParameterInfo noScale(ParameterInfo::PointList, "S21_log", "d", "Hz", "dB", "", "", 0, 1, 1);
    EXPECT_EQ(noScale.name(), "S21_log");

    // Only unitX: that one unit; no unitX: no units at all.
    const ParameterInfo onlyY(ParameterInfo::Scalar, "x", "d", "", "dB", -1, 1, 1);
    EXPECT_TRUE(onlyY.units().empty());
    // unit() needs at least one unit and throws without it, whereas unitY() answers with an empty
    // string.
    EXPECT_THROW(onlyY.unit(), std::out_of_range);
    EXPECT_EQ(onlyY.unitY(), "");

    ParameterInfo key("spectrum");
    EXPECT_FALSE(key.isEmpty());
    EXPECT_TRUE(ParameterInfo().isEmpty());
    EXPECT_EQ(key.maxQueueSize(), 1u);
    // Zero is ignored here just as in the constructor, so a queue holds at least one element.
    key.setMaxQueueSize(0);
    EXPECT_EQ(key.maxQueueSize(), 1u);
    key.setMaxQueueSize(5);
    EXPECT_EQ(key.maxQueueSize(), 5u);
    // Descriptions are ordered by the character codes of their ids: 'A' (65) before '_' (95)
    // before 'a' (97). The positions expected in CountsAndOrder follow the same order.
    EXPECT_TRUE(ParameterInfo("A") < ParameterInfo("a"));
    EXPECT_TRUE(ParameterInfo("AM_x") < ParameterInfo("AMa"));
}

TEST(ParameterInfo, AvailableHolds)
{
    const std::vector<std::string> all{"Sample", "MinHold", "MaxHold", "AvgHold"};
    for (const char *id : {"spectrum", "power", "IQ_frequency", "amplitude", "spectrumPM"})
        EXPECT_EQ(row(id).availableHolds(), all) << id;
    // The type does not decide on holds: spectrum and oscillogram are both arrays, yet only the
    // first has them.
    for (const char *id : {"oscillogram", "peaks", "S21_log", "phase_noise"})
        EXPECT_TRUE(row(id).availableHolds().empty()) << id;
}

TEST(HoldNames, ToAndFromString)
{
    EXPECT_EQ(StringConverter<HoldType>::fromString("MaxHold"), HoldType::MaxHold);
    EXPECT_EQ(StringConverter<HoldType>::fromString("Sample"), HoldType::Sample);
    EXPECT_EQ(StringConverter<HoldType>::toString(HoldType::AvgHold), "AvgHold");
    // Names are matched with their case. The exception carries the rejected text as its name, and
    // as there is no number to report, the message shows the value as zero.
    try {
        StringConverter<HoldType>::fromString("maxhold");
        FAIL() << "no exception";
    } catch (const OutOfRangeException &e) {
        EXPECT_EQ(e.name(), "maxhold");
        EXPECT_STREQ(e.what(), "out of range value 0.000000 of maxhold");
    }
    // One past the last name and one before the first: both ends of the range are checked.
    EXPECT_THROW(StringConverter<HoldType>::toString(static_cast<HoldType>(4)), std::out_of_range);
    EXPECT_THROW(StringConverter<HoldType>::toString(static_cast<HoldType>(-1)), std::out_of_range);
}

TEST(ConvertParameterInfo, PowerUnits)
{
    Options volts;
    volts.powerUnit = PowerUnit::volt;
    const ParameterInfo spectrumV = ConvertParameterInfo::convert(volts, row("spectrum"));
    EXPECT_EQ(spectrumV.units(), (std::vector<std::string>{"Hz", "V"}));
    // The limits are converted from dBm to volts at 50 ohms: -100 dBm is 1e-13 W, and sqrt(1e-13 *
    // 50) is 2.236e-6 V; 0 dBm is 1e-3 W, and sqrt(0.05) is 0.2236 V.
    EXPECT_NEAR(spectrumV.yMin(), 2.2360679775e-6, 1e-15);
    EXPECT_NEAR(spectrumV.yMax(), 0.22360679775, 1e-11);

    // A total power has no value in volts, so the volt option gives watts here. Only the unit
    // changes: the limits of these scalar rows stay at -100 and 0, unlike those of the spectrum.
    const ParameterInfo powerV = ConvertParameterInfo::convert(volts, row("power"));
    EXPECT_EQ(powerV.units(), (std::vector<std::string>{"W"}));
    EXPECT_EQ(powerV.yMin(), -100.0);
    EXPECT_EQ(powerV.yMax(), 0.0);
    // The RMS of the IQ signal is a total power too: its calculator publishes watts.
    EXPECT_EQ(ConvertParameterInfo::convert(volts, row("IQ_RMS")).unitY(), "W");
    const ParameterInfo amplitudeV = ConvertParameterInfo::convert(volts, row("amplitude"));
    EXPECT_EQ(amplitudeV.units(), (std::vector<std::string>{"V"}));
    EXPECT_EQ(amplitudeV.yMin(), -100.0);

    Options watts;
    watts.powerUnit = PowerUnit::watt;
    const ParameterInfo spectrumW = ConvertParameterInfo::convert(watts, row("spectrum"));
    EXPECT_EQ(spectrumW.units(), (std::vector<std::string>{"Hz", "W"}));
    // From dBm to watts: 10^(-100/10) mW is 1e-13 W, and 0 dBm is 1 mW.
    EXPECT_NEAR(spectrumW.yMin(), 1e-13, 1e-25);
    EXPECT_NEAR(spectrumW.yMax(), 0.001, 1e-15);
    EXPECT_EQ(ConvertParameterInfo::convert(watts, row("power")).unit(), "W");

    const Options dbm;
    EXPECT_EQ(ConvertParameterInfo::convert(dbm, row("spectrum")).units(),
              (std::vector<std::string>{"Hz", "dBm"}));
    // Other units stay whatever the options say.
    for (const char *id : {"spectrumAM", "phase_noise", "FM", "S21_log", "S21_phase"}) {
        // None of these rows is in dBm; the dB of S21_log is a ratio and must not be taken for a
        // power.
        const ParameterInfo converted = ConvertParameterInfo::convert(watts, row(id));
        EXPECT_EQ(converted.units(), row(id).units()) << id;
        EXPECT_EQ(converted.yMin(), row(id).yMin()) << id;
    }
    // The catalogue itself never changes.
    EXPECT_EQ(row("spectrum").unitY(), "dBm");
}

TEST(ConvertParameterInfo, PhaseUnits)
{
    // Both degree settings convert alike: the limits of -pi and pi rad become -180 and 180.
    for (PhaseUnit unit : {PhaseUnit::degree, PhaseUnit::degree180}) {
        Options o;
        o.phaseUnit = unit;
        const ParameterInfo pm = ConvertParameterInfo::convert(o, row("PM"));
        EXPECT_EQ(pm.units(), (std::vector<std::string>{"s", "degree"}));
        EXPECT_NEAR(pm.yMin(), -180.0, 1e-9);
        EXPECT_NEAR(pm.yMax(), 180.0, 1e-9);

        // As with the scalar powers, the unit is replaced and the limits are left alone.
        const ParameterInfo rms = ConvertParameterInfo::convert(o, row("PM_RMS"));
        EXPECT_EQ(rms.units(), (std::vector<std::string>{"degree"}));
        EXPECT_EQ(rms.yMin(), -100.0);
        EXPECT_EQ(rms.yMax(), 0.0);

        // Network phases are in degrees already. They keep their own spelling "degrees", where a
        // converted row says "degree", so code that compares units must expect both.
        const ParameterInfo na = ConvertParameterInfo::convert(o, row("S21_phase"));
        EXPECT_EQ(na.unitY(), "degrees");
        EXPECT_EQ(na.yMin(), -180.0);
    }
    const Options radians;
    EXPECT_EQ(ConvertParameterInfo::convert(radians, row("PM")).unitY(), "rad");
}

TEST(ParameterCatalogue, FirstUseFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread writes its own slot without
    // a lock. The joins below make the slots readable here.
    std::vector<const ParameterInfo *> found(4, nullptr);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&found, i] { found[i] = ParameterConstants::find("S22_GD"); });
    for (auto &t : threads)
        t.join();
    for (const ParameterInfo *f : found)
        EXPECT_EQ(f, found[0]);
    // Four null pointers would be equal too, so the row must also have been found.
    ASSERT_NE(found[0], nullptr);
}
