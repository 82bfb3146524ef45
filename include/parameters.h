#pragma once

// Result types of the engine: every measured value that leaves the engine is a
// ParameterY (float samples on an even grid), a ParameterXY (a list of points)
// or a ParameterValFloat (one value). They are plain values without virtual
// operations, copied or moved into and out of messages and queues.

#include <cstddef>
#include <utility>
#include <vector>

#include "measurecore_export.h"

namespace signalAnalyzer {

// Header of every result.
class MEASURECORE_EXPORT ParameterBase
{
public:
    ParameterBase() = default;
    ParameterBase(const ParameterBase &) = default;
    ParameterBase &operator=(const ParameterBase &) = default;
    // A move leaves the source's channel list empty.
    ParameterBase(ParameterBase &&other) noexcept;
    ParameterBase &operator=(ParameterBase &&other) noexcept;
    ~ParameterBase() = default;

    double x0() const { return m_x0; }
    void setX0(double x0) { m_x0 = x0; }
    int sample() const { return m_sample; }
    void setSample(int sample) { m_sample = sample; }
    // The instrument's measurement run the result was measured in (see
    // SubscriptionOrder::generation()): a result of a smaller generation was measured
    // before a start or a restart, with settings no longer in force.
    unsigned generation() const { return m_generation; }
    void setGeneration(unsigned generation) { m_generation = generation; }
    // The first channel of the list; 0 (no channel) when the list is empty.
    int channel() const { return m_channels.empty() ? 0 : m_channels.front(); }
    std::vector<int> channelVector() const { return m_channels; }
    void setChannel(std::vector<int> channels) { m_channels = std::move(channels); }
    // Copies x0, sample, generation and channels.
    void assign(const ParameterBase &other);

protected:
    double m_x0 = 0.0;           // abscissa of the first sample or point (s or Hz)
    int m_sample = -1;           // sequence number; -1 until a subscription stamps it
    unsigned m_generation = 0;   // measurement run; 0 until a data processor stamps it
    std::vector<int> m_channels; // 1-based channels; the first is "the" channel
};

// Adds the even grid: step and number of samples.
class MEASURECORE_EXPORT ParameterBasePeriodic : public ParameterBase
{
public:
    ParameterBasePeriodic() = default;

    double dx() const { return m_dx; }
    void setDx(double dx) { m_dx = dx; }
    unsigned size() const { return m_size; }
    // The abscissa one step beyond the last sample: the right edge of the block.
    double x1() const { return m_x0 + m_dx * static_cast<double>(m_size); }
    using ParameterBase::assign;
    // Copies x0, sample, generation, channels, dx and size.
    void assign(const ParameterBasePeriodic &other);

protected:
    double m_dx = 0.0;
    unsigned m_size = 0; // set by the derived classes that own samples
};

// Float samples on an even grid, in an owned buffer of exactly `capacity`
// floats. Filling it again with the same count keeps the buffer (alloc(n) with
// n equal to the capacity); any other count allocates exactly n floats.
class MEASURECORE_EXPORT ParameterY : public ParameterBasePeriodic
{
public:
    // Largest number of floats one result may hold (the byte count must fit
    // 31 bits); more fails with std::bad_array_new_length.
    static constexpr unsigned maxCapacity = 536870911u; // 2^29 - 1

    ParameterY() = default;
    // Copies the whole header, size included, without samples: alloc() next.
    explicit ParameterY(const ParameterBasePeriodic &head);
    // Deep copy of `size` samples; the source's spare capacity is not copied.
    ParameterY(const ParameterY &other);
    ParameterY &operator=(const ParameterY &other);
    // The source keeps its header but loses buffer, capacity and size.
    ParameterY(ParameterY &&other) noexcept;
    ParameterY &operator=(ParameterY &&other) noexcept;
    ~ParameterY();

    float *buffer() { return m_buffer; }
    const float *buffer() const { return m_buffer; }
    unsigned bufferCapacity() const { return m_capacity; }

    // Frees the buffer; capacity and size 0, the rest of the header stays.
    void reset();
    // Allocates exactly `size` floats (contents undefined) in place of any buffer.
    void alloc();
    // Keeps buffer and contents when n equals the capacity, else a fresh buffer.
    void alloc(unsigned n);
    // Shortens the visible block; n beyond the capacity is ignored.
    void setSize(unsigned n);
    bool empty() const { return m_size == 0; }

