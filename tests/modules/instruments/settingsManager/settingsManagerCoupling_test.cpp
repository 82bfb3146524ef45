// How one request is clamped, which other settings it moves and what status
// it answers. Every case starts from a fresh rig: settings created, then the
// named devices attached as the instrument agent attaches them.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "exceptions.h"
#include "instruments/settingsManager/settingsManager.h"
#include "settingsManagerTestSupport.h"

using namespace signalAnalyzer;
using namespace signalAnalyzer::testing_support;

namespace {

// The channel defaults to 0, which most rules are asked on; attenuation and the converter's scan
// parameters need it spelled out.
struct Request
{
    std::string key;
    // The literal picks the kind of state: 1L makes a Long, 1.0 a Double and false a Bool. The
    // kind matters, since expectState compares it before the value.
    SettingState state;
    int channel = 0;
};

struct Expect
{
    std::string key;
    SettingState state;
    int channel = 0;
};

// A row is run in a fixed order: prepare, then before, then request, whose status is compared,
// then values, then check. The last two fields may be left out of a row, because the test calls
// them only when they are set.
struct Case
{
    const char *name;
    Rig::Devices devices;
    std::vector<Request> before; // applied first, statuses ignored
    Request request;
    UpdateStatus status;
    std::vector<Expect> values; // descriptor values afterwards
    // For what descriptor values cannot show, such as what a fake device was handed. It runs last,
    // after the values have been compared.
    std::function<void(const Rig &)> check = nullptr;
    // Runs ahead of the before requests, for state that no request can set, such as the internal
    // scan switch.
    std::function<void(Rig &)> prepare = nullptr;
};

// A mismatch of kinds ends this helper at once, as the other value fields would mean nothing. It
// does not end the calling test, which goes on to its next value.
void expectState(const SettingState &actual, const SettingState &expected)
{
    ASSERT_EQ(actual.type, expected.type);
    switch (expected.type) {
    case SettingState::Double:
        // The tolerance is relative, with a floor of 1e-9 for expected values up to 1. A band edge
        // of 5e7 may be off by 0.05, while a time of 1.0 - 1e-8 is still told apart from 1.0,
        // which the time window cases rely on.
        EXPECT_NEAR(actual.doubleValue, expected.doubleValue,
                    1e-9 * std::max(1.0, std::abs(expected.doubleValue)));
        break;
    case SettingState::Long:
        EXPECT_EQ(actual.longValue, expected.longValue);
        break;
    case SettingState::Bool:
        EXPECT_EQ(actual.boolValue, expected.boolValue);
        break;
    default:
        break;
    }
}

// Gives the failure message a readable status; a value outside the enumeration prints as "?".
const char *statusName(UpdateStatus s)
{
    switch (s) {
    case UpdateStatus::Unchanged:
        return "Unchanged";
    case UpdateStatus::Changed:
        return "Changed";
    case UpdateStatus::Restart:
        return "Restart";
    }
    return "?";
}

// Taken from the window table instead of written as a number, so the expected record time follows
// the table. The cases select this window by index 4.
double hannWidth()
{
    return ScaledWindowInfo<float>().mainLobeWidth(Hann);
}

// Band of a fresh rig: 1e6 .. 5e7, span limit 4.9e7, spanMin 5000, rbw 1e5.
std::vector<Case> cases()
{
    using D = SettingState;
    // Unchanged does not mean that the setting kept its value: AM_t1 moves to 0.5 and cycle goes
    // off under it, while window index 11 is dropped with the same answer. Changed can also be
    // given when nothing moves: asking RBW for 1.0 twice answers Restart and then Changed, because
    // the second request ends at the 10 already in force and not at what was asked.
    const auto U = UpdateStatus::Unchanged;
    const auto C = UpdateStatus::Changed;
    const auto R = UpdateStatus::Restart;
    // The device set limits what a row may check: the checks reach through fakeOsc and fakeDconv
    // without a test, so a row using the first needs osc or both, and one using the second needs
    // both.
    const auto none = Rig::None;
    const auto osc = Rig::Osc;
    // With the converter attached an attenuation settles on a device step. 7.3 becomes 7 and
    // answers Restart; 7.4 asked afterwards settles on 7 again, so nothing moves and the answer is
    // Changed. 45 ends at the device's 30.
    const auto both = Rig::OscAndDconv;
    // Band arithmetic: a centre of 2e7 has 1.9e7 of room below it and 3e7 above, so the smaller
    // becomes the half span and the band is 1e6 to 3.9e7. A span of 6000 has a half of 3000, which
    // is raised to spanMin, giving 10000 in all. Phase-noise arithmetic: lower index 0 is 100 Hz
    // and expects an RBW of 1.5 times that, 150; index 3 would allow 1.5e5, so the 1e5 in force
    // stays. Upper index 4 is 1e7 and expects a span of four times that, 4e7.
    return {
        // The analysed band: start, stop, centre and span move together.
        {"centre limited by the room below",
         none,
         {},
         {"Fcenter", D(2e7)},
         R,
         {{"F0", D(1e6)}, {"F1", D(3.9e7)}, {"Fcenter", D(2e7)}, {"Fspan", D(3.8e7)}}},
        {"centre in force", none, {}, {"Fcenter", D(2.55e7)}, U, {{"F0", D(1e6)}, {"F1", D(5e7)}}},
        {"span around the centre",
         none,
         {},
         {"Fspan", D(1e7)},
         R,
         {{"F0", D(2.05e7)}, {"F1", D(3.05e7)}, {"Fcenter", D(2.55e7)}, {"Fspan", D(1e7)}}},
        {"half span clamped to spanMin",
         none,
         {},
         {"Fspan", D(6000.0)},
         R,
         {{"Fspan", D(10000.0)}, {"F0", D(2.55e7 - 5000)}, {"F1", D(2.55e7 + 5000)}}},
        {"span above the limit keeps the band",
         none,
         {},
         {"Fspan", D(1e9)},
         R,
         {{"F0", D(1e6)}, {"F1", D(5e7)}, {"Fspan", D(4.9e7)}}},
        {"span at the low edge",
         none,
         {{"Fcenter", D(3e6)}},
         {"Fspan", D(1e7)},
         R,
         {{"F0", D(1e6)}, {"F1", D(1.1e7)}}},
        {"start below the band", none, {}, {"F0", D(0.0)}, R, {{"F0", D(1e6)}, {"F1", D(5e7)}}},
        {"start in force", none, {}, {"F0", D(1e6)}, U, {{"F0", D(1e6)}}},
        {"start pushes the stop",
         none,
         {{"Fspan", D(1e7)}},
         {"F0", D(4e7)},
         R,
         {{"F0", D(4e7)}, {"F1", D(4e7 + 5000)}, {"Fspan", D(5000.0)}}},
        {"stop onto the start",
         none,
         {},
         {"F1", D(1e6)},
         R,
         {{"F0", D(1e6)}, {"F1", D(1.005e6)}, {"Fspan", D(5000.0)}}},

        // Resolution bandwidth, window and record time.
        {"RBW in force", none, {}, {"RBW", D(1e5)}, U, {{"RBW", D(1e5)}}},
        {"RBW below the limit",
         osc,
         {},
         {"RBW", D(1.0)},
         R,
         {{"RBW", D(10.0)}},
         [](const Rig &r) { EXPECT_DOUBLE_EQ(r.fakeOsc->lastTime, 6.0 / 10.0); }},
        {"RBW clamped onto the value in force",
         osc,
         {{"RBW", D(1.0)}},
         {"RBW", D(1.0)},
         C,
         {{"RBW", D(10.0)}}},
        {"window outside the table", none, {}, {"window", D(11L)}, U, {{"window", D(6L)}}},
        {"window sets the record time",
         osc,
         {},
         {"window", D(4L)},
         R,
         {{"window", D(4L)}},
         [](const Rig &r) {
             EXPECT_DOUBLE_EQ(r.manager.mainLobeWidth(), hannWidth());
             // The record time is the main lobe width divided by the RBW, here the fresh rig's
             // 1e5. The same rule gives 6.0 / 10.0 in the RBW case above, where the default window
             // is in force and the RBW was raised to 10.
             EXPECT_DOUBLE_EQ(r.fakeOsc->lastTime, hannWidth() / 1e5);
         }},
        {"window in force", osc, {{"window", D(4L)}}, {"window", D(4L)}, U, {{"window", D(4L)}}},

        // Time and frequency windows: clamped, Changed only when clamped.
        {"t0 beyond t1", none, {}, {"AM_t0", D(2.0)}, C, {{"AM_t0", D(1.0 - 1e-8)}}},
        {"t1 inside", none, {}, {"AM_t1", D(0.5)}, U, {{"AM_t1", D(0.5)}}},
        {"display t1 below t0",
         none,
         {{"display_T0", D(0.3)}},
         {"display_T1", D(0.1)},
         C,
         {{"display_T1", D(0.3 + 1e-8)}}},
        {"IQ t1 above the record", osc, {}, {"IQ_t1", D(3.0)}, C, {{"IQ_t1", D(1.0)}}},
        {"demodulation f1 inside the band", none, {}, {"AM_f1", D(2e6)}, U, {{"AM_f1", D(2e6)}}},
        {"demodulation f1 above the band", none, {}, {"AM_f1", D(6e7)}, C, {{"AM_f1", D(5e7)}}},
        {"demodulation f1 follows the band stop",
         none,
         {{"F1", D(3e7)}},
         {"PM_f1", D(4e7)},
         C,
         {{"PM_f1", D(3e7)}}},
        {"demodulation f0 below f1 - spanMin", none, {}, {"FM_f0", D(2e6)}, C, {{"FM_f0", D(1e6 - 5000)}}},

        // Switches.
        {"cycle off",
         osc,
         {},
         {"cycle", D(false)},
         U,
         {{"cycle", D(false)}},
         [](const Rig &r) { EXPECT_FALSE(r.fakeOsc->isContinious()); }},
        {"external reference",
         both,
         {},
         {"reference", D(1L)},
         R,
         {{"reference", D(1L)}},
         [](const Rig &r) {
             EXPECT_EQ(r.fakeOsc->reference, 1);
             // Asserted, since the next line reads the first element. Exactly one offer also shows
             // that the converter was not handed other settings along with the reference.
             ASSERT_EQ(r.fakeDconv->offered.size(), 1u);
             EXPECT_EQ(r.fakeDconv->offered[0], "reference");
         }},
        {"reference in force", none, {{"reference", D(1L)}}, {"reference", D(1L)}, U, {{"reference", D(1L)}}},
        {"reference without label", none, {}, {"reference", D(2L)}, U, {{"reference", D(0L)}}},
        {"scan off",
         none,
         {},
         {"scan_mode", D(false)},
         R,
         {{"scan_mode", D(false)}},
         [](const Rig &r) { EXPECT_TRUE(r.manager.scanDisabled); }},
        {"scan off again", none, {{"scan_mode", D(false)}}, {"scan_mode", D(false)}, U, {}},
        {"internal switch wins",
         none,
         {{"scan_mode", D(false)}},
         {"scan_mode", D(true)},
         R,
         {{"scan_mode", D(true)}},
         [](const Rig &r) { EXPECT_TRUE(r.manager.scanDisabled); },
         [](Rig &r) { r.manager.setDisableScanInternal(true); }},
        {"calibrations off",
         osc,
         {},
         {"use_calibration", D(false)},
         R,
         {{"use_calibration", D(false)}},
         [](const Rig &r) { EXPECT_FALSE(r.fakeOsc->calibrations); }},
        {"calibrations off again",
         osc,
         {{"use_calibration", D(false)}},
         {"use_calibration", D(false)},
         U,
         {}},
        {"auto tune off",
         none,
         {},
         {"phase_noise_auto_tune", D(false)},
         U,
         {{"phase_noise_auto_tune", D(false)}}},

        // Reference level and attenuators.
        {"reference level clamped, no converter",
         none,
         {},
         {"ref_level", D(-60.0)},
         C,
         {{"ref_level", D(-50.0)}}},
        {"reference level sets the attenuators",
         both,
         {},
         {"ref_level", D(-60.0)},
         R,
         {{"ref_level", D(-50.0)}, {"attenuation", D(20.0), 1}, {"attenuation", D(0.0), 2}},
         [](const Rig &r) { EXPECT_DOUBLE_EQ(r.fakeDconv->block.atten, 20.0); }},
        {"reference level, attenuator already there",
         both,
         {{"attenuation", D(25.0), 1}},
         {"ref_level", D(-45.0)},
         C,
         {{"ref_level", D(-45.0)}, {"attenuation", D(25.0), 1}}},
        {"centre far above the band",
         none,
         {},
         {"Fcenter", D(1e12)},
         R,
         {{"F0", D(5e7 - 10000)}, {"F1", D(5e7)}, {"Fcenter", D(5e7 - 5000)}}},
        {"attenuation without converter", none, {}, {"attenuation", D(3.0), 3}, U, {}},
        {"attenuation settles on a step",
         both,
         {},
         {"attenuation", D(7.3), 1},
         R,
         {{"attenuation", D(7.0), 1}}},
        {"attenuation held by the device",
         both,
         {{"attenuation", D(7.3), 1}},
         {"attenuation", D(7.4), 1},
         C,
         {{"attenuation", D(7.0), 1}}},
        {"attenuation clamped to the device",
         both,
         {},
         {"attenuation", D(45.0), 1},
         R,
         {{"attenuation", D(30.0), 1}},
         [](const Rig &r) { EXPECT_DOUBLE_EQ(r.fakeDconv->block.atten, 30.0); }},

        // Scan parameters of the converter.
        {"IF on channel 0", both, {}, {"scan_IF", D(3e8)}, U, {{"scan_IF", D(2e8)}}},
        {"IF of the converter",
         both,
         {},
         {"scan_IF", D(3e8), 1},
         R,
         {{"scan_IF", D(3e8)}},
         [](const Rig &r) { EXPECT_DOUBLE_EQ(r.fakeDconv->block.intermidiateFrequency, 3e8); }},
        {"IF handed to the digitizer",
         osc,
         {},
         {"scan_IF", D(3e8), 1},
         R,
         {{"scan_IF", D(3e8)}},
         [](const Rig &r) { EXPECT_EQ(r.fakeOsc->offered.back(), "scan_IF"); }},
        {"scan step narrowed",
         both,
         {},
         {"scan_step", D(5e6), 1},
         R,
         {{"scan_step", D(5e6)}},
         [](const Rig &r) { EXPECT_DOUBLE_EQ(r.fakeDconv->block.effectiveBandwidth, 5e6); }},
        {"scan step on a channel without converter",
         both,
         {},
         {"scan_step", D(5e6), 2},
         U,
         {{"scan_step", D(1e8)}}},

        // Phase-noise offsets pull the resolution bandwidth and the span.
        {"lower offset clamped to the upper",
         none,
         {},
         {"phase_noise_F0", D(4L)},
         R,
         {{"phase_noise_F0", D(3L)}, {"RBW", D(1e5)}}},
        {"lower offset in force", none, {{"phase_noise_F0", D(4L)}}, {"phase_noise_F0", D(3L)}, U, {}},
        {"lower offset clamped onto the one in force",
         none,
         {{"phase_noise_F0", D(4L)}},
         {"phase_noise_F0", D(4L)},
         C,
         {{"phase_noise_F0", D(3L)}}},
        {"lower offset narrows the RBW",
         none,
         {},
         {"phase_noise_F0", D(0L)},
         R,
         {{"phase_noise_F0", D(0L)}, {"RBW", D(150.0)}}},
        {"upper offset sets the span",
         none,
         {},
         {"phase_noise_F1", D(4L)},
         R,
         {{"phase_noise_F1", D(4L)}, {"Fspan", D(4e7)}, {"Fcenter", D(2.55e7)}}},
        {"upper offset clamped onto the one in force",
         none,
         {{"phase_noise_F1", D(4L)}},
         {"phase_noise_F1", D(9L)},
         C,
         {{"phase_noise_F1", D(4L)}}},
        {"upper offset in force", none, {}, {"phase_noise_F1", D(3L)}, R, {{"phase_noise_F1", D(3L)}}},
        {"upper offset not below the lower",
         none,
         {{"phase_noise_F0", D(2L)}},
         {"phase_noise_F1", D(0L)},
         R,
         {{"phase_noise_F1", D(2L)}, {"Fspan", D(4e5)}}},
    };
}

// Every case gets its own rig, so rows can be added, removed or reordered without affecting one
// another. The case name is put on the trace because all rows fail on the same source lines.
TEST(SettingsManagerCoupling, RequestsClampCoupleAndAnswer)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        Rig rig(c.devices);
        if (c.prepare)
            c.prepare(rig);
        // These requests only bring the rig to the starting point; a wrong answer here goes
        // unnoticed unless it shows in the result of the request under test.
        for (const Request &r : c.before)
            rig.request(r.key, r.state, r.channel);
        const UpdateStatus status = rig.request(c.request.key, c.request.state, c.request.channel);
        EXPECT_EQ(status, c.status) << "got " << statusName(status);
        // An empty list is allowed and leaves the status and the band comparison below as the
        // checks. Unlisted settings that move are not noticed here.
        for (const Expect &e : c.values) {
            SCOPED_TRACE(e.key);
            expectState(rig.value(e.key, e.channel), e.state);
        }
        // The rules' band and the descriptors agree, and the digitizer got the band.
        expectState(rig.value("F0"), SettingState(rig.manager.f0));
        // Checked for every case, also those that never touch the band, so a rule that updates the
        // manager's own numbers but not the descriptors, or the reverse, shows up whichever
        // setting was asked.
        expectState(rig.value("F1"), SettingState(rig.manager.f1));
        if (rig.fakeOsc) {
            EXPECT_DOUBLE_EQ(rig.fakeOsc->rangeLow, rig.manager.f0);
            EXPECT_DOUBLE_EQ(rig.fakeOsc->rangeHigh, rig.manager.f1);
        }
        if (c.check)
            c.check(rig);
    }
}

