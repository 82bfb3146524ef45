#include "atomicfile.h"

#include <QSaveFile>

namespace AtomicFile {

bool write(const QString &fileName, const QByteArray &content)
{
    QSaveFile file(fileName);
    // Unbuffered, so that a failing write shows in write() itself: QSaveFile does not
    // notice an error that only happens while its buffer is flushed at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return false;
    }
    return file.commit();
}

} // namespace AtomicFile
