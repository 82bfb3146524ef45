#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace actor::detail {

// FIFO on a circular buffer that grows by doubling and never gives memory
// back: steady traffic through an agent's queue allocates nothing.
template <class T> class RingQueue
{
public:
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }

    void push_back(T &&v)
    {
        if (m_size == m_slots.size())
            grow();
        m_slots[(m_head + m_size) & (m_slots.size() - 1)] = std::move(v);
        ++m_size;
    }

    // Moves the oldest element out; the queue must not be empty.
    T pop_front()
    {
        T v = std::move(m_slots[m_head]);
        m_slots[m_head] = T();
        m_head = (m_head + 1) & (m_slots.size() - 1);
        --m_size;
        return v;
    }

    void swap(RingQueue &o) noexcept
    {
        m_slots.swap(o.m_slots);
        std::swap(m_head, o.m_head);
        std::swap(m_size, o.m_size);
    }

private:
    void grow()
    {
        std::vector<T> bigger(m_slots.empty() ? 16 : m_slots.size() * 2);
        for (std::size_t i = 0; i < m_size; ++i)
            bigger[i] = std::move(m_slots[(m_head + i) & (m_slots.size() - 1)]);
        m_slots.swap(bigger);
        m_head = 0;
    }

    std::vector<T> m_slots; // size is a power of two
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

} // namespace actor::detail
