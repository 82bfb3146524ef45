#pragma once

// The readers take file names, so each input is written to one scratch file per
// process (the name keeps the extension the reader asks for).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string fuzzScratchFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/rfc_fuzz_XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        return std::string(pattern);
    }();
    return folder;
}

inline std::string writeFuzzFile(const std::string &name, const uint8_t *data, size_t size)
{
    const std::string path = fuzzScratchFolder() + "/" + name;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}
