/*
 * Adapts the storedRoad file steps to Qt types: paths go in through nameOf, contents through
 * bytesOf, and names that come back through pathOf. No step is decided here; statuses and errors
 * are handed on as storedRoad gives them.
 */
#include "storedfile.h"

#include <QFile>

#include <algorithm>

namespace StoredFile {

std::string nameOf(const QString &path)
{
    return bytesOf(QFile::encodeName(path));
}

QString pathOf(const std::string &name)
{
    return QFile::decodeName(bytesOf(name));
}

ReadStatus read(const QString &path, qint64 maxBytes, QByteArray &content, Identity *identity)
{
    std::string bytes;
    // A negative limit counts as 0, because the cast to an unsigned type would turn -1 into
    // 18446744073709551615.
    const ReadStatus status = storedRoad::read(
        nameOf(path), static_cast<std::uint64_t>(std::max<qint64>(maxBytes, 0)), bytes, identity);
    // Assigned whatever the status is, so a failed read also replaces what content held before.
    content = bytesOf(bytes);
    return status;
}

bool identityOf(const QString &path, Identity &identity)
{
    return storedRoad::identityOf(nameOf(path), identity);
}

bool isReplaceable(const QString &path)
{
    return storedRoad::isReplaceable(nameOf(path));
}

WriteError writeErrorOf(int errorNumber)
{
    return storedRoad::writeErrorOf(errorNumber);
}

NameTry writeNewFile(const QString &name, const QByteArray &content, WriteError *error)
{
    return storedRoad::writeNewFile(nameOf(name), bytesOf(content), error);
}

QString writeBeside(const QString &target, const char *infix, const QByteArray &content, WriteError *error)
{
    return pathOf(storedRoad::writeBeside(nameOf(target), infix, bytesOf(content), error));
}

Move moveNoReplace(const QString &from, const QString &to, WriteError *error)
{
    return storedRoad::moveNoReplace(nameOf(from), nameOf(to), error);
}

QString moveAway(const QString &path, const char *infix, WriteError *error)
{
    return pathOf(storedRoad::moveAway(nameOf(path), infix, error));
}

Exchange exchange(const QString &a, const QString &b, WriteError *error)
{
    return storedRoad::exchange(nameOf(a), nameOf(b), error);
}

int longestName(const QString &folder)
{
    return static_cast<int>(storedRoad::longestName(nameOf(folder)));
}

} // namespace StoredFile