    bool isLastScanBlock() const { return m_lastScanBlock; }
    void setLastScanBlock() { m_lastScanBlock = true; }

private:
    void freeBuffer() noexcept;
    void copySamplesFrom(const ParameterY &other);

    float *m_buffer = nullptr;
    unsigned m_capacity = 0;
    bool m_lastScanBlock = false;
};

struct MEASURECORE_EXPORT Point
{
    Point() = default; // leaves x and y unset
    Point(double x_, double y_) : x(x_), y(y_) {}

    double x;
    double y;
};

// A list of points in the order the producer added them.
class MEASURECORE_EXPORT ParameterXY : public ParameterBase
{
public:
    ParameterXY() = default;
    explicit ParameterXY(const ParameterBase &head) : ParameterBase(head) {}
    ParameterXY(const ParameterXY &) = default;
    ParameterXY &operator=(const ParameterXY &) = default;
    ParameterXY(ParameterXY &&) noexcept = default;
    ParameterXY &operator=(ParameterXY &&) noexcept = default;
    ~ParameterXY() = default;

    // Storage of the points: producers alloc(n) and then write in place.
    Point *buffer() { return m_points.data(); }
    const Point *buffer() const { return m_points.data(); }
    unsigned size() const { return static_cast<unsigned>(m_points.size()); }
    bool empty() const { return m_points.empty(); }

    // Removes all points; header and flag stay.
    void reset() { m_points.clear(); }
    // Resizes to n points when the size differs (new points unset).
    void alloc(unsigned n)
    {
        if (m_points.size() != n)
            m_points.resize(n);
    }
    // Storage for n points, none added: a list grown by alloc() up to n is not moved, and its
    // pages are first touched as it grows.
    void reserve(unsigned n) { m_points.reserve(n); }
    void addPoint(double x, double y) { m_points.emplace_back(x, y); }

    bool isLastScanBlock() const { return m_lastScanBlock; }
    void setLastScanBlock() { m_lastScanBlock = true; }

private:
    std::vector<Point> m_points;
    bool m_lastScanBlock = false;
};

// One scalar value.
class MEASURECORE_EXPORT ParameterValFloat : public ParameterBase
{
public:
    ParameterValFloat() = default;
    explicit ParameterValFloat(float value) : m_value(value) {}

    float value() const { return m_value; }
    void setValue(float value) { m_value = value; }

private:
    float m_value = 0.0f;
};

} // namespace signalAnalyzer

// Rows of elements with one active row that receives appended elements; used
// for the peaks of a scan, one row per scan step.
template <typename T> class VectorTable
{
public:
    VectorTable() = default;

    // n rows (new rows empty, rows beyond n dropped); row 0 becomes active.
    void resize(unsigned n)
    {
        m_rows.resize(n);
        m_activeRow = 0;
    }
    unsigned rowCount() const { return static_cast<unsigned>(m_rows.size()); }
    unsigned activeRow() const { return m_activeRow; }
    void setActiveRow(unsigned i)
    {
        if (i < m_rows.size())
            m_activeRow = i;
    }
    void resetRow(unsigned i)
    {
        if (i < m_rows.size())
            m_rows[i].clear();
    }
    void resetActiveRow() { resetRow(m_activeRow); }
    void resetAll()
    {
        for (auto &row : m_rows)
            row.clear();
    }
    // Appends to the active row; the table must have at least one row.
    template <typename... Args> void emplace_back(Args &&...args)
    {
        m_rows.at(m_activeRow).emplace_back(std::forward<Args>(args)...);
    }
    // All rows joined in row order.
    std::vector<T> getAll() const
    {
        std::size_t total = 0;
        for (const auto &row : m_rows)
            total += row.size();
        std::vector<T> all;
        all.reserve(total);
        for (const auto &row : m_rows)
            all.insert(all.end(), row.begin(), row.end());
        return all;
    }

private:
    std::vector<std::vector<T>> m_rows;
    unsigned m_activeRow = 0;
};
