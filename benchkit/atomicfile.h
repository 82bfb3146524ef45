#pragma once

#include "benchkit_export.h"

#include <QByteArray>
#include <QString>

namespace AtomicFile {

// Replaces fileName with content through a complete temporary file beside it, renamed over
// the name: on any failure the answer is false and an earlier file stays as it was. Anything
// but a regular file at fileName (or at the end of its links) is refused and left untouched;
// a link to a regular file is replaced by the new file, and the file it leads to stays as it
// was: no save writes through a link.
BENCHKIT_EXPORT bool write(const QString &fileName, const QByteArray &content);

enum class Outcome {
    Written,
    NotOpened,  // the file could not be opened or created (no such folder, no right, no regular file)
    WriteFailed // opened, but the bytes or the rename failed (a full disk)
};
// The same, telling an open that failed from a write that failed.
BENCHKIT_EXPORT Outcome writeFile(const QString &fileName, const QByteArray &content);

// What the temporary files of these saves carry between the file's name and six random characters.
constexpr const char *temporaryInfix = ".saving-";

} // namespace AtomicFile
