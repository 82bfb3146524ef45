#include "storedroad.h"

#include "digest.h"
#include "storedsteps.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace storedRoad {

namespace {

// ---- what the road remembers of each file -----------------------------------------------------

// The bytes this program last read or wrote at a path (their digest and size), or that nothing
// was there. A save compares the file on disk with it, so that one written meanwhile by another
// program (a second window on the same data folder that closed first) is told apart by its
// content, whatever its size, time stamps or inode say.
struct Seen
{
    bool present = false;
    std::uint64_t size = 0;
    std::string digest;
};

struct Remembered
{
    Seen seen;
    bool leftAlone = false;
};

// Files are read on one thread and saved on another.
std::mutex &memoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::string, Remembered> &memory()
{
    static std::unordered_map<std::string, Remembered> files;
    return files;
}

std::string keyOf(const std::string &path)
{
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return (absolute.empty() ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

template <typename Change> void remember(const std::string &path, Change change)
{
    std::lock_guard<std::mutex> lock(memoryMutex());
    change(memory()[keyOf(path)]);
}

Remembered recalled(const std::string &path)
{
    std::lock_guard<std::mutex> lock(memoryMutex());
    const auto it = memory().find(keyOf(path));
    return it == memory().end() ? Remembered() : it->second;
}

Seen seenAs(const std::string &content)
{
    return Seen{true, content.size(), digestOf(content)};
}

void rememberSeen(const std::string &path, const Seen &seen)
{
    remember(path, [&](Remembered &file) { file.seen = seen; });
}

// ---- what is on disk against what was seen ---------------------------------------------------

enum class Disk {
    AsSeen,    // what was seen is there
    Changed,   // something else is there, or it cannot be read to tell
    NotRegular // a FIFO, a device or a folder: no save replaces it anyway
};

// A path never read held nothing.
Disk compareWithSeen(const std::string &path, const Seen &seen)
{
    std::string now;
    // Read no further than the size seen: a longer file differs already.
    switch (storedRoad::read(path, seen.size, now)) {
    case ReadStatus::Missing:
        return seen.present ? Disk::Changed : Disk::AsSeen;
    case ReadStatus::NotRegular:
        return Disk::NotRegular;
    case ReadStatus::TooLarge:
    case ReadStatus::ReadError:
        return Disk::Changed;
    case ReadStatus::Ok:
        break;
    }
    return seen.present && now.size() == seen.size && digestOf(now) == seen.digest ? Disk::AsSeen
                                                                                   : Disk::Changed;
}

// True when a regular file at path holds exactly content.
bool holds(const std::string &path, const std::string &content)
{
    std::string now;
    return storedRoad::read(path, content.size(), now) == ReadStatus::Ok && now == content;
}

// The same for the name itself: a link that leads to such a file does not count.
bool holdsItself(const std::string &path, const std::string &content)
{
    Identity named;
    Identity opened;
    std::string now;
    return identityOf(path, named) &&
           storedRoad::read(path, content.size(), now, &opened) == ReadStatus::Ok && named == opened &&
           now == content;
}

std::mutex &warningMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string &)> &warningSink()
{
    static std::function<void(const std::string &)> sink;
    return sink;
}

void warn(const std::string &text)
{
    std::function<void(const std::string &)> sink;
    {
        std::lock_guard<std::mutex> lock(warningMutex());
        sink = warningSink();
    }
    if (sink)
        sink(text);
}

// Moves from to the first free name beside path with suffix; never over anything that stands
// there. The new name; empty when it could not be moved.
std::string moveToFreeName(const std::string &from, const std::string &path, const std::string &suffix)
{
    return makeAtFreeName(path, suffix, [&](const std::string &candidate) {
        switch (moveNoReplace(from, candidate)) {
        case Move::Moved:
            return NameTry::Made;
        case Move::Taken:
            return NameTry::Taken;
        case Move::Failed:
            break;
        }
        return NameTry::Failed;
    });
}

// What another program saved is never lost to a move of this one: put back under its name, or,
// where a third file stands there by now, beside it.
void putBack(const std::string &moved, const std::string &path)
{
    if (moveNoReplace(moved, path) == Move::Moved)
        return;
    const std::string beside = moveToFreeName(moved, path, besideSuffix);
    warn("File " + path + " was saved by another program while this one changed it; that save is kept in " +
         (beside.empty() ? moved : beside));
}

// content written to a new file at the first free name beside path with suffix; a file there
// that holds content already was kept before (by an earlier save, or an earlier start) and is
// used again. made tells whether a new file was written.
std::string writeAtFreeName(const std::string &path, const std::string &suffix, const std::string &content,
                            bool *made)
{
    bool written = false;
    const std::string name = makeAtFreeName(path, suffix, [&](const std::string &candidate) {
        const NameTry tried = writeNewFile(candidate, content);
        written = tried == NameTry::Made;
        if (tried != NameTry::Taken)
            return tried;
        return holdsItself(candidate, content) ? NameTry::Ours : NameTry::Taken;
    });
    if (made)
        *made = written;
    return name;
}

// ---- replacing in one step -------------------------------------------------------------------

enum class Replaced { Done, ChangedMeanwhile, Failed };

// Where the file system swaps no names: the file moved away in one rename and looked at there,
// then the new one given the name by a move that replaces nothing. The name stands empty for
// that moment.
Replaced replaceByMoves(const std::string &temporary, const std::string &path, const Seen &seen,
                        WriteError &error)
{
    const std::string old = moveAway(path, movedInfix, &error);
    if (old.empty()) {
        remove(temporary);
        return nothingAt(path) ? Replaced::ChangedMeanwhile : Replaced::Failed;
    }
    if (compareWithSeen(old, seen) != Disk::AsSeen) {
        putBack(old, path);
        remove(temporary);
        return Replaced::ChangedMeanwhile;
    }
    switch (moveNoReplace(temporary, path, &error)) {
    case Move::Moved:
        remove(old);
        return Replaced::Done;
    case Move::Taken: // made by another program meanwhile, after the file seen
        remove(old);
        remove(temporary);
        return Replaced::ChangedMeanwhile;
    case Move::Failed:
        break;
    }
    putBack(old, path);
    remove(temporary);
    return Replaced::Failed;
}

// Gives path to the complete file temporary, in one step that checks that path still holds what
// the decision was made on: nothing (a move that refuses to replace), or the file as seen (the
// two names swapped, the file swapped out looked at, and swapped back when it is no longer what
// was seen). temporary is gone afterwards, whatever the answer.
Replaced replaceInOneStep(const std::string &temporary, const std::string &path, const Seen &seen,
                          WriteError &error)
{
    if (nothingAt(path)) {
        switch (moveNoReplace(temporary, path, &error)) {
        case Move::Moved:
            return Replaced::Done;
        case Move::Taken:
            remove(temporary);
            return Replaced::ChangedMeanwhile;
        case Move::Failed:
            break;
        }
        remove(temporary);
        return Replaced::Failed;
    }
    switch (exchange(temporary, path, &error)) {
    case Exchange::Exchanged:
        break;
    case Exchange::Unsupported:
        return replaceByMoves(temporary, path, seen, error);
    case Exchange::Failed:
        remove(temporary);
        return Replaced::Failed;
    }
    // temporary now names what stood at path a moment ago.
    if (compareWithSeen(temporary, seen) == Disk::AsSeen) {
        remove(temporary);
        return Replaced::Done;
    }
    if (exchange(temporary, path, &error) != Exchange::Exchanged) {
        putBack(temporary, path);
        return Replaced::Done;
    }
    remove(temporary);
    return Replaced::ChangedMeanwhile;
}

Saved failed(Failure failure, WriteError error = WriteError::None)
{
    Saved saved;
    saved.outcome = failure == Failure::LeftAlone ? Outcome::LeftAlone
                    : failure == Failure::NotKept ? Outcome::NotKept
                                                  : Outcome::NotWritten;
    saved.failure = failure;
    saved.error = error;
    return saved;
}

Saved ended(Outcome outcome)
{
    Saved saved;
    saved.outcome = outcome;
    return saved;
}

} // namespace

// ---- reading -------------------------------------------------------------------------------------

Reading look(const std::string &path, std::uint64_t maxBytes)
{
    Reading reading;
    reading.path = path;
    reading.status = storedRoad::read(path, maxBytes, reading.bytes, &reading.identity);
    return reading;
}

Reading read(const std::string &path, std::uint64_t maxBytes)
{
    Reading reading = look(path, maxBytes);
    // What a later save compares the file with: another program may write it meanwhile.
    const Seen seen = reading.status == ReadStatus::Ok ? seenAs(reading.bytes) : Seen();
    remember(path, [&](Remembered &file) { file = Remembered{seen, false}; });
    return reading;
}

// ---- what a file that cannot be used whole becomes ---------------------------------------------

std::string setAside(const Reading &reading)
{
    const std::string &path = reading.path;
    const bool damaged = reading.status == ReadStatus::Ok || reading.status == ReadStatus::TooLarge;
    Identity now;
    // Only the regular file that was read moves: not a link that led to it.
    const std::string moved = damaged && identityOf(path, now) && now == reading.identity
                                  ? moveAway(path, movedInfix)
                                  : std::string();
    Identity movedIdentity;
    std::string keptAs;
    // Another program may have saved the file between its reading and the move: its save goes
    // back under its name, and the file stays as that program left it.
    if (!moved.empty() && identityOf(moved, movedIdentity) && movedIdentity == reading.identity)
        keptAs = moveToFreeName(moved, path, damagedSuffix);
    if (!moved.empty() && keptAs.empty())
        putBack(moved, path);
    if (keptAs.empty())
        leaveAlone(path);
    else
        rememberSeen(path, Seen());
    return keptAs;
}

std::string keepAsRead(const Reading &reading, bool *made)
{
    if (made)
        *made = false;
    const std::string keptAs = reading.status == ReadStatus::Ok
                                   ? writeAtFreeName(reading.path, damagedSuffix, reading.bytes, made)
                                   : std::string();
    if (keptAs.empty())
        leaveAlone(reading.path);
    return keptAs;
}

void leaveAlone(const std::string &path)
{
    remember(path, [](Remembered &file) { file.leftAlone = true; });
}

bool isLeftAlone(const std::string &path)
{
    return recalled(path).leftAlone;
}

// ---- saving ----------------------------------------------------------------------------------------

Decision decide(const std::string &path, const std::string &content, const std::function<bool()> &ownChanges,
                const SaveRules &rules)
{
    // The folder is another window's: its files stay as they are, whatever they hold.
    if (rules.standing == Standing::KeepsBeside)
        return holds(path, content) || !ownChanges() ? Decision::Skip : Decision::KeepBeside;
    const bool tookLate = rules.standing == Standing::TookLate;
    switch (compareWithSeen(path, recalled(path).seen)) {
    case Disk::NotRegular: // the save's own checks refuse it and say so
        return Decision::Write;
    case Disk::AsSeen:
        return !tookLate || ownChanges() ? Decision::Write : Decision::Skip;
    case Disk::Changed:
        break;
    }
    // Removed behind the back of the program that holds the folder since its start: writing it
    // again replaces nothing. One that took the folder late would bring back a file the other
    // one removed (renamed, emptied).
    if (!tookLate && nothingAt(path))
        return Decision::Write;
    if (holds(path, content) || !ownChanges())
        return Decision::Skip;
    return rules.whenChanged == WhenChanged::Tell ? Decision::Changed : Decision::KeepBeside;
}

Saved save(const std::string &path, const std::string &content, std::uint64_t maxBytes,
           const std::function<bool()> &ownChanges, const SaveRules &rules)
{
    if (isLeftAlone(path))
        return failed(Failure::LeftAlone);
    if (content.size() > maxBytes)
        return failed(Failure::TooLarge);
    // A second decision follows a file written by another program between the first one and
    // the replacement; more would mean a program writing the file without end.
    constexpr int decisions = 3;
    for (int i = 0; i < decisions; ++i) {
        switch (decide(path, content, ownChanges, rules)) {
        case Decision::Skip:
            return ended(Outcome::Skipped);
        case Decision::Changed:
            return ended(Outcome::Changed);
        case Decision::KeepBeside: {
            Saved saved = ended(Outcome::KeptBeside);
            saved.keptAs = keepBeside(path, content, &saved.keptNow);
            return saved.keptAs.empty() ? failed(Failure::NotKept) : saved;
        }
        case Decision::Write:
            break;
        }
        const WriteError notReplaceable = whyNotReplaceable(path);
        if (notReplaceable != WriteError::None)
            return notReplaceable == WriteError::NotRegular ? failed(Failure::NotRegular)
                                                            : failed(Failure::Write, notReplaceable);
        WriteError error = WriteError::None;
        const std::string temporary = writeBeside(path, savingInfix, content, &error);
        if (temporary.empty())
            return failed(Failure::Write, error);
        switch (replaceInOneStep(temporary, path, recalled(path).seen, error)) {
        case Replaced::Done:
            rememberSeen(path, seenAs(content));
            return ended(Outcome::Written);
        case Replaced::Failed:
            return failed(Failure::Write, error);
        case Replaced::ChangedMeanwhile:
            break;
        }
    }
    return rules.whenChanged == WhenChanged::Tell ? ended(Outcome::Changed) : failed(Failure::NotKept);
}

Saved replaceAsItStands(const std::string &path, const std::string &content, std::uint64_t maxBytes)
{
    const Reading now = read(path, maxBytes);
    if (now.status == ReadStatus::NotRegular)
        return failed(Failure::NotRegular);
    return save(path, content, maxBytes, [] { return true; });
}

bool succeeded(Outcome outcome)
{
    return outcome != Outcome::NotKept && outcome != Outcome::NotWritten;
}

bool removeAsSeen(const std::string &path)
{
    const Remembered file = recalled(path);
    if (file.leftAlone)
        return true;
    if (nothingAt(path)) {
        rememberSeen(path, Seen());
        return true;
    }
    if (compareWithSeen(path, file.seen) != Disk::AsSeen)
        return true; // saved by another program since this one read it: that save stays
    // Moved away first and looked at where nothing else writes: a save renamed over the name in
    // the meantime is not what gets removed.
    const std::string moved = moveAway(path, movedInfix);
    if (moved.empty())
        return nothingAt(path);
    if (compareWithSeen(moved, file.seen) == Disk::AsSeen) {
        remove(moved);
        rememberSeen(path, Seen());
        return true;
    }
    putBack(moved, path);
    return true;
}

std::string keepBeside(const std::string &path, const std::string &content, bool *made)
{
    return writeAtFreeName(path, besideSuffix, content, made);
}

void setWarningSink(std::function<void(const std::string &)> sink)
{
    std::lock_guard<std::mutex> lock(warningMutex());
    warningSink() = std::move(sink);
}

} // namespace storedRoad
