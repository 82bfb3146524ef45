#pragma once

// Something a long record needs only once its blocks are read (its storage, its window's
// weights), made on a thread of its own while its owner goes on. Made at once on the processing
// thread, the first touch of its pages (hundreds of megabytes, seconds of CPU time) would hold up
// the processing of the record's first blocks and the acquisition behind them; made aside, it is
// done while the blocks come. The owner takes it where it first needs it and waits there for it
// if need be.
//
// The making thread counts as measuring work and bears the name of the transforms' helpers; the
// fresh large blocks it takes are left to its own making to touch (UntouchedBlocks), one thread
// at a time: more threads making pages at once slow the acquisition and the processing beside
// them. An owner that gives the making up (its destruction) calls its work off (workPause.h): the
// making ends at its next look. Without a thread to be had, it is made at once on the owner's.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace signalAnalyzer {

// The making itself, apart from what it makes.
class AsideMaking
{
public:
    // Starts make, which returns whether it made what it was for; an exception counts as a
    // failure.
    explicit AsideMaking(std::function<bool()> make);
    // Gives the making up.
    ~AsideMaking();
    AsideMaking(const AsideMaking &) = delete;
    AsideMaking &operator=(const AsideMaking &) = delete;

    // Waits for the making to end; true when it made what it was for. A thread whose work is
    // called off leaves the wait with WorkCalledOff.
    bool wait();
    // Ended without making what it was for; does not wait.
    bool failed() const;
    // Made on a thread of its own (not at once for want of one).
    bool aside() const { return _aside; }
    // CPU seconds the making spent on its own thread, known once it ended.
    double seconds() const;

    // Makings started on threads of their own by this process so far.
    static unsigned long threadsStarted();

private:
    struct State;
    std::shared_ptr<State> _state;
    bool _aside = false;
};

template <typename T> class MadeAside
{
public:
    explicit MadeAside(std::function<T()> make)
        : _slot(std::make_shared<Slot>()), _making([slot = _slot, make = std::move(make)] {
              slot->value = make();
              return true;
          })
    {
    }

    // What was made, once made; nothing when its making failed or was given up. A thread whose
    // work is called off leaves the wait with WorkCalledOff. Once only.
    std::optional<T> take()
    {
        if (!_making.wait())
            return {};
        return std::optional<T>(std::move(_slot->value));
    }
    // What was made, once made, left in place for other takers (any thread); null when its making
    // failed or was given up. Leaves the wait as take() does.
    const T *get() { return _making.wait() ? &_slot->value : nullptr; }
    bool failed() const { return _making.failed(); }
    bool aside() const { return _making.aside(); }
    double seconds() const { return _making.seconds(); }

private:
    struct Slot
    {
        T value{};
    };
    std::shared_ptr<Slot> _slot;
    AsideMaking _making;
};

} // namespace signalAnalyzer
