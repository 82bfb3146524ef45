#pragma once

// The engine's exception family. Every failure inside the engine is reported by
// one of these classes. Errors cross threads as heap copies made by clone();
// raise() rethrows such a copy with its dynamic class, so that the API caller
// catches the same class that was thrown inside an agent.

#include <exception>
#include <string>

#include "measurecore_export.h"

namespace signalAnalyzer {

class MEASURECORE_EXPORT Exception : public std::exception
{
public:
    Exception();
    explicit Exception(std::string text);
    Exception(const Exception &) = default;
    Exception(Exception &&) = default;
    Exception &operator=(const Exception &) = default;
    Exception &operator=(Exception &&) = default;
    ~Exception() override;

    // Recomposes message() at every call; the pointer stays valid until the
    // next what() on this object or its destruction.
    const char *what() const noexcept override;
    // A heap copy with the dynamic class of this object; the caller owns it.
    virtual Exception *clone() const;
    // Throws a copy of this object with its dynamic class.
    [[noreturn]] virtual void raise() const;
    virtual std::string message() const;

    std::string text() const { return m_text; }

private:
    std::string m_text;
    mutable std::string m_whatText;
};

class MEASURECORE_EXPORT BusyException : public Exception
{
public:
    BusyException();
    explicit BusyException(std::string text);
    ~BusyException() override;
    BusyException *clone() const override;
    [[noreturn]] void raise() const override;
};

class MEASURECORE_EXPORT AllocException : public Exception
{
public:
    AllocException();
    ~AllocException() override;
    AllocException *clone() const override;
    [[noreturn]] void raise() const override;
};

class MEASURECORE_EXPORT GeneralException : public Exception
{
public:
    GeneralException();
    ~GeneralException() override;
    GeneralException *clone() const override;
    [[noreturn]] void raise() const override;
};

class MEASURECORE_EXPORT TimeoutException : public Exception
{
public:
    explicit TimeoutException(std::string text);
    ~TimeoutException() override;
    TimeoutException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;
};

class MEASURECORE_EXPORT InvParameterException : public Exception
{
public:
    explicit InvParameterException(std::string parameter);
    ~InvParameterException() override;
    InvParameterException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &parameter() const { return m_parameter; }

private:
    std::string m_parameter;
};

class MEASURECORE_EXPORT InvObjectException : public Exception
{
public:
    explicit InvObjectException(std::string object);
    InvObjectException(std::string object, std::string detail);
    ~InvObjectException() override;
    InvObjectException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &object() const { return m_object; }
    const std::string &detail() const { return m_detail; }

private:
    std::string m_object;
    std::string m_detail;
};

class MEASURECORE_EXPORT InitializeException : public Exception
{
public:
    InitializeException(std::string object, std::string detail);
    ~InitializeException() override;
    InitializeException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &object() const { return m_object; }
    const std::string &detail() const { return m_detail; }

private:
    std::string m_object;
    std::string m_detail;
};

class MEASURECORE_EXPORT InstrumentException : public Exception
{
public:
    // Note the order: the source comes first, the description second.
    InstrumentException(std::string source, std::string text);
    ~InstrumentException() override;
    InstrumentException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &description() const { return m_description; }
    const std::string &source() const { return m_source; }

private:
    std::string m_description;
    std::string m_source;
};

// Thrown by driver plug-ins only; the engine itself never builds one.
class MEASURECORE_EXPORT HardwareException : public Exception
{
public:
    HardwareException(std::string origin, std::string subject);
    ~HardwareException() override;
    HardwareException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &origin() const { return m_origin; }
    const std::string &subject() const { return m_subject; }

private:
    std::string m_origin;
    std::string m_subject;
};

class MEASURECORE_EXPORT ChannelException : public Exception
{
public:
    // channel 0 means "no particular channel" and is left out of the text.
    ChannelException(int channel, std::string object, std::string description);
    ~ChannelException() override;
    ChannelException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &description() const { return m_description; }
    int channel() const { return m_channel; }
    const std::string &object() const { return m_object; }

private:
    std::string m_description;
    int m_channel;
    std::string m_object;
};

class MEASURECORE_EXPORT DriverException : public Exception
{
public:
    DriverException(const char *function, std::string detail, int code);
    ~DriverException() override;
    DriverException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &detail() const { return m_detail; }
    const std::string &function() const { return m_function; }
    // The driver's return code; it is not part of the message text.
    int code() const { return m_code; }

private:
    std::string m_detail;
    std::string m_function;
    int m_code;
};

class MEASURECORE_EXPORT OutOfRangeException : public Exception
{
public:
    OutOfRangeException(std::string name, double value);
    ~OutOfRangeException() override;
    OutOfRangeException *clone() const override;
    [[noreturn]] void raise() const override;
    std::string message() const override;

    const std::string &name() const { return m_name; }
    double value() const { return m_value; }

private:
    std::string m_name;
    double m_value;
};

// "<file base name>-<line>": names the place of a failure in error reports.
// Never throws; gives an empty string when the text cannot be built.
MEASURECORE_EXPORT std::string errorLocation(const char *file, int line) noexcept;

} // namespace signalAnalyzer
