#pragma once

#include "benchkit_export.h"

#include <storedsteps.h>

#include <QByteArray>
#include <QString>

// The steps on the file system of the road every file the program keeps takes (storedroad's
// storedsteps.h), for names and bytes in Qt's form: a name is encoded as the file system takes
// it (QFile::encodeName). What each step does and answers is told there.
namespace StoredFile {

using ReadStatus = storedRoad::ReadStatus;
using Identity = storedRoad::Identity;
using WriteError = storedRoad::WriteError;
using NameTry = storedRoad::NameTry;
using Move = storedRoad::Move;
using Exchange = storedRoad::Exchange;
using storedRoad::maxNamesBeside;

BENCHKIT_EXPORT ReadStatus read(const QString &path, qint64 maxBytes, QByteArray &content,
                                Identity *identity = nullptr);
BENCHKIT_EXPORT bool identityOf(const QString &path, Identity &identity);
BENCHKIT_EXPORT bool isReplaceable(const QString &path);
BENCHKIT_EXPORT WriteError writeErrorOf(int errorNumber);
BENCHKIT_EXPORT NameTry writeNewFile(const QString &name, const QByteArray &content,
                                     WriteError *error = nullptr);
BENCHKIT_EXPORT QString writeBeside(const QString &target, const char *infix, const QByteArray &content,
                                    WriteError *error = nullptr);
BENCHKIT_EXPORT Move moveNoReplace(const QString &from, const QString &to, WriteError *error = nullptr);
BENCHKIT_EXPORT QString moveAway(const QString &path, const char *infix, WriteError *error = nullptr);
BENCHKIT_EXPORT Exchange exchange(const QString &a, const QString &b, WriteError *error = nullptr);
// The longest name, in bytes, that the file system of folder holds for one of its files.
BENCHKIT_EXPORT int longestName(const QString &folder);

BENCHKIT_EXPORT std::string nameOf(const QString &path);
BENCHKIT_EXPORT QString pathOf(const std::string &name);
inline std::string bytesOf(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
inline QByteArray bytesOf(const std::string &bytes)
{
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace StoredFile
