#pragma once

#include "benchkit_export.h"

#include <QByteArray>
#include <QString>

namespace AtomicFile {

// Replaces fileName with content through a temporary file renamed over it: on any
// failure the answer is false and an earlier file stays as it was. Anything but a regular
// file at fileName (or at the end of its links) is refused and left untouched.
BENCHKIT_EXPORT bool write(const QString &fileName, const QByteArray &content);

enum class Outcome {
    Written,
    NotOpened,  // the file could not be opened or created (no such folder, no right, no regular file)
    WriteFailed // opened, but the bytes or the rename failed (a full disk)
};
// The same, telling an open that failed from a write that failed.
BENCHKIT_EXPORT Outcome writeFile(const QString &fileName, const QByteArray &content);

} // namespace AtomicFile
