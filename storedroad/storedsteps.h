#pragma once

#include "storedroad_export.h"

#include <cstdint>
#include <functional>
#include <string>

// The steps on the file system that reading and saving the files the program keeps for the
// operator are made of, each answering what it did. A stored file is outside input: its name
// may lead to a FIFO, a device, a folder or a file of any size, and none of these may block the
// program, fill its memory or be replaced by a save. What the program decides with these steps
// (what is kept aside, when a save may replace a file) is the road (storedroad.h).
//
// Paths are the bytes the file system takes. No step needs a hard link, and no name a step makes
// beside a file grows beyond what the folder's file system holds, however long the file's name.
namespace storedRoad {

enum class ReadStatus {
    Ok,
    Missing,    // nothing at the path (a dangling link counts as nothing)
    NotRegular, // a FIFO, a device, a folder, or a link to one of them
    TooLarge,   // more bytes than the reader's bound
    ReadError   // exists but cannot be opened or read
};

// Which file a read met: another file under the same name later is another identity.
struct Identity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const Identity &other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const Identity &other) const { return !(*this == other); }
};

// Opens path for reading without waiting (the open of a FIFO without a writer does not block)
// and checks what it opened before its first byte is read: a regular file of at most maxBytes
// bytes. On Ok fd is open for the caller to read and close, and size is the file's size when
// opened (it may still grow: a reader keeps to the bound); otherwise nothing is left open.
// identity, when given, is set for every file opened (also one too large).
STOREDROAD_EXPORT ReadStatus openRegular(const std::string &path, std::uint64_t maxBytes, int &fd,
                                         std::uint64_t &size, Identity *identity = nullptr);

// Reads a whole regular file of at most maxBytes bytes into content, opened as openRegular
// opens it; content is left empty unless the answer is Ok.
STOREDROAD_EXPORT ReadStatus read(const std::string &path, std::uint64_t maxBytes, std::string &content,
                                  Identity *identity = nullptr);

// The identity of what the name itself is (a link is not followed); false when nothing is there.
STOREDROAD_EXPORT bool identityOf(const std::string &path, Identity &identity);

// True when nothing at all stands at path (not even a dangling link).
STOREDROAD_EXPORT bool nothingAt(const std::string &path);

// True when a save may replace what is at path: nothing is there yet, or a regular file
// is (directly or through links: the save then replaces the link, never the file it leads
// to). A FIFO, a device or a folder is never replaced.
STOREDROAD_EXPORT bool isReplaceable(const std::string &path);

// Why a write, a move or a new file failed.
enum class WriteError {
    None,
    NoSpace,      // the disk (or the operator's quota) is full
    SizeLimit,    // the file size limit of the process (ulimit -f)
    NoPermission, // no right to write there
    ReadOnly,     // a file system mounted read-only
    NoFolder,     // the folder does not exist
    NotRegular,   // a FIFO, a device or a folder stands at the name
    NameTooLong,  // the name is longer than the file system holds
    Other
};
STOREDROAD_EXPORT WriteError writeErrorOf(int errorNumber);
// The English reason of a failed write ("the disk is full", ...): the engine reports it, and the
// GUI reads it back into the operator's language.
STOREDROAD_EXPORT const char *describe(WriteError error);

// Why a save may not replace what is at path: NotRegular for a FIFO, a device, a folder or a
// link to one of them, else why the name cannot even be looked at (a name longer than the file
// system holds, a folder that is missing or closed); None when it may (isReplaceable).
STOREDROAD_EXPORT WriteError whyNotReplaceable(const std::string &path);

// The longest name, in bytes, that the file system of folder holds for one of its files.
STOREDROAD_EXPORT std::size_t longestName(const std::string &folder);

// A name beside path: path's own name followed by suffix, with room for reserve more bytes
// (random characters that follow). Where the whole would be longer than the folder's file
// system holds, path's own name is cut at a whole UTF-8 character before its extension, which
// stays ("<cut name>.json.damaged"): the names a save makes beside a file never grow beyond
// what the file system holds, however long the file's name.
STOREDROAD_EXPORT std::string nameBeside(const std::string &path, const std::string &suffix,
                                         std::size_t reserve = 0);

