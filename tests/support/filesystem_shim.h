#pragma once

// The control of filesystem_shim.cpp from a test program it is loaded into (LD_PRELOAD, see
// filesystem_shim_loader.cpp); the program does not link it, so each test finds it at run time
// and fails where it is missing.
#include <dlfcn.h>

#include <cerrno>

#include <string>
#include <vector>

extern "C" {
// noLinks: hard links and unnamed temporary files refused; noRenameFlags: renameat2 with flags
// refused, with EINVAL (1) or with the error number given (EOPNOTSUPP); racePath and raceFile (both or
// neither): raceFile is renamed over racePath just before the first call that would change the name racePath
// (an open that may make it included).
void rfc_filesystem_shim_set(int noLinks, int noRenameFlags, const char *racePath, const char *raceFile);
// 1 while the race set last has not happened yet.
int rfc_filesystem_shim_race_pending();
}

namespace filesystemShim {

struct Control
{
    decltype(&rfc_filesystem_shim_set) set = nullptr;
    decltype(&rfc_filesystem_shim_race_pending) racePending = nullptr;
    bool loaded() const { return set && racePending; }
};

inline Control control()
{
    Control found;
    found.set = reinterpret_cast<decltype(found.set)>(::dlsym(RTLD_DEFAULT, "rfc_filesystem_shim_set"));
    found.racePending = reinterpret_cast<decltype(found.racePending)>(
        ::dlsym(RTLD_DEFAULT, "rfc_filesystem_shim_race_pending"));
    return found;
}

// The kinds of file system the shim stands in for.
struct Kind
{
    const char *name;
    bool noLinks;
    bool noRenameFlags;
    int renameFlagsError = 1; // with noRenameFlags: 1 (EINVAL) or an error number
};
inline const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        {"a local file system", false, false},
        {"no hard links (vfat, exFAT, many network shares)", true, false},
        {"no renameat2 flags (NFS)", false, true},
        {"neither", true, true},
    };
    return all;
}
// A file system that refuses renameat2's flags as an operation it does not support
// (EOPNOTSUPP, some FUSE file systems) and hard links as well.
inline Kind neitherRefusedAsUnsupported()
{
    return {"neither, renameat2's flags refused as unsupported", true, true, EOPNOTSUPP};
}

// The shim switched for its lifetime (to kind, with another program's save racePath <- raceFile
// when given), then back to passing everything through.
class Switched
{
public:
    explicit Switched(const Kind &kind, const std::string &racePath = std::string(),
                      const std::string &raceFile = std::string())
        : m_control(control())
    {
        if (m_control.loaded())
            m_control.set(kind.noLinks, kind.noRenameFlags ? kind.renameFlagsError : 0,
                          racePath.empty() ? nullptr : racePath.c_str(),
                          raceFile.empty() ? nullptr : raceFile.c_str());
    }
    ~Switched()
    {
        if (m_control.loaded())
            m_control.set(0, 0, nullptr, nullptr);
    }
    Switched(const Switched &) = delete;
    Switched &operator=(const Switched &) = delete;

    bool loaded() const { return m_control.loaded(); }
    bool racePending() const { return m_control.loaded() && m_control.racePending() != 0; }

private:
    Control m_control;
};

// What a test says when the program runs without the shim (a program declared without
// rfc_add_gtest's PRELOAD, or one whose start again with it failed).
inline const char *missingText()
{
    return "the file-system shim is not loaded (rfc_add_gtest's PRELOAD loads it)";
}

} // namespace filesystemShim
