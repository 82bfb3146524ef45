#pragma once

// A folder of a test's own under /tmp, made fresh and removed with everything in it: a test's
// files never land beside other programs' or other test processes' files.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string &prefix)
    {
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder for " + prefix);
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &path() const { return m_path; }
    // The path of name inside the folder.
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
