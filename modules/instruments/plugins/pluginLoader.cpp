#include "instruments/plugins/pluginLoader.h"

#include "mathHelpers.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace signalAnalyzer {

namespace {

// Empty when code in what (a folder or a file) can be trusted: owned by the program's user
// or root, and writable by nobody else. Otherwise why not, naming it.
std::string distrust(struct stat const &info, std::string const &what)
{
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return what + " is owned by another user (uid " + std::to_string(info.st_uid) + ")";
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return what + " is writable by others than its owner";
    return {};
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor const &) = delete;
    FileDescriptor &operator=(FileDescriptor const &) = delete;
    int get() const { return m_fd; }
    void release() { m_fd = -1; }

private:
    int m_fd;
};

} // namespace

const char *const PluginLoader::librarySuffix = ".so";

bool PluginLoader::loadPlugin(std::string const &folder, std::string const &name)
{
    unloadPlugin();
    m_refusal.clear();
    const std::string file = folder + name + librarySuffix;
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(directory.get(), &info) != 0)
        return false;
    m_refusal = distrust(info, "plug-in folder " + folder);
    if (!m_refusal.empty())
        return false;
    FileDescriptor library(::openat(directory.get(), (name + librarySuffix).c_str(), O_RDONLY | O_CLOEXEC));
    if (library.get() < 0 || ::fstat(library.get(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        m_refusal = "plug-in " + file + " is not a regular file";
        return false;
    }
    m_refusal = distrust(info, "plug-in " + file);
    if (!m_refusal.empty())
        return false;
    // The very file checked: no name is looked up again between the check and the load.
    // Symbols stay local: two drivers may define the same names.
    const std::string opened = "/proc/self/fd/" + std::to_string(library.get());
    m_handle = ::dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The loader knows a library by the name it was opened with: that descriptor stays
    // open for the life of the process, or a later plug-in given the same number would be
    // taken for this one.
    if (m_handle)
        library.release();
    return m_handle != nullptr;
}

void PluginLoader::unloadPlugin()
{
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void *PluginLoader::getSymbol(std::string const &symbol)
{
    if (!m_handle)
        return nullptr;
    return ::dlsym(m_handle, symbol.c_str());
}

void InstrumentPluginLoader::loadPlugin(std::string const &fileName, std::string const &folder)
{
    m_library.loadPlugin(folder, fileName);
}

void *InstrumentPluginLoader::resolve(std::string const &symbol)
{
    if (!m_library.loaded())
        throw failure();
    void *address = m_library.getSymbol(symbol);
    if (!address)
        throw failure();
    return address;
}

InvObjectException InstrumentPluginLoader::failure() const
{
    return InvObjectException(m_name + " plugin");
}

const char *const IntrumentPluginCollection::digitizerPrefix = "osc_";
const char *const IntrumentPluginCollection::downConverterPrefix = "";

IntrumentPluginCollection &IntrumentPluginCollection::instance()
{
    static IntrumentPluginCollection collection;
    return collection;
}

bool IntrumentPluginCollection::isValidModuleName(std::string const &name)
{
    if (name.empty())
        return false;
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    return name.find("..") == std::string::npos;
}

InstrumentPluginLoader *IntrumentPluginCollection::loader(std::string const &name, std::string const &prefix)
{
    // The module name comes from a configuration: it must not be able to name a
    // file outside the plug-in folder.
    if (!isValidModuleName(name) || !(prefix.empty() || isValidModuleName(prefix)))
        throw InvObjectException(name + " plugin", "invalid module name");

    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_loaders.find(folderLocked() + name);
    if (it != m_loaders.end())
        return &it->second;
    m_prefix = prefix;
    return loadPlugin(name);
}

void IntrumentPluginCollection::setRoot(std::string const &root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = root;
}

std::string IntrumentPluginCollection::folder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return folderLocked();
}

std::string IntrumentPluginCollection::folderLocked() const
{
    std::string root = m_root.empty() ? programFolder() : m_root;
    if (root.back() != '/')
        root += '/';
    return root + "plugin/";
}

std::string IntrumentPluginCollection::programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // Without a name of the program no folder is trusted to hold its plug-ins.
    if (n <= 0)
        return "/nonexistent/";
    const std::string program(path, static_cast<std::size_t>(n));
    return program.substr(0, program.rfind('/') + 1);
}

InstrumentPluginLoader *IntrumentPluginCollection::loadPlugin(std::string const &name)
{
    const std::string folder = folderLocked();
    InstrumentPluginLoader loader(name);
    loader.loadPlugin(m_prefix + strToLower(name), folder);
    return &m_loaders.emplace(folder + name, std::move(loader)).first->second;
}

} // namespace signalAnalyzer
