/*
 * Holds the catalogue of measurable quantities, finds rows by id and adapts a row to the chosen
 * display units. ParameterConstants::constants() builds one shared collection on first use. Its
 * constructor writes out the saParameters rows and generates the naParameters rows by crossing
 * quantities with a table of scales. Each of these rows passes through ParameterInfo::init, which
 * settles its name, units and bounds. The id and scale lookups read that constant collection,
 * while ConvertParameterInfo works on copies, so catalogue rows keep their declared units. Hold
 * names are matched to enumerators by their position in a list.
 */
#include "parameterInfo.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "exceptions.h"
#include "mathHelpers.h"
#include "options.h"

namespace signalAnalyzer {

// ---- ParameterInfoBase ----

ParameterInfoBase::ParameterInfoBase(std::string uniqueId, std::string name, std::string description,
                                     std::string scale)
    : m_uniqueId(std::move(uniqueId)), m_name(std::move(name)), m_description(std::move(description)),
      m_scale(std::move(scale))
{
}

// ---- ParameterInfo ----

ParameterInfo::ParameterInfo(std::string uniqueId)
{
    // Makes a lookup key: init does not run, so no name, scale or units are filled in. find()
    // needs no more than this, because operator< looks at the id alone.
    m_uniqueId = std::move(uniqueId);
}

// For rows without a scale. Name and scale reach the base empty, so init takes the id as the name:
// id "spectrum" is also named "spectrum".
ParameterInfo::ParameterInfo(ParamType type, std::string uniqueId, std::string description, std::string unitX,
                             std::string unitY, double yMin, double yMax, unsigned maxQueueSize)
    : ParameterInfoBase(std::move(uniqueId), std::string(), std::move(description), std::string()),
      m_type(type)
{
    init(std::move(unitX), std::move(unitY), yMin, yMax, maxQueueSize);
}

// For rows with a scale. The name may be left empty only if the id ends with the scale word,
// because init then cuts the name out of the id and throws when it cannot.
ParameterInfo::ParameterInfo(ParamType type, std::string uniqueId, std::string description, std::string unitX,
                             std::string unitY, std::string scale, std::string name, double yMin, double yMax,
                             unsigned maxQueueSize)
    : ParameterInfoBase(std::move(uniqueId), std::move(name), std::move(description), std::move(scale)),
      m_type(type)
{
    // The id, name and scale arguments have been moved into the base by now, so init must read
    // them from the members.
    init(std::move(unitX), std::move(unitY), yMin, yMax, maxQueueSize);
}

// Runs once per object, after the base members are set. It appends to m_units, so a second call
// would leave the earlier units in front and shift the positions that replaceUnit relies on.
void ParameterInfo::init(std::string unitX, std::string unitY, double yMin, double yMax,
                         unsigned maxQueueSize)
{
    if (m_name.empty()) {
        if (m_scale.empty()) {
            m_name = m_uniqueId;
        } else {
            // "S21_lin" with scale "lin" is named "S21": the id without the
            // separator and the scale word.
            if (m_uniqueId.size() < m_scale.size())
                throw std::out_of_range("ParameterInfo::init: id shorter than its scale");
            // k is where the scale word has to start: 7 - 3 = 4 for "S21_lin". Without the length
            // check above, this unsigned subtraction could wrap round.
            const std::size_t k = m_uniqueId.size() - m_scale.size();
            // Id "S11_re" with scale "real" would fail here: k = 6 - 4 = 2, and "1_re" is not
            // "real". Such rows have to be given their name.
            if (m_uniqueId.compare(k, std::string::npos, m_scale) != 0)
                throw InvParameterException(m_uniqueId);
            // The one character before the scale word goes too, whatever it is: k = 4 keeps the
            // first 3 characters, "S21". An id equal to its scale word gives an empty name.
            m_name = k > 0 ? m_uniqueId.substr(0, k - 1) : std::string();
        }
    }
    // Position carries the meaning: of two units the second is the value unit. A scalar row such
    // as "power" passes its value unit as unitX and so stores "dBm" alone. A unitY without a unitX
    // is not stored.
    if (!unitX.empty()) {
        m_units.push_back(std::move(unitX));
        if (!unitY.empty())
            m_units.push_back(std::move(unitY));
    }
    m_yMin = yMin;
    m_yMax = yMax;
    setMaxQueueSize(maxQueueSize);
}

// Compares the name, not the id, with a fixed list. Rows declared without a scale have equal name
// and id; network analyser rows are named like "S11" or "A(1)", match nothing and get an empty
// list.
std::vector<std::string> ParameterInfo::availableHolds() const
{
    static const char *const withHolds[] = {"spectrum",   "spectrumIQ", "spectrumAM",
                                            "spectrumFM", "spectrumPM", "amplitude",
                                            "frequency",  "power",      "IQ_frequency"};
    for (const char *name : withHolds) {
        if (m_name == name)
            return StringConverter<HoldType>::names();
    }
    return {};
}

// Orders by id only, so a key that holds nothing but an id is equivalent to the full row with that
// id.
bool operator<(const ParameterInfo &a, const ParameterInfo &b)
{
    // std::string compares as unsigned bytes: upper case before lower case.
    return a.uniqueId() < b.uniqueId();
}

// ---- The catalogue ----

namespace {

const double pi = 3.141592653589793;

// One scale of the network analyser quantities, joined with a quantity's name to make a row.
// S-parameters and receivers share it but may differ in unit and lower bound: "lin" starts at 0
// for "S21" and at -1 for "A(1)".
struct ScaleRow
{
    const char *word;
    // Completes the id and need not repeat the scale word: "_re" belongs to "real".
    const char *suffix;
    const char *description;
    const char *sParameterUnit; // "" when the S-parameter row has no value unit
    const char *receiverUnit;   // nullptr when receivers have no such row
    double sParameterMin;
    // Not read where receiverUnit is nullptr, since the receiver loop skips that scale first.
    double receiverMin;
    double yMax;
    // May be true only where the suffix ends in the scale word itself, as "_lin" does.
    // "_phase_plus" has an underscore where "phase plus" has a space, so init would throw.
    bool sParameterNameDerived; // declared without a name; init derives it
};

// Index order matters: receivers take the first seven scales.
const ScaleRow scaleRows[] = {
    {"log", "_log", "log scale magnitude", "dB", "dB", -90.0, -90.0, 10.0, false},
    {"lin", "_lin", "lin scale magnitude", "", "V", 0.0, -1.0, 1.0, true},
    {"phase", "_phase", "phase", "degrees", "degrees", -180.0, -180.0, 180.0, true},
    {"phase plus", "_phase_plus", "unsigned phase", "degrees", "degrees", 0.0, 0.0, 360.0, false},
    {"phase unwrapped", "_phase_unwrapped", "unwrapped phase", "degrees", "degrees", -9000.0, -9000.0, 180.0,
     false},
    {"real", "_re", "real", "", "V", -1.0, -1.0, 1.0, false},
    {"imaginary", "_im", "imaginary", "", "V", -1.0, -1.0, 1.0, false},
    {"SWR", "_SWR", "standing wave ratio", "", nullptr, 0.0, 0.0, 10.0, false},
    {"group delay", "_GD", "group delay", "s", nullptr, -0.000001, -0.000001, 0.000001, false},
};

} // namespace

// The generated part has 4 S-parameters in 9 scales and 8 receivers in 7 scales: 36 + 56 = 92
// rows. An exception from init while a row is made stops the whole collection from being built.
_ParameterInfoCollection::_ParameterInfoCollection()
{
    const auto Y = static_cast<ParameterInfo::ParamType>(typeY);
    const auto XY = static_cast<ParameterInfo::ParamType>(typeXY);
    const auto V = static_cast<ParameterInfo::ParamType>(typeValFloat);
    const unsigned live = liveQueueSize;

    // Columns are type, id, description, unitX, unitY, yMin, yMax and queue size. The V rows put
    // their value unit in the unitX column and leave unitY empty, which is how replaceUnit tells
    // them from curves.
    saParameters = {
        {Y, "spectrum", "spectrum", "Hz", "dBm", -100, 0, live},
        {Y, "oscillogram", "oscillogram", "s", "V", -1, 1, live},
        {Y, "phase_noise", "phase noise", "Hz", "dBc/Hz", -100, 0, 1},
        {Y, "AM", "amplitude demodulation", "s", "V", -1, 1, live},
        {Y, "FM", "frequency demodulation", "s", "Hz", -1000000, 1000000, live},
        {Y, "PM", "phase demodulation", "s", "rad", -pi, pi, live},
        {Y, "signal_I", "integer component of vector signal", "s", "V", -1, 1, live},
        {Y, "signal_Q", "quadrature component of vector signal", "s", "V", -1, 1, live},
        {Y, "spectrumIQ", "power spectrum IQ signal", "Hz", "dBm", -100, 0, 1},
        {Y, "spectrumAM", "power spectrum AM signal", "Hz", "dB", -100, 0, 1},
        {Y, "spectrumFM", "power spectrum FM signal", "Hz", "dB", -100, 0, 1},
        {Y, "spectrumPM", "power spectrum PM signal", "Hz", "dB", -100, 0, 1},
        {V, "power", "total power", "dBm", "", -100, 0, 1},
        {V, "frequency", "frequency peak", "Hz", "", -100, 0, 1},
        {V, "amplitude", "amplitude peak", "dBm", "", -100, 0, 1},
        {V, "SNR", "SNR", "dB", "", -100, 0, 1},
        {V, "THD", "total harmonic distortion", "dB", "", -100, 0, 1},
        {V, "SINAD", "SINAD", "dB", "", -100, 0, 1},
        {V, "AM_index", "AM modulation index", "%", "", -100, 0, 1},
        {V, "FM_deviation", "frequency deviation", "Hz", "", -100, 0, 1},
        {V, "PM_deviation", "phase deviation", "rad", "", -100, 0, 1},
        {V, "AMfrequency", "AM frequency", "Hz", "", -100, 0, 1},
        {V, "FMfrequency", "FM frequency", "Hz", "", -100, 0, 1},
        {V, "PMfrequency", "PM frequency", "Hz", "", -100, 0, 1},
        {V, "AM_RMS", "RMS of AM signal", "%", "", -100, 0, 1},
        {V, "FM_RMS", "RMS of FM signal", "Hz", "", -100, 0, 1},
        {V, "PM_RMS", "RMS of PM signal", "rad", "", -100, 0, 1},
        {V, "AM_SINAD", "AM SIgnal to Noise And Distortion ratio", "dB", "", -100, 0, 1},
        {V, "FM_SINAD", "FM SIgnal to Noise And Distortion ratio", "dB", "", -100, 0, 1},
        {V, "PM_SINAD", "PM SIgnal to Noise And Distortion ratio", "dB", "", -100, 0, 1},
        {V, "AM_THD", "AM total harmonic distortion", "dB", "", -100, 0, 1},
        {V, "FM_THD", "FM total harmonic distortion", "dB", "", -100, 0, 1},
        {V, "PM_THD", "PM total harmonic distortion", "dB", "", -100, 0, 1},
        {V, "IQ_RMS", "RMS of IQ signal", "dBm", "", -100, 0, 1},
        {V, "IQ_amplitude", "IQ signal amplitude peak", "dBm", "", -100, 0, 1},
        {V, "IQ_frequency", "frequency peak", "Hz", "", -100, 0, 1},
        {V, "jitter_percent", "jitter in percents", "%", "", -100, 0, 1},
        {V, "jitter_time", "jitter time", "s", "", -100, 0, 1},
        {V, "progress", "progress indicator", "%", "", -100, 0, 1},
        {V, "variance", "variance", "V^2", "", -100, 0, 1},
        {V, "IQ_variance", "variance of IQ signal", "V^2", "", -100, 0, 1},
        {XY, "peaks", "array of peaks", "Hz", "V", -100, 0, 1},
        {XY, "peaks_AM", "array of AM spectrum peaks", "Hz", "V", -100, 0, 1},
        {XY, "peaks_FM", "array of FM spectrum peaks", "Hz", "V", -100, 0, 1},
        {XY, "peaks_PM", "array of PM spectrum peaks", "Hz", "V", -100, 0, 1},
        {XY, "peaks_IQ", "array of IQ spectrum peaks", "Hz", "V", -100, 0, 1},
    };

    // Network analyser: every quantity in every scale it offers.
    static const char *const sParameters[] = {"S11", "S12", "S21", "S22"};
    for (const char *name : sParameters) {
        for (const ScaleRow &scale : scaleRows) {
            const std::string id = std::string(name) + scale.suffix;
            // An empty name asks init to derive it: "S11_phase" with scale "phase" gives k = 9 - 5
            // = 4 and the name "S11". An empty value unit leaves "Hz" as the row's only unit.
            naParameters.emplace(XY, id, std::string(name) + " " + scale.description, "Hz",
                                 scale.sParameterUnit, scale.word,
                                 scale.sParameterNameDerived ? std::string() : std::string(name),
                                 scale.sParameterMin, scale.yMax, analyzerQueueSize);
        }
    }
    // Each pair holds the id prefix, then the name used for the row and its description.
    static const char *const receivers[][2] = {
        {"A_1", "A(1)"}, {"B_1", "B(1)"}, {"RX1_1", "RX1(1)"}, {"RX2_1", "RX2(1)"},
        {"A_2", "A(2)"}, {"B_2", "B(2)"}, {"RX1_2", "RX1(2)"}, {"RX2_2", "RX2(2)"},
    };
    for (const auto &receiver : receivers) {
        for (const ScaleRow &scale : scaleRows) {
            // The null unit decides, not the place in the table: "SWR" and "group delay" make no
            // receiver rows.
            if (!scale.receiverUnit)
                continue;
            // The name is always passed here, because deriving it from "A_1_lin" would give "A_1"
            // instead of "A(1)".
            naParameters.emplace(XY, std::string(receiver[0]) + scale.suffix,
                                 std::string(receiver[1]) + " " + scale.description, "Hz", scale.receiverUnit,
                                 scale.word, receiver[1], scale.receiverMin, scale.yMax, analyzerQueueSize);
        }
    }
}

// ---- ParameterConstants ----

const _ParameterInfoCollection &ParameterConstants::constants()
{
    // Concurrent first calls wait for a single initialisation, and a constructor that throws is
    // tried again at the next call. The object stays until static destruction, so the pointers
    // from find() stay valid until then.
    static const _ParameterInfoCollection collection;
    return collection;
}

std::vector<std::string> ParameterConstants::availableIds(std::vector<InstrumentType> types)
{
    const auto &c = constants();
    std::vector<std::string> ids;
    ids.reserve(c.saParameters.size() + c.naParameters.size());
    for (const auto &row : c.saParameters)
        ids.push_back(row.uniqueId());
    // One matching instrument is enough, and several do not repeat the ids. An empty list yields
    // the saParameters ids alone.
    const bool networkAnalyzer =
        std::any_of(types.begin(), types.end(), [](InstrumentType t) { return t == 2 || t == 3; });
    if (networkAnalyzer) {
        for (const auto &row : c.naParameters)
            ids.push_back(row.uniqueId());
    }
    return ids;
}

// Returns null for an unknown id. The row belongs to the shared collection, so the caller must not
// delete it.
const ParameterInfo *ParameterConstants::find(const std::string &uniqueId)
{
    const auto &c = constants();
    const ParameterInfo key(uniqueId);
    auto it = c.saParameters.find(key);
    if (it != c.saParameters.end())
        return &*it;
    it = c.naParameters.find(key);
    if (it != c.naParameters.end())
        return &*it;
    return nullptr;
}

// An unknown id throws, whereas a known row without a scale, such as "spectrum", gives an empty
// string.
std::string ParameterConstants::findScale(const std::string &uniqueId)
{
    const ParameterInfo *row = find(uniqueId);
    if (!row)
        throw InvParameterException(uniqueId);
    return row->scale();
}

// ---- Hold names ----

std::vector<std::string> StringConverter<HoldType>::_names = {"Sample", "MinHold", "MaxHold", "AvgHold"};

// The enumerator's value is the index into _names, so the list must keep the enumerators' order.
// With four names, a value of 4 makes at() throw std::out_of_range.
std::string StringConverter<HoldType>::toString(HoldType value)
{
    // A negative value turns into a huge index, which at() refuses as well.
    return _names.at(static_cast<std::size_t>(static_cast<int>(value)));
}

// The inverse of toString, by exact and case-sensitive match: "MaxHold" is found at position 2 and
// becomes the enumerator of value 2.
HoldType StringConverter<HoldType>::fromString(const std::string &name)
{
    const auto it = std::find(_names.begin(), _names.end(), name);
    if (it == _names.end())
        throw OutOfRangeException(name, 0.0);
    return static_cast<HoldType>(it - _names.begin());
}

// ---- Conversion to display units ----

namespace {

// Replaces the value unit (position 1 of two or more units, else position 0)
// and, only for rows with an abscissa unit, converts both bounds.
template <typename Convert>
void replaceUnit(const char *unit, Convert convert, std::vector<std::string> &units, double &yMin,
                 double &yMax)
{
    // The bounds belong to the value axis here, so they must change together with its unit.
    if (units.size() >= 2) {
        units[1] = unit;
        yMin = convert(yMin);
        yMax = convert(yMax);
    } else if (!units.empty()) {
        // Only the label changes: "power" turned to watts keeps its bounds of -100 and 0.
        units[0] = unit;
    }
}

} // namespace

// Does not look at the current unit, so a direct caller must know that the row is in dBm. The
// private members are handed over by reference because replaceUnit is a free function without
// access to them.
ParameterInfo ConvertParameterInfo::convertDBm2V(const ParameterInfo &info)
{
    ParameterInfo result = info;
    replaceUnit(
        "V", [](double p) { return UnitsConverter::dbm2volt(p); }, result.m_units, result.m_yMin,
        result.m_yMax);
    return result;
}

ParameterInfo ConvertParameterInfo::convertDBm2W(const ParameterInfo &info)
{
    ParameterInfo result = info;
    replaceUnit(
        "W", [](double p) { return UnitsConverter::dbm2watt(p); }, result.m_units, result.m_yMin,
        result.m_yMax);
    return result;
}

ParameterInfo ConvertParameterInfo::convertRad360(const ParameterInfo &info)
{
    ParameterInfo result = info;
    replaceUnit(
        "degree", [](double x) { return UnitsConverter::radian2degree(x); }, result.m_units, result.m_yMin,
        result.m_yMax);
    return result;
}

// Differs from convertRad360 only in the function applied to the bounds; both label the result
// "degree", so the unit text does not tell them apart.
ParameterInfo ConvertParameterInfo::convertRad180(const ParameterInfo &info)
{
    ParameterInfo result = info;
    replaceUnit(
        "degree", [](double x) { return UnitsConverter::radian2degree180(x); }, result.m_units, result.m_yMin,
        result.m_yMax);
    return result;
}

// Chooses by the exact unit text, so "dB" and "dBc/Hz" rows come back as they are, as do rows
// whose unit code is neither 1 nor 2. Only the setting that belongs to the row's unit is
// consulted.
ParameterInfo ConvertParameterInfo::convert(int powerUnit, int phaseUnit, const ParameterInfo &info)
{
    const std::string unit = info.unitY();
    if (unit == "dBm") {
        // Total powers ("power", and "IQ_RMS" of the same calculator) are published in watts
        // when levels are read in volts.
        if (powerUnit == 1)
            return info.name() == "power" || info.name() == "IQ_RMS" ? convertDBm2W(info)
                                                                     : convertDBm2V(info);
        // Every dBm row goes to watts here, so total powers need no case of their own.
        if (powerUnit == 2)
            return convertDBm2W(info);
        return info;
    }
    if (unit == "rad") {
        if (phaseUnit == 1)
            return convertRad360(info);
        if (phaseUnit == 2)
            return convertRad180(info);
        return info;
    }
    return info;
}

// The numeric values of the two options matter, since the overload compares them with 1 and 2.
ParameterInfo ConvertParameterInfo::convert(const Options &options, const ParameterInfo &info)
{
    return convert(static_cast<int>(options.powerUnit), static_cast<int>(options.phaseUnit), info);
}

} // namespace signalAnalyzer
