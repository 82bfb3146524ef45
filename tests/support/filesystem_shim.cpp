// A stand-in for file systems and neighbours a test cannot have on its machine, loaded into a
// test program or a child program with LD_PRELOAD. Switched by the environment at start
// (RFC_SHIM_*, for a child program) or by filesystem_shim.h's control (in the test program):
//   RFC_SHIM_NO_LINKS=1          hard links are refused with EPERM and unnamed temporary files
//                                (O_TMPFILE) with EOPNOTSUPP, as on vfat, exFAT and many
//                                network shares
//   RFC_SHIM_NO_RENAME_FLAGS=1   renameat2 with flags answers EINVAL, as on file systems
//                                without RENAME_NOREPLACE or RENAME_EXCHANGE (NFS); with
//                                =EOPNOTSUPP it answers EOPNOTSUPP, as some FUSE file systems do
//   RFC_SHIM_RACE_PATH=P and RFC_SHIM_RACE_FILE=F
//                                another program's save at the worst moment: the first call
//                                that would change the name P (unlink, rename, renameat2 as
//                                either name, link as the new one, an open that may make it) is
//                                preceded by a rename of F over P
//   RFC_SHIM_KILL_AT=P           a save cut short at its last step (kill -9, a power cut): the
//                                process ends by SIGKILL at the first call that would change
//                                the name P, its temporary file complete beside P
//   RFC_SHIM_READ_ONLY=F         the folder F and everything below it on a file system mounted
//                                read-only (a read-only bind of the home): every call that
//                                would make, change or remove a name there, or open a file there
//                                for writing, answers EROFS, and so does access() asked whether
//                                it may write there
// Everything else passes through to the C library unchanged.
#include "filesystem_shim.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Switches
{
    bool noLinks = false;
    int renameFlagsError = 0; // what renameat2 with flags answers; 0: passed through
    std::string racePath;
    std::string raceFile;
    std::string killPath;
    std::string readOnlyFolder;
};

std::mutex &switchesMutex()
{
    static std::mutex mutex;
    return mutex;
}

Switches &switches()
{
    static Switches current = [] {
        Switches fromEnvironment;
        const auto isOn = [](const char *name) {
            const char *value = std::getenv(name);
            return value && std::strcmp(value, "1") == 0;
        };
        fromEnvironment.noLinks = isOn("RFC_SHIM_NO_LINKS");
        if (isOn("RFC_SHIM_NO_RENAME_FLAGS"))
            fromEnvironment.renameFlagsError = EINVAL;
        const char *flags = std::getenv("RFC_SHIM_NO_RENAME_FLAGS");
        if (flags && std::strcmp(flags, "EOPNOTSUPP") == 0)
            fromEnvironment.renameFlagsError = EOPNOTSUPP;
        const char *path = std::getenv("RFC_SHIM_RACE_PATH");
        const char *file = std::getenv("RFC_SHIM_RACE_FILE");
        if (path && file) {
            fromEnvironment.racePath = path;
            fromEnvironment.raceFile = file;
        }
        if (const char *kill = std::getenv("RFC_SHIM_KILL_AT"))
            fromEnvironment.killPath = kill;
        if (const char *readOnly = std::getenv("RFC_SHIM_READ_ONLY"))
            fromEnvironment.readOnlyFolder = readOnly;
        return fromEnvironment;
    }();
    return current;
}

bool linksRefused()
{
    std::lock_guard<std::mutex> lock(switchesMutex());
    return switches().noLinks;
}

