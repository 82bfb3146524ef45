#pragma once

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

// Conversions of instrument property values to QVariant and back. They decide the types
// in which the properties are stored in a collection.
namespace InstrumentUtils {

template <typename T>
class ToVariant;

// Each conversion stores the value into the variant and gives it back.
template <>
class ToVariant<QString>
{
public:
    explicit ToVariant(const QString &value) : m_value(value) {}
    operator QString() { m_variant = m_value; return m_value; }
    QVariant GetVariant() const { return m_variant; }

private:
    QVariant m_variant;
    QString m_value;
};

template <>
class ToVariant<bool>
{
public:
    explicit ToVariant(bool value) : m_value(value) {}
    operator bool() { m_variant = m_value; return m_value; }
    QVariant GetVariant() const { return m_variant; }

private:
    QVariant m_variant;
    bool m_value;
};

template <>
class ToVariant<int>
{
public:
    explicit ToVariant(int value) : m_value(value) {}
    operator int() { m_variant = m_value; return m_value; }
    QVariant GetVariant() const { return m_variant; }

private:
    QVariant m_variant;
    int m_value;
};

template <>
class ToVariant<long>
{
public:
    explicit ToVariant(long value) : m_value(value) {}
    operator long() { m_variant = static_cast<qlonglong>(m_value); return m_value; }
    QVariant GetVariant() const { return m_variant; }

private:
    QVariant m_variant;
    long m_value;
};

template <>
class ToVariant<unsigned long>
{
public:
    explicit ToVariant(unsigned long value) : m_value(value) {}
    operator unsigned long() { m_variant = static_cast<qulonglong>(m_value); return m_value; }
    QVariant GetVariant() const { return m_variant; }

private:
    QVariant m_variant;
    unsigned long m_value;
};

template <>
class ToVariant<unsigned short>
{
public:
    explicit ToVariant(unsigned short value) : m_value(value) {}
    operator unsigned short() { m_variant = static_cast<int>(m_value); return m_value; }
    QVariant GetVariant() const { return m_variant; }

private:
    QVariant m_variant;
    unsigned short m_value;
};

template <typename T>
QVariant CastToVariant(const T &value)
{
    ToVariant<T> converter(value);
    static_cast<void>(static_cast<T>(converter));
    return converter.GetVariant();
}

// Reads a stored property back; long and unsigned long carry 32-bit VISA values.
class FromVariant
{
public:
    explicit FromVariant(const QVariant &variant) : m_variant(variant) {}

    operator QString() const { return m_variant.toString(); }
    operator bool() const { return m_variant.toBool(); }
    operator int() const { return m_variant.toInt(); }
    operator long() const { return static_cast<std::int32_t>(m_variant.toLongLong()); }
    operator unsigned long() const { return static_cast<std::uint32_t>(m_variant.toULongLong()); }
    operator unsigned short() const { return static_cast<std::uint16_t>(m_variant.toUInt()); }

private:
    QVariant m_variant;
};

template <typename T, std::size_t N>
constexpr std::size_t array_size(T (&)[N])
{
    return N;
}

} // namespace InstrumentUtils
