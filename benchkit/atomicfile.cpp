#include "atomicfile.h"

#include "storedfile.h"

#include <QFile>

#include <cstdio>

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
    StoredFile::WriteError error = StoredFile::WriteError::None;
    const QString temporary = StoredFile::writeBeside(fileName, temporaryInfix, content, &error);
    if (temporary.isEmpty())
        return error == StoredFile::WriteError::NoSpace || error == StoredFile::WriteError::SizeLimit
                   ? Outcome::WriteFailed
                   : Outcome::NotOpened;
    // A rename gives the name to the new file, whatever stood there: a link is replaced, never
    // followed.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(temporary);
        return Outcome::WriteFailed;
    }
    return Outcome::Written;
}

} // namespace AtomicFile
