#pragma once

// The parameter catalogue: one fixed row per quantity a client can subscribe to
// (its name, units, default y bounds, result queue capacity and result type),
// the names of the trace holds, and the conversion of a row into the
// operator's display units.

#include <set>
#include <string>
#include <vector>

#include "measurecore_export.h"

namespace signalAnalyzer {

struct Options;

// Kind of a configured instrument as its digitizer reports it; kinds 2 and 3
// offer the network-analyser parameters as well.
using InstrumentType = int;

// Trace hold of a subscription.
enum class HoldType : int {
    Sample = 0,
    MinHold = 1,
    MaxHold = 2,
    AvgHold = 3,
};

class MEASURECORE_EXPORT ParameterInfoBase
{
public:
    ParameterInfoBase() = default;
    ParameterInfoBase(std::string uniqueId, std::string name, std::string description, std::string scale);

    std::string uniqueId() const { return m_uniqueId; }
    std::string name() const { return m_name; }
    std::string description() const { return m_description; }
    std::string scale() const { return m_scale; }
    const std::vector<std::string> &units() const { return m_units; }

    // The first unit; throws std::out_of_range for a row without units.
    std::string unit() const { return m_units.at(0); }
    // The abscissa unit: the first of two or more units, else empty.
    std::string unitX() const { return m_units.size() >= 2 ? m_units.front() : std::string(); }
    // The value unit: the last unit (empty for a lookup key without units).
    std::string unitY() const { return m_units.empty() ? std::string() : m_units.back(); }

    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }
    unsigned maxQueueSize() const { return m_maxQueueSize; }
    // 0 is ignored: a queue holds at least one result.
    void setMaxQueueSize(unsigned n)
    {
        if (n > 0)
            m_maxQueueSize = n;
    }

protected:
    std::string m_uniqueId;
    std::string m_name;
    std::string m_description;
    std::string m_scale;
    std::vector<std::string> m_units;
    unsigned m_maxQueueSize = 1;
    double m_yMin = -100.0;
    double m_yMax = 0.0;

    friend class ConvertParameterInfo;
};

class MEASURECORE_EXPORT ParameterInfo : public ParameterInfoBase
{
public:
    // Which result type carries the parameter's values.
    enum ParamType : int {
        Scalar = 0,    // ParameterValFloat
        Array = 1,     // ParameterY
        PointList = 2, // ParameterXY
    };

    ParameterInfo() = default;
    // Lookup key: only the id is set.
    explicit ParameterInfo(std::string uniqueId);
    // Signal-analyser form: no scale, the name is the id.
    ParameterInfo(ParamType type, std::string uniqueId, std::string description, std::string unitX,
                  std::string unitY, double yMin, double yMax, unsigned maxQueueSize);
    // Network-analyser form; note the argument order differs from the fields.
    ParameterInfo(ParamType type, std::string uniqueId, std::string description, std::string unitX,
                  std::string unitY, std::string scale, std::string name, double yMin, double yMax,
                  unsigned maxQueueSize);

    // Completes a row: derives an empty name from id and scale, sets the units
    // (unitX first; unitY only after a non-empty unitX), bounds and queue size.
    // Throws InvParameterException when the name must be derived and the id
    // does not end with the scale.
    void init(std::string unitX, std::string unitY, double yMin, double yMax, unsigned maxQueueSize);

    ParamType type() const { return m_type; }
    bool isParameterValFloat() const { return m_type == Scalar; }
    bool isParameterY() const { return m_type == Array; }
    bool isParameterXY() const { return m_type == PointList; }
    // A default row: stands for "not found".
    bool isEmpty() const { return m_uniqueId.empty(); }

    // Names of the trace holds a subscription of this parameter may use.
    std::vector<std::string> availableHolds() const;

private:
    ParamType m_type = Scalar;
};

// Byte-wise order of the unique ids.
MEASURECORE_EXPORT bool operator<(const ParameterInfo &a, const ParameterInfo &b);

// The catalogue object; exactly one exists, inside ParameterConstants::constants().
class _ParameterInfoCollection
{
public:
    _ParameterInfoCollection();

    const unsigned typeY = ParameterInfo::Array;
    const unsigned typeXY = ParameterInfo::PointList;
    const unsigned typeValFloat = ParameterInfo::Scalar;
    const unsigned liveQueueSize = 200;      // live waveforms and spectra
    const unsigned analyzerQueueSize = 1000; // network-analyser traces

    std::set<ParameterInfo> saParameters; // signal analyser: always available
    std::set<ParameterInfo> naParameters; // network analyser: kinds 2 and 3 only
};

class MEASURECORE_EXPORT ParameterConstants
{
public:
    // Built on the first call, thread-safely; read-only afterwards.
    static const _ParameterInfoCollection &constants();
    // The signal-analyser ids in id order, then the network-analyser ids when
    // any kind is 2 or 3.
    static std::vector<std::string> availableIds(std::vector<InstrumentType> types);
    // The row with that exact id (signal-analyser set first), or null. The
    // pointer stays valid for the life of the library.
    static const ParameterInfo *find(const std::string &uniqueId);
    // The row's scale; throws InvParameterException for an unknown id.
    static std::string findScale(const std::string &uniqueId);
    static bool is(std::string a, std::string b) { return a == b; }
};

template <typename T> class StringConverter;

// Names of the trace holds, index = enumeration value.
template <> class MEASURECORE_EXPORT StringConverter<HoldType>
{
public:
    // Throws std::out_of_range outside 0..3.
    static std::string toString(HoldType value);
    // Exact, case-sensitive match; throws OutOfRangeException(name, 0.0) otherwise.
    static HoldType fromString(const std::string &name);
    static const std::vector<std::string> &names() { return _names; }

private:
    static std::vector<std::string> _names;
};

// Conversion of catalogue rows into the operator's display units.
class ConvertParameterInfo
{
public:
    // Power unit 0 dBm, 1 volt, 2 watt; phase unit 0 radian, 1 degree,
    // 2 degree folded into 0..180.
    static ParameterInfo convert(const Options &options, const ParameterInfo &info);
    static ParameterInfo convert(int powerUnit, int phaseUnit, const ParameterInfo &info);

    static ParameterInfo convertDBm2V(const ParameterInfo &info);
    static ParameterInfo convertDBm2W(const ParameterInfo &info);
    static ParameterInfo convertRad360(const ParameterInfo &info);
    static ParameterInfo convertRad180(const ParameterInfo &info);
};

} // namespace signalAnalyzer
