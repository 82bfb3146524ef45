#pragma once

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

// Conversions of instrument property values to QVariant and back. They decide the types
// in which the properties are stored in a collection.
namespace InstrumentUtils {

// The type in which a value of each property type is stored into its variant.
template <typename T> struct StoredAs;
template <> struct StoredAs<QString>
{
    using type = QString;
};
template <> struct StoredAs<bool>
{
    using type = bool;
};
template <> struct StoredAs<int>
{
    using type = int;
};
template <> struct StoredAs<long>
{
    using type = qlonglong;
};
template <> struct StoredAs<unsigned long>
{
    using type = qulonglong;
};
template <> struct StoredAs<unsigned short>
{
    using type = int;
};

// Each conversion stores the value into the variant and gives it back.
template <typename T> class ToVariant
{
public:
    explicit ToVariant(const T &value) : m_value(value) {}
    operator T()
    {
        m_variant = QVariant(static_cast<typename StoredAs<T>::type>(m_value));
        return m_value;
    }
    QVariant GetVariant() const { return m_variant; }

private:
    QVariant m_variant;
    T m_value;
};

template <typename T> QVariant CastToVariant(const T &value)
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

template <typename T, std::size_t N> constexpr std::size_t array_size(T (&)[N])
{
    return N;
}

} // namespace InstrumentUtils