// Runs all 4 * 11 * 4 * 11 = 1936 pairs of band requests on one rig. The rig is not renewed, so
// each pair starts from the band the previous pair left, which covers many more starting bands
// than a fresh rig would. The invariants are low bound <= f0, f0 + spanMin <= f1 and f1 <= high
// bound.
TEST(SettingsManagerCoupling, BandInvariantsHoldAfterAnyBandRequest)
{
    const char *keys[] = {"F0", "F1", "Fcenter", "Fspan"};
    // Chosen around the edges of the 1e6 to 5e7 band: below it, on both edges, above it, and
    // closer to an edge than the minimum span of 5000. For example 1.004e6 is 4000 above the
    // bottom and 4.9999e7 is 1000 below the top.
    const double values[] = {-1.0, 0.0, 999.0, 1e6, 1.004e6, 2e7, 2.55e7, 4.9999e7, 5e7, 6e7, 1e12};
    Rig rig(Rig::None);
    // A reference, so the bounds read below are those in force after the requests.
    const SettingsManager &m = rig.manager;
    for (const char *first : keys)
        for (double a : values)
            for (const char *second : keys)
                for (double b : values) {
                    // Only the state after the second request is checked; both statuses are
                    // ignored.
                    rig.request(first, SettingState(a));
                    rig.request(second, SettingState(b));
                    SCOPED_TRACE(std::string(first) + " then " + second);
                    // The 1e-6 absorbs rounding when edges are computed from a centre and a half
                    // span. These are assertions because a broken band would be the starting point
                    // of all later pairs and bury the first failure.
                    ASSERT_LE(m.freqLowBound(), m.f0 + 1e-6);
                    ASSERT_LE(m.f0 + m.spanMin(), m.f1 + 1e-6);
                    ASSERT_LE(m.f1, m.freqHighBound() + 1e-6);
                }
}

// Here channel 0 is an error, unlike for scan_IF, where a request on channel 0 is ignored and
// answers Unchanged.
TEST(SettingsManagerCoupling, AttenuationOnChannelZeroThrows)
{
    Rig rig(Rig::OscAndDconv);
    try {
        rig.request("attenuation", SettingState(3.0), 0);
        FAIL() << "no exception";
    } catch (const InvParameterException &e) {
        // The parameter name shows that the channel was refused and not the value 3.0.
        EXPECT_EQ(e.parameter(), "channel");
    }
    // The refusal has to come before the device is touched, so its attenuation is still 0.
    EXPECT_DOUBLE_EQ(rig.fakeDconv->block.atten, 0.0);
}

// The refusal comes out of the request as an exception and not as a status, and the descriptor
// must still hold the 1e8 from before. Storing the new step ahead of the converter's answer would
// break the second check.
TEST(SettingsManagerCoupling, ScanStepBelowHalfTheTuningStepIsRefusedByTheConverter)
{
    Rig rig(Rig::OscAndDconv);
    EXPECT_THROW(rig.request("scan_step", SettingState(4e5), 1), InvParameterException);
    EXPECT_DOUBLE_EQ(rig.value("scan_step").doubleValue, 1e8);
}

} // namespace
