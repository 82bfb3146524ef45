#pragma once

#include "benchkit_export.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Reading and keeping the files the program stores for the operator (configurations,
// plot colours, options). A stored file is outside input: it may have been replaced by a
// FIFO, a link to a device or a file of any size, and none of these may block the
// program, fill its memory or be replaced by a save.
namespace StoredFile {

enum class ReadStatus {
    Ok,
    Missing,    // nothing at the path (a dangling link counts as nothing)
    NotRegular, // a FIFO, a device, a folder, or a link to one of them
    TooLarge,   // more bytes than the reader's bound
    ReadError   // exists but cannot be opened or read
};

// Reads a whole regular file of at most maxBytes bytes into content. The file is opened
// without blocking (a FIFO without writer does not wait) and checked before its first
// byte is read; content is left empty unless the answer is Ok.
BENCHKIT_EXPORT ReadStatus read(const QString &path, qint64 maxBytes, QByteArray &content);

// True when a save may replace what is at path: nothing is there yet, or a regular file
// is (directly or through links). A FIFO, a device or a folder is never replaced.
BENCHKIT_EXPORT bool isReplaceable(const QString &path);

// Renames temporary (a complete file beside target) over target, unless target is not
// replaceable; false when nothing was renamed.
BENCHKIT_EXPORT bool replaceWith(const QString &temporary, const QString &target);

// Moves a file that could not be read aside, to path + ".damaged" (or ".damaged.N" when
// that name is taken), so that its exact bytes survive the next save under its name.
// Only a regular file is moved. Returns the new path, or an empty text when the file
// stays where it is.
BENCHKIT_EXPORT QString keepAside(const QString &path);

// Keeps the present bytes of a regular file that is still used under its name: a second
// name (path + ".damaged", or ".damaged.N") for the same file, so that they survive when a
// save replaces the file. Returns the new name, or an empty text when none was made.
BENCHKIT_EXPORT QString keepCopy(const QString &path);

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

} // namespace StoredFile
