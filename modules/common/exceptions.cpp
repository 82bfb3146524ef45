/*
 * Composes the text of the engine's errors from the parts that each exception keeps, and lets an
 * error held by a base reference be copied or thrown again with its full type. The text runs from
 * message() to what(): a class either hands its finished text to Exception or defines a message()
 * that assembles it from its own fields on demand. clone() and raise() are repeated in each class
 * because both must name the concrete type. errorLocation() stands apart and shortens a source
 * position for error reports.
 */
#include "exceptions.h"

#include <utility>

namespace signalAnalyzer {

namespace {
const char *const defaultText = "exception in signal analyzer";
} // namespace

// ---- Exception ----

Exception::Exception() : m_text(defaultText), m_whatText(defaultText) {}

// Only m_text takes the argument; m_whatText holds the default until the first what() replaces it.
Exception::Exception(std::string text) : m_text(std::move(text)), m_whatText(defaultText) {}

Exception::~Exception() = default;

// The returned pointer refers to a string inside this object: it lasts until the next what() on
// the same object or until the object is destroyed, so a caller that needs the text longer must
// copy it.
const char *Exception::what() const noexcept
{
    // noexcept: a failure while composing the message terminates the program.
    m_whatText = message();
    return m_whatText.c_str();
}

Exception *Exception::clone() const
{
    // The caller owns the new object. A derived class without its own clone() would come out of
    // here as a plain Exception, with its extra fields cut off.
    return new Exception(*this);
}

void Exception::raise() const
{
    // A throw copies by the static type of its operand, so a derived class that relied on this
    // line would reach its handlers as a plain Exception and miss their more specific catch
    // clauses.
    throw Exception(*this);
}

// Serves the classes that pass their whole text to the constructor, such as BusyException and
// AllocException.
std::string Exception::message() const
{
    return m_text;
}

// ---- BusyException ----

BusyException::BusyException() : Exception("device is busy") {}
// The given text replaces "device is busy" entirely; nothing is put in front of it.
BusyException::BusyException(std::string text) : Exception(std::move(text)) {}
BusyException::~BusyException() = default;
BusyException *BusyException::clone() const
{
    return new BusyException(*this);
}
void BusyException::raise() const
{
    throw BusyException(*this);
}

// ---- AllocException ----

AllocException::AllocException() : Exception("memory allocation error") {}
AllocException::~AllocException() = default;
AllocException *AllocException::clone() const
{
    return new AllocException(*this);
}
void AllocException::raise() const
{
    throw AllocException(*this);
}

// ---- GeneralException ----

GeneralException::GeneralException() : Exception("exception in library") {}
GeneralException::~GeneralException() = default;
GeneralException *GeneralException::clone() const
{
    return new GeneralException(*this);
}
void GeneralException::raise() const
{
    throw GeneralException(*this);
}

// ---- TimeoutException ----

TimeoutException::TimeoutException(std::string text) : Exception(std::move(text)) {}
TimeoutException::~TimeoutException() = default;
TimeoutException *TimeoutException::clone() const
{
    return new TimeoutException(*this);
}
void TimeoutException::raise() const
{
    throw TimeoutException(*this);
}
std::string TimeoutException::message() const
{
    return "timeout expired. " + text();
}

// ---- InvParameterException ----

InvParameterException::InvParameterException(std::string parameter) : m_parameter(std::move(parameter)) {}
InvParameterException::~InvParameterException() = default;
InvParameterException *InvParameterException::clone() const
{
    return new InvParameterException(*this);
}
void InvParameterException::raise() const
{
    throw InvParameterException(*this);
}
// The constructor leaves the base text at its default, so the message comes from m_parameter
// alone: DconvData's refusal of a bandwidth reads "invalid parameter : setEffectiveBandwidth".
std::string InvParameterException::message() const
{
    return "invalid parameter : " + m_parameter;
}

// ---- InvObjectException ----

InvObjectException::InvObjectException(std::string object) : m_object(std::move(object)) {}
InvObjectException::InvObjectException(std::string object, std::string detail)
    : m_object(std::move(object)), m_detail(std::move(detail))
{
}
InvObjectException::~InvObjectException() = default;
InvObjectException *InvObjectException::clone() const
{
    return new InvObjectException(*this);
}
void InvObjectException::raise() const
{
    throw InvObjectException(*this);
}
std::string InvObjectException::message() const
{
    std::string result = "invalid object of " + m_object;
    // Without a detail the separator is left out too: checkSession() in DconvData yields just
    // "invalid object of DownConverter".
    if (!m_detail.empty())
        result += ", " + m_detail;
    return result;
}

// ---- InitializeException ----

InitializeException::InitializeException(std::string object, std::string detail)
    : m_object(std::move(object)), m_detail(std::move(detail))
{
}
InitializeException::~InitializeException() = default;
InitializeException *InitializeException::clone() const
{
    return new InitializeException(*this);
}
void InitializeException::raise() const
{
    throw InitializeException(*this);
}
std::string InitializeException::message() const
{
    std::string result = "can't initialize " + m_object;
    if (!m_detail.empty())
        result += " : " + m_detail;
    return result;
}

// ---- InstrumentException ----

InstrumentException::InstrumentException(std::string source, std::string text)
    : m_description(std::move(text)), m_source(std::move(source))
{
}
InstrumentException::~InstrumentException() = default;
InstrumentException *InstrumentException::clone() const
{
    return new InstrumentException(*this);
}
void InstrumentException::raise() const
{
    throw InstrumentException(*this);
}
std::string InstrumentException::message() const
{
    return m_description + " (" + m_source + ")";
}

// ---- HardwareException ----

HardwareException::HardwareException(std::string origin, std::string subject)
    : m_origin(std::move(origin)), m_subject(std::move(subject))
{
}
HardwareException::~HardwareException() = default;
HardwareException *HardwareException::clone() const
{
    return new HardwareException(*this);
}
void HardwareException::raise() const
{
    throw HardwareException(*this);
}
std::string HardwareException::message() const
{
    return m_origin + ", hardware error in " + m_subject;
}

// ---- ChannelException ----

ChannelException::ChannelException(int channel, std::string object, std::string description)
    : m_description(std::move(description)), m_channel(channel), m_object(std::move(object))
{
}
ChannelException::~ChannelException() = default;
ChannelException *ChannelException::clone() const
{
    return new ChannelException(*this);
}
void ChannelException::raise() const
{
    throw ChannelException(*this);
}
std::string ChannelException::message() const
{
    std::string tail = m_description + " (" + m_object + ")";
    // Channel 0 stands for no particular channel and drops the prefix. Channel 3 with description
    // "overload" and object "input" gives "channel 3 : overload (input)".
    if (m_channel == 0)
        return tail;
    return "channel " + std::to_string(m_channel) + " : " + tail;
}

// ---- DriverException ----

DriverException::DriverException(const char *function, std::string detail, int code)
    : m_detail(std::move(detail)), m_function(function ? function : ""), m_code(code)
{
}
DriverException::~DriverException() = default;
DriverException *DriverException::clone() const
{
    return new DriverException(*this);
}
void DriverException::raise() const
{
    throw DriverException(*this);
}
// m_code does not appear in the text. A null function name was stored as an empty string by the
// constructor, so composing the message is still valid.
std::string DriverException::message() const
{
    return "Error in " + m_function + " function : " + m_detail;
}

// ---- OutOfRangeException ----

OutOfRangeException::OutOfRangeException(std::string name, double value)
    : m_name(std::move(name)), m_value(value)
{
}
OutOfRangeException::~OutOfRangeException() = default;
OutOfRangeException *OutOfRangeException::clone() const
{
    return new OutOfRangeException(*this);
}
void OutOfRangeException::raise() const
{
    throw OutOfRangeException(*this);
}
// Whole numbers gain decimals as well: channel 13 refused by an Instrument<12> reads "out of range
// value 13.000000 of channel".
std::string OutOfRangeException::message() const
{
    // std::to_string writes a double in fixed notation with six decimals.
    return "out of range value " + std::to_string(m_value) + " of " + m_name;
}

// ---- errorLocation ----

std::string errorLocation(const char *file, int line) noexcept
{
    // Callers use this inside catch blocks while reporting another error, so a failed allocation
    // must not escape: leaving a noexcept function by exception would end the program.
    try {
        std::string path = file ? file : "";
        const auto cut = path.find_last_of("/\\");
        std::string result = cut == std::string::npos ? path : path.substr(cut + 1);
        result += '-';
        result += std::to_string(line);
        return result;
    } catch (...) {
        // An empty result means the location could not be built; the error itself can still be
        // reported.
        return std::string();
    }
}

} // namespace signalAnalyzer
