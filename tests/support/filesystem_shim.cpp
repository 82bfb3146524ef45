// A stand-in for file systems and neighbours a test cannot have on its machine, loaded into a
// test program or a child program with LD_PRELOAD. Switched by the environment at start
// (RFC_SHIM_*, for a child program) or by filesystem_shim.h's control (in the test program):
//   RFC_SHIM_NO_LINKS=1          hard links are refused with EPERM and unnamed temporary files
//                                (O_TMPFILE) with EOPNOTSUPP, as on vfat, exFAT and many
//                                network shares
//   RFC_SHIM_NO_RENAME_FLAGS=1   renameat2 with flags answers EINVAL, as on file systems
//                                without RENAME_NOREPLACE or RENAME_EXCHANGE (NFS)
//   RFC_SHIM_RACE_PATH=P and RFC_SHIM_RACE_FILE=F
//                                another program's save at the worst moment: the first call
//                                that would change the name P (unlink, rename, renameat2 as
//                                either name, link as the new one) is preceded by a rename of
//                                F over P
//   RFC_SHIM_KILL_AT=P           a save cut short at its last step (kill -9, a power cut): the
//                                process ends by SIGKILL at the first call that would change
//                                the name P, its temporary file complete beside P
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
#include <unistd.h>

namespace {

struct Switches
{
    bool noLinks = false;
    bool noRenameFlags = false;
    std::string racePath;
    std::string raceFile;
    std::string killPath;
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
        fromEnvironment.noRenameFlags = isOn("RFC_SHIM_NO_RENAME_FLAGS");
        const char *path = std::getenv("RFC_SHIM_RACE_PATH");
        const char *file = std::getenv("RFC_SHIM_RACE_FILE");
        if (path && file) {
            fromEnvironment.racePath = path;
            fromEnvironment.raceFile = file;
        }
        if (const char *kill = std::getenv("RFC_SHIM_KILL_AT"))
            fromEnvironment.killPath = kill;
        return fromEnvironment;
    }();
    return current;
}

bool linksRefused()
{
    std::lock_guard<std::mutex> lock(switchesMutex());
    return switches().noLinks;
}

bool renameFlagsRefused()
{
    std::lock_guard<std::mutex> lock(switchesMutex());
    return switches().noRenameFlags;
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
    current.noRenameFlags = noRenameFlags != 0;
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
    raceBeforeChangeOf(path);
    static const auto real = next<int (*)(const char *)>("unlink");
    return real(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    raceBeforeChangeOf(path);
    static const auto real = next<int (*)(int, const char *, int)>("unlinkat");
    return real(folder, path, flags);
}

int rename(const char *from, const char *to)
{
    raceBeforeChangeOf(from, to);
    static const auto real = next<RenameFunction>("rename");
    return real(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    raceBeforeChangeOf(from, to);
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    if (flags != 0 && renameFlagsRefused()) {
        errno = EINVAL;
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
    if (opensUnnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

} // extern "C"
