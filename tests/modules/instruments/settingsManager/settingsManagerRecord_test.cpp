// The setting rules as a whole, recorded: a script of requests over every rule, on the rules
// without devices, with a digitizer, and with a digitizer and a down-converter, writes down
// each request's status, the states of all settings after it, and at the end every setting's
// descriptor and what the devices were handed. The record is compared with the one kept in
// fixtures/settingsManagerRecord.txt: a reshaping of the rules' code (their files split by
// role) leaves it the same to the last digit. A rule changed on purpose changes the record;
// the test prints the new one for review.
#include "settingsManagerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace signalAnalyzer;
using namespace signalAnalyzer::testing_support;

namespace {

std::string recordedNumber(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A state to the last digit.
std::string recordedState(const SettingState &state)
{
    // The leading letter keeps the kinds apart: a double 1, a long 1 and true are written "d 1",
    // "l 1" and "b 1", so a setting that changes its kind changes the record.
    switch (state.type) {
    case SettingState::Double:
        return "d " + recordedNumber(state.doubleValue);
    case SettingState::Long:
        return "l " + std::to_string(state.longValue);
    case SettingState::Bool:
        return state.boolValue ? "b 1" : "b 0";
    default:
        return "unset";
    }
}

// The states of every setting, in the group's order.
std::vector<std::string> recordedStates(const SettingGroup &group)
{
    // The position in this list identifies the setting for changedStates, so the order must stay
    // the same between two calls on one rig. An entry reads like "RBW/0=d 100000".
    std::vector<std::string> states;
    for (const SettingHolder &s : group.settings())
        states.push_back(s->shortName() + "/" + std::to_string(s->channel()) + "=" +
                         recordedState(s->state()));
    return states;
}

// The states that differ from the ones before, on one line.
std::string changedStates(const std::vector<std::string> &before, const std::vector<std::string> &after)
{
    std::string line = "  changed:";
    // Compares by position. With an empty list before, the size test comes first and every state
    // is written, which is how the opening states of a rig get into the record. If nothing moved,
    // the line ends after "changed:".
    for (std::size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || before[i] != after[i])
            line += " " + after[i];
    return line;
}

// Every setting's descriptor.
void recordDescriptors(std::ostringstream &out, const SettingGroup &group)
{
    for (const SettingHolder &s : group.settings()) {
        out << "  " << s->shortName() << "/" << s->channel() << " owner "
            << static_cast<int>(group.getOwner(s->shortName())) << " editable " << s->isEditable()
            << " mutable " << s->isMutable() << " state " << recordedState(s->state());
        // The typed get yields null for a setting of another kind, so the chain finds the one that
        // fits and writes what only that kind has. A kind matched by none still gets the common
        // part above. For an enumeration the number of labels is recorded, not their texts.
        if (const auto *d = s.get<SettingDouble>())
            out << " [" << recordedNumber(d->low()) << ", " << recordedNumber(d->high()) << "] step "
                << recordedNumber(d->increment()) << " default " << recordedNumber(d->defaultValue())
                << " unit " << d->unit() << " decimals " << d->decimals();
        else if (const auto *l = s.get<SettingLong>())
            out << " [" << l->low() << ", " << l->high() << "] step " << l->increment() << " default "
                << l->defaultValue() << " unit " << l->unit();
        else if (const auto *e = s.get<SettingEnum>())
            out << " labels " << e->labels().size() << " default " << e->defaultValue();
        else if (const auto *b = s.get<SettingBool>())
            out << " default " << b->defaultValue();
        out << "\n";
    }
}

// The channel has no default here, so each row of the script states it.
struct RuleRequest
{
    const char *key;
    SettingState state;
    int channel;
};

// Each rule asked within its range, beyond it, at its present value and where it couples.
const std::vector<RuleRequest> &ruleScript()
{
    // Built once and run on all three rigs. The order is part of the record: each request acts on
    // the state left by the ones before it, so inserting or moving a row can change the answers of
    // later rows. Repeated rows are meant, as the second F0 of 2e6 asks for the value already in
    // force. The unknown key is there to record how such a request is answered.
    static const std::vector<RuleRequest> requests{
        {"F0", SettingState(2e6), 0},
        {"F0", SettingState(2e6), 0},
        {"F0", SettingState(-5.0), 0},
        {"F1", SettingState(3e7), 0},
        {"F1", SettingState(9e9), 0},
        {"Fcenter", SettingState(1.2e7), 0},
        {"Fcenter", SettingState(1e12), 0},
        {"Fcenter", SettingState(1.0), 0},
        {"Fspan", SettingState(1e6), 0},
        {"Fspan", SettingState(1.0), 0},
        {"Fspan", SettingState(1e11), 0},
        {"Fcenter", SettingState(2.5e7), 0},
        {"Fspan", SettingState(2e5), 0},
        {"RBW", SettingState(1000.0), 0},
        {"RBW", SettingState(1000.0), 0},
        {"RBW", SettingState(1e-3), 0},
        {"RBW", SettingState(1e12), 0},
        {"RBW", SettingState(1e4), 0},
        {"window", SettingState(4L), 0},
        {"window", SettingState(11L), 0},
        {"window", SettingState(-1L), 0},
        {"window", SettingState(10L), 0},
        {"window", SettingState(6L), 0},
        {"cycle", SettingState(false), 0},
        {"cycle", SettingState(true), 0},
        {"phase_noise_auto_tune", SettingState(true), 0},
        {"reference", SettingState(1L), 0},
        {"reference", SettingState(1L), 0},
        {"reference", SettingState(7L), 0},
        {"reference", SettingState(0L), 0},
        {"scan_mode", SettingState(false), 0},
        {"scan_mode", SettingState(false), 0},
        {"scan_mode", SettingState(true), 0},
        {"ref_level", SettingState(-20.0), 0},
        {"ref_level", SettingState(100.0), 0},
        {"ref_level", SettingState(-55.0), 0},
        {"ref_level", SettingState(0.0), 0},
        {"scan_IF", SettingState(3e8), 0},
        {"scan_IF", SettingState(3e8), 1},
        {"scan_IF", SettingState(3e8), 1},
        {"scan_step", SettingState(5e7), 1},
        {"scan_step", SettingState(5e7), 0},
        {"phase_noise_F0", SettingState(0L), 0},
        {"phase_noise_F0", SettingState(9L), 0},
        {"phase_noise_F0", SettingState(-3L), 0},
        {"phase_noise_F1", SettingState(4L), 0},
        {"phase_noise_F1", SettingState(0L), 0},
        {"phase_noise_F1", SettingState(99L), 0},
        {"phase_noise_F0", SettingState(1L), 0},
        {"use_calibration", SettingState(false), 0},
        {"use_calibration", SettingState(false), 0},
        {"use_calibration", SettingState(true), 0},
        {"attenuation", SettingState(7.4), 1},
        {"attenuation", SettingState(7.0), 1},
        {"attenuation", SettingState(99.0), 2},
        {"AM_t0", SettingState(0.1), 0},
        {"AM_t1", SettingState(0.05), 0},
        {"AM_t1", SettingState(5.0), 0},
        {"AM_f0", SettingState(1e5), 0},
        {"AM_f1", SettingState(1e4), 0},
        {"FM_t0", SettingState(0.2), 0},
        {"FM_f1", SettingState(1e9), 0},
        {"PM_t1", SettingState(0.5), 0},
        {"PM_f0", SettingState(-1.0), 0},
        {"display_T0", SettingState(0.3), 0},
        {"display_T1", SettingState(0.2), 0},
        {"IQ_t0", SettingState(0.25), 0},
        {"IQ_t1", SettingState(2.0), 0},
        {"peak_threshold", SettingState(-50.0), 0},
        {"peak_threshold", SettingState(-500.0), 0},
        {"peak_excurse", SettingState(10.0), 0},
        {"ref_offset", SettingState(3.0), 0},
        {"AM_ref_level", SettingState(50.0), 0},
        {"FM_ref_level", SettingState(2e5), 0},
        {"PM_ref_level", SettingState(3.0), 0},
        {"IF_bandwidth", SettingState(1e6), 0},
        {"update_at_scan_finish", SettingState(false), 0},
        {"write_osc", SettingState(true), 0},
        {"display_block_size", SettingState(4096L), 0},
        {"no_such_setting", SettingState(1.0), 0},
        {"RBW", SettingState(100.0), 0},
        {"Fspan", SettingState(4.9e7), 0},
    };
    return requests;
}

// Builds the whole record as one text. It holds no time, address or other varying item, so two
// runs of the same rules give the same text.
std::string rulesRecord()
{
    std::ostringstream out;
    const std::pair<const char *, Rig::Devices> rigs[] = {{"no devices", Rig::None},
                                                          {"digitizer", Rig::Osc},
                                                          {"digitizer and down-converter", Rig::OscAndDconv}};
    for (const auto &[name, devices] : rigs) {
        // A new rig for each device set, so nothing carries over from the previous run of the
        // script.
        Rig rig(devices);
        std::vector<std::string> states = recordedStates(rig.group);
        out << "== " << name << "\n" << changedStates({}, states) << "\n";
        for (const RuleRequest &r : ruleScript()) {
            // Written ahead of the call, so that a status or an exception text completes the same
            // line.
            out << r.key << "/" << r.channel << " " << recordedState(r.state) << " -> ";
            // A throwing rule is a recorded answer like any other, and the script goes on. The
            // states are compared after it too, so whatever a refused request has already moved is
            // recorded.
            try {
                // The request is evaluated before its result is written, so when it throws nothing
                // has yet followed the arrow. The status is recorded as its number, so renumbering
                // UpdateStatus changes the record.
                out << static_cast<int>(rig.request(r.key, r.state, r.channel)) << "\n";
            } catch (const std::exception &e) {
                out << "throws " << e.what() << "\n";
            }
            const std::vector<std::string> after = recordedStates(rig.group);
            out << changedStates(states, after) << "\n";
            // Each request is compared with the state just before it, not with the rig's opening
            // state.
            states = after;
        }
        // The power unit is set to watt twice to record both the answer to a first request and the
        // answer when the unit is already in force. The calls run from left to right, so the two
        // results keep their order.
        out << "units: power " << rig.manager.setPowerUnit(PowerUnit::watt) << " "
            << rig.manager.setPowerUnit(PowerUnit::watt) << " phase "
            << rig.manager.setPhaseUnit(PhaseUnit::degree) << "\n";
        // Switched only after the script, so that the scan_mode rows above are answered without
        // it.
        rig.manager.setDisableScanInternal(true);
        out << "scan disabled " << rig.manager.scanDisabled << " f0 " << recordedNumber(rig.manager.f0)
            << " f1 " << recordedNumber(rig.manager.f1) << " scan low "
            << recordedNumber(rig.manager.freqScanLow) << "\n";
        // Written at the end, so the ranges and defaults include whatever the script and the unit
        // changes made of them.
        recordDescriptors(out, rig.group);
        if (rig.fakeOsc) {
            out << "digitizer: time " << recordedNumber(rig.fakeOsc->lastTime) << " reference "
                << rig.fakeOsc->reference << " calibrations " << rig.fakeOsc->calibrations << " range "
                << recordedNumber(rig.fakeOsc->rangeLow) << " " << recordedNumber(rig.fakeOsc->rangeHigh)
                << " offered";
            // The digitizer's offered keys are written out in order, while for the converter below
            // only their number is kept.
            for (const std::string &key : rig.fakeOsc->offered)
                out << " " << key;
            out << "\n";
        }
        if (rig.fakeDconv)
            out << "down-converter: IF " << recordedNumber(rig.fakeDconv->block.intermidiateFrequency)
                << " step " << recordedNumber(rig.fakeDconv->block.effectiveBandwidth) << " atten "
                << recordedNumber(rig.fakeDconv->block.atten) << " offered " << rig.fakeDconv->offered.size()
                << "\n";
    }
    return out.str();
}

// Compares the two texts whole first and goes through them line by line only on a difference, to
// report where they part.
TEST(SettingsManagerRecord, EveryRuleAnswersAsRecorded)
{
    const std::string path = std::string(RFC_TEST_SOURCE_DIR) +
                             "/modules/instruments/settingsManager/fixtures/settingsManagerRecord.txt";
    // Binary mode keeps line ends as they are stored. The new record ends its lines with a plain
    // newline, so a kept file with other line ends counts as different.
    std::ifstream in(path, std::ios::binary);
    // Reads every character, blanks and newlines included. A file that cannot be opened gives an
    // empty text, which the assertion below reports with its path. The inner parentheses keep this
    // from being parsed as a function declaration.
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string made = rulesRecord();
    if (made == kept)
        return;
    // The new record, whole, for review (and to be kept once a change is meant).
    std::printf("----- record -----\n%s----- end -----\n", made.c_str());
    // Comes after the printing, so a first run without a kept record still shows the text to
    // store.
    ASSERT_FALSE(kept.empty()) << "no record at " << path;
    std::istringstream a(kept), b(made);
    std::string keptLine, madeLine;
    int line = 0;
    while (true) {
        // Both texts are read in every round, outside the conditions, so that neither falls a line
        // behind the other.
        const bool moreKept = static_cast<bool>(std::getline(a, keptLine));
        const bool moreMade = static_cast<bool>(std::getline(b, madeLine));
        ++line;
        if (!moreKept && !moreMade)
            break;
        // The second condition catches a record that is the start of the other, where one text
        // runs out first. Only the first difference is reported, since one changed answer usually
        // shifts many lines after it.
        if (keptLine != madeLine || moreKept != moreMade) {
            ADD_FAILURE() << "line " << line << " was:\n" << keptLine << "\nis now:\n" << madeLine;
            break;
        }
    }
}

} // namespace
