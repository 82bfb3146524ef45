// Loads the file-system shim (filesystem_shim.cpp) into the test program this file is built
// into: started without it (by ctest, test discovery or by hand), the program starts itself
// again with the shim in LD_PRELOAD, before any of its own code runs. RFC_FILESYSTEM_SHIM
// names the library (rfc_add_gtest's PRELOAD).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *startedAgainMark = "RFC_SHIM_STARTED_AGAIN";

// The program's own arguments, as it was started.
std::vector<std::string> ownArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string::size_type begin = 0;
    while (begin < all.size()) {
        const std::string::size_type end = all.find('\0', begin);
        arguments.push_back(all.substr(begin, end - begin));
        begin = end == std::string::npos ? all.size() : end + 1;
    }
    return arguments;
}

void appendTo(const char *variable, const std::string &value, char separator)
{
    const char *before = std::getenv(variable);
    const std::string now = before && *before ? std::string(before) + separator + value : value;
    ::setenv(variable, now.c_str(), 1);
}

struct ShimLoader
{
    ShimLoader()
    {
        if (::dlsym(RTLD_DEFAULT, "rfc_filesystem_shim_set") || std::getenv(startedAgainMark))
            return;
        appendTo("LD_PRELOAD", RFC_FILESYSTEM_SHIM, ':');
        // An address sanitizer's runtime then comes second, which it accepts only when told.
        appendTo("ASAN_OPTIONS", "verify_asan_link_order=0", ':');
        ::setenv(startedAgainMark, "1", 1);
        std::vector<std::string> arguments = ownArguments();
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::perror("starting the test program again with the file-system shim");
    }
};

const ShimLoader loadShim;

} // namespace
