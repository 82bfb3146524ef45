#pragma once

// Assembles the samples of consecutive acquired blocks into one aligned block
// of a target size (the FFT size). It appends; it does not average.

#include <string>
#include <type_traits>

#include "dataProcessor/processing/blocks/parameterAligned.h"
#include "exceptions.h"
#include "instruments/measResult.h"

namespace signalAnalyzer {

template <typename T> class Accumulator : public ParameterAligned<T>
{
public:
    using Block = ParameterAligned<T>;

    Accumulator() = default;

    // Drops what is held and its storage; the next full block has n samples.
    void setSize(unsigned n)
    {
        reset();
        _target = n;
    }
    void reset()
    {
        clear();
        Block::reset();
    }
    // Forgets the samples held; the storage stays.
    void clear() { _current = 0; }

    // Storage for the full block, allocated on first need.
    void setBuffer()
    {
        if (Block::empty())
            Block::alloc(_target);
    }
    T *buffer()
    {
        setBuffer();
        return Block::get();
    }

    // Appends n samples. Samples that overflow the room left fill it, then the
    // accumulator is emptied and InvParameterException reports the overflow.
    void addData(unsigned n, const T *source)
    {
        if (!source || n == 0)
            return;
        setBuffer();
        const unsigned k = Block::getBuffer().setValues(_current, n, source);
        _current += k;
        if (k < n) {
            clear();
            throw InvParameterException("result size (n=" + std::to_string(k) +
                                        ", blockSize=" + std::to_string(n));
        }
    }

    // Room for the next n samples, to be written in place and then counted by advance(n); null
    // when fewer than n samples are left to assemble.
    T *room(unsigned n)
    {
        if (n > _target - _current)
            return nullptr;
        return buffer() + _current;
    }
    // Counts n samples written in place at room(n).
    void advance(unsigned n)
    {
        if (n > _target - _current) {
            clear();
            throw InvParameterException("result size (n=" + std::to_string(n) + " beyond the block)");
        }
        _current += n;
    }

    // Takes the head of the block that starts an assembly.
    template <typename Source> void assign(const Source &block)
    {
        if (_current == 0)
            Block::assign(block);
    }

    // Appends an acquired real block; the first one of an assembly gives the head.
    template <typename U = T, std::enable_if_t<std::is_same<U, float>::value, int> = 0>
    void add(const MeasResult &block)
    {
        assign(block);
        addData(block.size(), block.buffer());
    }

    bool ready() const { return _current == _target; }
    bool empty() const { return _current == 0; }
    unsigned sizeCurrent() const { return _current; }
    unsigned size() const { return _target; }

    // The assembled block, moved out, when ready; the accumulator is then empty
    // and allocates fresh storage for the next block. Otherwise an empty block.
    Block get()
    {
        if (!ready())
            return Block();
        Block out(std::move(static_cast<Block &>(*this)));
        clear();
        return out;
    }

private:
    unsigned _current = 0;
    unsigned _target = 0;
};

} // namespace signalAnalyzer