int renameFlagsError()
{
    std::lock_guard<std::mutex> lock(switchesMutex());
    return switches().renameFlagsError;
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using RenameFunction = int (*)(const char *, const char *);

// Before the first change of a watched name: the end of a save cut short there, or the other
// program's save (once). Names are compared as given: the tests pass the paths the program
// uses.
void raceBeforeChangeOf(const char *first, const char *second = nullptr)
{
    {
        std::lock_guard<std::mutex> lock(switchesMutex());
        const std::string &killPath = switches().killPath;
        if (!killPath.empty() && ((first && killPath == first) || (second && killPath == second)))
            ::kill(::getpid(), SIGKILL);
    }
    std::string from;
    std::string to;
    {
        std::lock_guard<std::mutex> lock(switchesMutex());
        Switches &current = switches();
        const bool watched = !current.racePath.empty() &&
                             ((first && current.racePath == first) || (second && current.racePath == second));
        if (!watched)
            return;
        from = current.raceFile;
        to = current.racePath;
        current.racePath.clear();
    }
    static const auto rename = next<RenameFunction>("rename");
    rename(from.c_str(), to.c_str());
}

// The path a call names, made absolute: relative to the folder open as folder, or to the
// current one.
std::string absolutePath(int folder, const char *path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    char base[4096] = {0};
    if (folder == AT_FDCWD) {
        if (!::getcwd(base, sizeof base - 1))
            return path;
    } else {
        const std::string link = "/proc/self/fd/" + std::to_string(folder);
        if (::readlink(link.c_str(), base, sizeof base - 1) < 0)
            return path;
    }
    return std::string(base) + "/" + path;
}

// True (errno set to EROFS) when path lies in the folder the shim keeps read-only.
bool refusedAsReadOnly(int folder, const char *path)
{
    std::string readOnly;
    {
        std::lock_guard<std::mutex> lock(switchesMutex());
        readOnly = switches().readOnlyFolder;
    }
    if (readOnly.empty() || !path)
        return false;
    const std::string absolute = absolutePath(folder, path);
    const bool inside = absolute == readOnly || (absolute.compare(0, readOnly.size(), readOnly) == 0 &&
                                                 absolute[readOnly.size()] == '/');
    // The kernel looks the name's folder up first: in a folder that does not exist the call
    // answers ENOENT, on a read-only file system too.
    struct stat info
    {
    };
    const std::string parent = absolute.substr(0, absolute.find_last_of('/'));
    if (!inside || (!parent.empty() && ::stat(parent.c_str(), &info) != 0))
        return false;
    errno = EROFS;
    return true;
}

bool writes(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0 ||
           (flags & O_TMPFILE) == O_TMPFILE;
}

bool opensUnnamed(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE && linksRefused();
}

bool takesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

extern "C" {

void rfc_filesystem_shim_set(int noLinks, int noRenameFlags, const char *racePath, const char *raceFile)
{
    std::lock_guard<std::mutex> lock(switchesMutex());
    Switches &current = switches();
    current.noLinks = noLinks != 0;
    current.renameFlagsError = noRenameFlags == 1 ? EINVAL : noRenameFlags;
    current.racePath = racePath && raceFile ? racePath : "";
    current.raceFile = racePath && raceFile ? raceFile : "";
}

int rfc_filesystem_shim_race_pending()
{
    std::lock_guard<std::mutex> lock(switchesMutex());
    return switches().racePath.empty() ? 0 : 1;
}

int link(const char *from, const char *to)
{
    if (refusedAsReadOnly(AT_FDCWD, to))
        return -1;
    if (linksRefused()) {
        errno = EPERM;
        return -1;
    }
    raceBeforeChangeOf(to);
    static const auto real = next<int (*)(const char *, const char *)>("link");
    return real(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (refusedAsReadOnly(toFolder, to))
        return -1;
    if (linksRefused()) {
        errno = EPERM;
        return -1;
    }
    raceBeforeChangeOf(to);
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

int unlink(const char *path)
{
    if (refusedAsReadOnly(AT_FDCWD, path))
        return -1;
    raceBeforeChangeOf(path);
    static const auto real = next<int (*)(const char *)>("unlink");
    return real(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    if (refusedAsReadOnly(folder, path))
        return -1;
    raceBeforeChangeOf(path);
    static const auto real = next<int (*)(int, const char *, int)>("unlinkat");
    return real(folder, path, flags);
}

int rename(const char *from, const char *to)
{
    if (refusedAsReadOnly(AT_FDCWD, from) || refusedAsReadOnly(AT_FDCWD, to))
        return -1;
    raceBeforeChangeOf(from, to);
    static const auto real = next<RenameFunction>("rename");
    return real(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (refusedAsReadOnly(fromFolder, from) || refusedAsReadOnly(toFolder, to))
        return -1;
    raceBeforeChangeOf(from, to);
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    if (refusedAsReadOnly(fromFolder, from) || refusedAsReadOnly(toFolder, to))
        return -1;
    if (flags != 0 && renameFlagsError() != 0) {
        errno = renameFlagsError();
        return -1;
    }
    raceBeforeChangeOf(from, to);
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (writes(flags) && refusedAsReadOnly(AT_FDCWD, path))
        return -1;
    if ((flags & O_CREAT) != 0)
        raceBeforeChangeOf(path);
    if (opensUnnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (writes(flags) && refusedAsReadOnly(AT_FDCWD, path))
        return -1;
    if ((flags & O_CREAT) != 0)
        raceBeforeChangeOf(path);
    if (opensUnnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = next<int (*)(const char *, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (writes(flags) && refusedAsReadOnly(folder, path))
        return -1;
    if ((flags & O_CREAT) != 0)
        raceBeforeChangeOf(path);
    if (opensUnnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (writes(flags) && refusedAsReadOnly(folder, path))
        return -1;
    if ((flags & O_CREAT) != 0)
        raceBeforeChangeOf(path);
    if (opensUnnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

int mkdir(const char *path, mode_t mode)
{
    if (refusedAsReadOnly(AT_FDCWD, path))
        return -1;
    static const auto real = next<int (*)(const char *, mode_t)>("mkdir");
    return real(path, mode);
}

int mkdirat(int folder, const char *path, mode_t mode)
{
    if (refusedAsReadOnly(folder, path))
        return -1;
    static const auto real = next<int (*)(int, const char *, mode_t)>("mkdirat");
    return real(folder, path, mode);
}

int access(const char *path, int mode)
{
    if ((mode & W_OK) != 0 && refusedAsReadOnly(AT_FDCWD, path))
        return -1;
    static const auto real = next<int (*)(const char *, int)>("access");
    return real(path, mode);
}

int rmdir(const char *path)
{
    if (refusedAsReadOnly(AT_FDCWD, path))
        return -1;
    static const auto real = next<int (*)(const char *)>("rmdir");
    return real(path);
}

int symlink(const char *target, const char *path)
{
    if (refusedAsReadOnly(AT_FDCWD, path))
        return -1;
    static const auto real = next<int (*)(const char *, const char *)>("symlink");
    return real(target, path);
}

} // extern "C"
