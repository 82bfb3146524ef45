/*
 * Holds the fixed catalogue of setting names and looks entries up by key. The first call of
 * constants() turns the rows into plain Settings and sorts them by key; get() then finds an entry
 * by binary search and returns a copy. Such a copy carries names and description but no value, so
 * state() on it throws; a typed setting such as SettingBool can be constructed from it to take
 * over the texts.
 */
#include "settingConstants.h"

#include <algorithm>
#include <iterator>

namespace signalAnalyzer {

namespace {

// One catalogue entry as pointers to string literals, so the row array needs no run-time
// construction before the table is built from it.
struct Row
{
    // Must be unique: std::sort does not keep equal keys in row order, so with a duplicate it
    // would be unspecified which entry get() returns. Case matters.
    const char *key;
    const char *longName;
    // May be an empty string but not null, since it is turned into a std::string; a row that
    // omitted it would leave a null pointer here.
    const char *description;
};

// In the order the table is built; sorted afterwards.
const Row catalogueRows[] = {
    {"cycle", "cycle mode", "single or continuous measurement"},
    {"use_calibration", "use calibrations", "use calibration coefficients"},
    {"scan_mode", "enable scan mode", "enable frequency scan mode"},
    {"write_osc", "write oscillogramm snapshot", "write oscillogramm snapshot to file"},
    {"Fcenter", "center frequency", ""},
    {"Fspan", "frequency span", ""},
    {"T", "measurement time", ""},
    {"dT", "sampling period", ""},
    {"LPF", "lowpass filter", "oscilloscope setting for lowpass filter"},
    {"input", "input type", "opened or closed input"},
    {"range", "amplitude range", ""},
    {"reference", "reference source", ""},
    {"RBW", "resolution bandwidth", ""},
    {"peak_threshold", "peak threshold", ""},
    {"peak_excurse", "peak excurse", ""},
    {"ref_offset", "reference offset", ""},
    {"ref_level", "reference level", ""},
    {"AM_ref_level", "reference level AM", ""},
    {"FM_ref_level", "reference level FM", ""},
    {"PM_ref_level", "reference level PM", ""},
    {"IF_bandwidth", "IF bandwidth", "demodulation intermediate frequency bandwidth"},
    {"attenuation", "attenuation", ""},
    {"display_block_size", "output points", "number of frequency points in output"},
    {"display_T0", "t0", "oscillogram left time"},
    {"display_T1", "t1", "oscillogram right time"},
    {"F0", "low frequency", "output frequency band: low"},
    {"F1", "high frequency", "output frequency band: high"},
    {"window", "scaled window", "scaled window type"},
    {"scan_IF", "intermediate frequency", "down converter intermediate frequency"},
    {"scan_step", "scan step", "down converter RF step"},
    {"update_at_scan_finish", "update at scan finish", "update results only at the end of scan"},
    {"AM_t0", "AM t0", "AM oscillogram left time"},
    {"AM_t1", "AM t1", "AM oscillogram right time"},
    {"AM_f0", "AM F0", "AM spectrum left frequency"},
    {"AM_f1", "AM F1", "AM spectrum right frequency"},
    {"FM_t0", "FM t0", "FM oscillogram left time"},
    {"FM_t1", "FM t1", "FM oscillogram right time"},
    {"FM_f0", "FM F0", "FM spectrum left frequency"},
    {"FM_f1", "FM F1", "FM spectrum right frequency"},
    {"PM_t0", "PM t0", "PM oscillogram left time"},
    {"PM_t1", "PM t1", "PM oscillogram right time"},
    {"PM_f0", "PM F0", "PM spectrum left frequency"},
    {"PM_f1", "PM F1", "PM spectrum right frequency"},
    {"IQ_t0", "IQ t0", "IQ oscillogram left time"},
    {"IQ_t1", "IQ t1", "IQ oscillogram right time"},
    {"IQ_f0", "IQ F0", "IQ spectrum left frequency"},
    {"IQ_f1", "IQ F1", "IQ spectrum right frequency"},
    {"sim_shape", "shape", "waveform shape"},
    {"sim_F", "waveform frequency", ""},
    {"sim_noise_level", "noise level", "noise level in percents"},
    {"sim_Fmodulation", "modulation frequency", "simulator modulation frequency"},
    {"sim_AM_depth", "modulation depth", "simulator ampltude modulation depth"},
    {"sim_FM_deviation", "frequency deviation", "simulator frequency deviation"},
    {"sim_PM_deviation", "phase deviation", "simulator phase deviation"},
    {"phase_noise_F0", "phase noise F low", ""},
    {"phase_noise_F1", "phase noise F high", ""},
    {"phase_noise_auto_tune", "phase noise auto tune", "phase noise auto tune frequency span"},
    {"generator_port", "generator port", ""},
    {"generator_power", "generator power", ""},
    {"generator_freq", "generator frequency", ""},
    {"generator_state", "generator state", ""},
    {"meas_type", "measurement type", ""},
    {"VNA_step_count", "scan step count", "number of frequency steps in VNA scan"},
};

// The catalogue: the rows as plain Settings, sorted by key once they are all in.
struct SettingConstantsTable
{
    // Stored by value, so a derived kind put in here would be cut down to its Setting part.
    std::vector<Setting> settings;
    int sorted = 0;

    SettingConstantsTable()
    {
        settings.reserve(std::size(catalogueRows));
        for (const Row &row : catalogueRows)
            settings.emplace_back(row.key, row.longName, row.description);
        // Keys are ordered by character code, digits before capitals before lower case: F1, FM_f0,
        // Fcenter. The search in get() relies on this same order.
        std::sort(settings.begin(), settings.end(), [](const Setting &a, const Setting &b) { return a < b; });
        sorted = 1;
    }
};

} // namespace

// The reference stays valid until static objects are destroyed at exit, and the const table can be
// read by several threads without a lock.
const std::vector<Setting> &SettingConstants::constants()
{
    // Building and sorting are the table's one-time initialisation, so no
    // caller on any thread ever sees it unsorted.
    static const SettingConstantsTable table;
    return table.settings;
}

Setting SettingConstants::get(const std::string &key)
{
    const std::vector<Setting> &table = constants();
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const Setting &s, const std::string &k) { return s < k; });
    // The search gives the first entry not less than the key, which need not be a match: F2 lands
    // on FM_f0 and is refused by the name test. A key beyond the last entry gives end(), so that
    // is tested before dereferencing.
    if (it == table.end() || it->shortName() != key)
        throw InvParameterException(key);
    return *it;
}

} // namespace signalAnalyzer
