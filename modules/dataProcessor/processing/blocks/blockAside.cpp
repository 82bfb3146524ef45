#include "dataProcessor/processing/blocks/blockAside.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>

#include "engineNames.h"
#include "exceptions.h"
#include "measuringThreads.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// How often a thread waiting for the block looks whether its work has been called off.
constexpr std::chrono::milliseconds asideCallOffPolling{10};
// Bytes of the block made between two looks at whether it is still wanted.
constexpr std::size_t asideTouchStretch = std::size_t(2) << 20;

} // namespace

template <typename T> struct BlockAside<T>::State
{
    // The block's pages are made by this one thread, a stretch at a time: more threads making
    // pages at once slow the acquisition and the processing of the record's blocks beside them,
    // and the block is not needed before the record is read.
    void touch(void *block, std::size_t bytes) const
    {
        auto *const first = static_cast<char *>(block);
        for (std::size_t from = 0; from < bytes && !abandoned; from += asideTouchStretch)
            std::memset(first + from, 0, std::min(asideTouchStretch, bytes - from));
    }

    std::mutex mutex;
    std::condition_variable made;
    bool done = false;
    bool failed = false;
    FFTWbuffer<T> block;
    std::atomic<bool> abandoned{false};

    void make(unsigned n)
    {
        FFTWbuffer<T> fresh;
        bool ok = true;
        try {
            const UntouchedBlocks touchedHere;
            fresh.alloc(n);
            touch(fresh.get(), std::size_t(n) * sizeof(T));
        } catch (...) {
            ok = false;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            block = std::move(fresh);
            failed = !ok;
            done = true;
        }
        made.notify_all();
    }
};

template <typename T> BlockAside<T>::BlockAside(unsigned n) : _state(std::make_shared<State>())
{
    try {
        std::thread([state = _state, n] {
            // Counted with the transforms' helpers.
            pthread_setname_np(pthread_self(), names::threads::transformHelper);
            enrolMeasuringThread();
            setWorkPause(nullptr, [state] { return state->abandoned.load(); });
            state->make(n);
            setWorkPause(nullptr);
        }).detach();
    } catch (const std::system_error &) {
        _state->make(n);
    }
}

template <typename T> BlockAside<T>::~BlockAside()
{
    _state->abandoned = true;
}

template <typename T> FFTWbuffer<T> BlockAside<T>::take()
{
    std::unique_lock<std::mutex> lock(_state->mutex);
    while (!_state->done) {
        _state->made.wait_for(lock, asideCallOffPolling);
        if (_state->done)
            break;
        lock.unlock();
        leaveIfCalledOff();
        lock.lock();
    }
    if (_state->failed)
        throw AllocException();
    return std::move(_state->block);
}

template class BlockAside<std::complex<float>>;

} // namespace signalAnalyzer
