#include "atomicfile.h"

#include "storedfile.h"

#include <QSaveFile>

namespace AtomicFile {

bool write(const QString &fileName, const QByteArray &content)
{
    return writeFile(fileName, content) == Outcome::Written;
}

Outcome writeFile(const QString &fileName, const QByteArray &content)
{
    // The temporary file is renamed over whatever the name leads to: through a link that
    // could be a device or a FIFO, which a save must never replace.
    if (!StoredFile::isReplaceable(fileName))
        return Outcome::NotOpened;
    QSaveFile file(fileName);
    // Unbuffered, so that a failing write shows in write() itself: QSaveFile does not
    // notice an error that only happens while its buffer is flushed at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome::NotOpened;
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return Outcome::WriteFailed;
    }
    return file.commit() ? Outcome::Written : Outcome::WriteFailed;
}

} // namespace AtomicFile
