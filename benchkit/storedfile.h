#pragma once

#include "benchkit_export.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The steps on the file system that reading and saving the files the program stores for the
// operator (configurations, plot colours, options) are made of. A stored file is outside
// input: it may have been replaced by a FIFO, a link to a device or a file of any size, and
// none of these may block the program, fill its memory or be replaced by a save. What the
// program decides with these steps (what is kept aside, when a save may replace a file) is
// the GUI's road for a stored file; here are only the steps, each answering what it did.
namespace StoredFile {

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
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity &other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const Identity &other) const { return !(*this == other); }
};

// Reads a whole regular file of at most maxBytes bytes into content. The file is opened
// without blocking (a FIFO without writer does not wait) and checked before its first
// byte is read; content is left empty unless the answer is Ok. identity, when given, is set
// for every file opened (also one too large).
BENCHKIT_EXPORT ReadStatus read(const QString &path, qint64 maxBytes, QByteArray &content,
                                Identity *identity = nullptr);

// The identity of what the name itself is (a link is not followed); false when nothing is there.
BENCHKIT_EXPORT bool identityOf(const QString &path, Identity &identity);

// True when a save may replace what is at path: nothing is there yet, or a regular file
// is (directly or through links: the save then replaces the link, never the file it leads
// to). A FIFO, a device or a folder is never replaced.
BENCHKIT_EXPORT bool isReplaceable(const QString &path);

// Why a write, a move or a new file failed.
enum class WriteError {
    None,
    NoSpace,      // the disk (or the operator's quota) is full
    SizeLimit,    // the file size limit of the process (ulimit -f)
    NoPermission, // no right to write there
    ReadOnly,     // a file system mounted read-only
    NoFolder,     // the folder does not exist
    NotRegular,   // a FIFO, a device or a folder stands at the name
    Other
};
BENCHKIT_EXPORT WriteError writeErrorOf(int errorNumber);

// What one try to make a new file under a name gave.
enum class NameTry {
    Made,  // a new file stands there now
    Ours,  // the name is taken by what the try would have made (kept there before)
    Taken, // the name is taken by something else: the next one is tried
    Failed // no file can be made there (no right, a full disk): no other name is tried
};
// Names tried beside one file before giving up.
constexpr int maxNamesBeside = 1000;
// Tries base, then base + ".1", ".2", ... with make, which makes a new file under the name
// it is given and never replaces what is there. The name of the file made or found ours, or
// an empty text when there is none.
BENCHKIT_EXPORT QString makeAtFreeName(const QString &base,
                                       const std::function<NameTry(const QString &)> &make);

// Makes name (a new file, made by this call alone: O_EXCL, which never follows a link
// either) holding content, flushed to disk. Taken when something stands there; Failed (with
// the reason in error) when it could not be written whole, and then nothing is left behind.
BENCHKIT_EXPORT NameTry writeNewFile(const QString &name, const QByteArray &content,
                                     WriteError *error = nullptr);

// A complete new file beside target holding content, named target + infix + six random
// characters, made by this call alone and flushed to disk: what a save renames over
// target. Empty (with the reason in error) when it could not be written; nothing is left
// behind then.
BENCHKIT_EXPORT QString writeBeside(const QString &target, const char *infix, const QByteArray &content,
                                    WriteError *error = nullptr);

// What a move of a file to another name did.
enum class Move {
    Moved,
    Taken, // something stands at the new name, and stays there: nothing was moved
    Failed // nothing was moved
};
// Gives from the name to, but never replaces what stands at to: in one step where the file
// system can (renameat2 with RENAME_NOREPLACE); where it cannot (EINVAL, ENOSYS), by a second
// name and the removal of the first (a link never replaces a name either); where links are
// refused as well, by a look at to and a rename, which leaves a short window. from is a name
// no other program writes (a file of this one's, or one moved away first): its removal in the
// second way would remove whatever stood there. error, when given, tells why a move failed.
BENCHKIT_EXPORT Move moveNoReplace(const QString &from, const QString &to, WriteError *error = nullptr);

// Gives what stands at path a new name beside it, path + infix + six random characters, in
// one rename: exactly what stood there at that moment moves, so that a file another program
// renames over path a moment later stays where it is. The new name; empty (with the reason in
// error) when nothing could be moved.
BENCHKIT_EXPORT QString moveAway(const QString &path, const char *infix, WriteError *error = nullptr);

// What swapping two names did.
enum class Exchange {
    Exchanged,
    Unsupported, // the file system cannot swap two names in one step: nothing changed
    Failed       // nothing changed
};
// Swaps the files of names a and b in one step (renameat2 with RENAME_EXCHANGE): both names
// stand at every moment, and what stood at b is at a afterwards, to be looked at.
BENCHKIT_EXPORT Exchange exchange(const QString &a, const QString &b, WriteError *error = nullptr);

} // namespace StoredFile