// What one try to make a new file under a name gave.
enum class NameTry {
    Made,  // a new file stands there now
    Ours,  // the name is taken by what the try would have made (kept there before)
    Taken, // the name is taken by something else: the next one is tried
    Failed // no file can be made there (no right, a full disk): no other name is tried
};
// Names tried beside one file before giving up.
constexpr int maxNamesBeside = 1000;
// Tries nameBeside(path, suffix), then with ".1", ".2", ... appended to suffix, with make, which
// makes a new file under the name it is given and never replaces what is there. The name of the
// file made or found ours, or an empty text when there is none.
STOREDROAD_EXPORT std::string makeAtFreeName(const std::string &path, const std::string &suffix,
                                             const std::function<NameTry(const std::string &)> &make);

// Makes name (a new file, made by this call alone: O_EXCL, which never follows a link
// either) holding content, flushed to disk. Taken when something stands there; Failed (with
// the reason in error) when it could not be written whole, and then nothing is left behind.
STOREDROAD_EXPORT NameTry writeNewFile(const std::string &name, const std::string &content,
                                       WriteError *error = nullptr);

// A new empty file made by this call alone, named stem followed by six random letters or digits:
// open for writing as the answer, its name in name. -1 (with the reason in error) when none
// could be made.
STOREDROAD_EXPORT int createWithRandomEnd(const std::string &stem, std::string &name,
                                          WriteError *error = nullptr);

// Writes the whole of content to fd and flushes it to disk; false (errno set) when either failed.
STOREDROAD_EXPORT bool writeAllAndFlush(int fd, const char *data, std::size_t size);

// A complete new file beside target holding content, named nameBeside(target, infix) and six
// random characters, made by this call alone and flushed to disk: what a save renames over
// target. It has the rights of the regular file it will replace, else those a new file gets
// there. Empty (with the reason in error) when it could not be written; nothing is left
// behind then.
STOREDROAD_EXPORT std::string writeBeside(const std::string &target, const std::string &infix,
                                          const std::string &content, WriteError *error = nullptr);

// What a move of a file to another name did.
enum class Move {
    Moved,
    Taken, // something stands at the new name, and stays there: nothing was moved
    Failed // nothing was moved
};
// Gives from the name to, but never replaces what stands at to: in one step where the file
// system can (renameat2 with RENAME_NOREPLACE); where it cannot (EINVAL, ENOSYS, EOPNOTSUPP), by a
// second name and the removal of the first (a link never replaces a name either); where links
// are refused as well, the name to is first taken by a new empty file of this call's own (O_EXCL,
// which refuses a name that stands), and from renamed over that file while it still stands
// there. A program that makes a new file or refuses to replace one finds the name taken
// meanwhile; only one that replaces whatever stands at a name could still be replaced, a
// moment before it would replace the moved file. from is a name no other program writes (a file
// of this one's, or one moved away first): its removal in the second way would remove whatever
// stood there. error, when given, tells why a move failed.
STOREDROAD_EXPORT Move moveNoReplace(const std::string &from, const std::string &to,
                                     WriteError *error = nullptr);

// Gives what stands at path a new name beside it, nameBeside(path, infix) and six random
// characters, in one rename: exactly what stood there at that moment moves, so that a file
// another program renames over path a moment later stays where it is. The new name; empty (with
// the reason in error) when nothing could be moved.
STOREDROAD_EXPORT std::string moveAway(const std::string &path, const std::string &infix,
                                       WriteError *error = nullptr);

// What swapping two names did.
enum class Exchange {
    Exchanged,
    Unsupported, // the file system cannot swap two names in one step: nothing changed
    Failed       // nothing changed
};
// Swaps the files of names a and b in one step (renameat2 with RENAME_EXCHANGE): both names
// stand at every moment, and what stood at b is at a afterwards, to be looked at.
STOREDROAD_EXPORT Exchange exchange(const std::string &a, const std::string &b, WriteError *error = nullptr);

// Removes name; false when something stays there.
STOREDROAD_EXPORT bool remove(const std::string &name);

} // namespace storedRoad
