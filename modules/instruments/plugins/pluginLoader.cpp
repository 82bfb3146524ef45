#include "instruments/plugins/pluginLoader.h"

#include "mathHelpers.h"

#include <dlfcn.h>

namespace signalAnalyzer {

const char *const PluginLoader::librarySuffix = ".so";

bool PluginLoader::loadPlugin(std::string const &folder, std::string const &name)
{
    unloadPlugin();
    const std::string file = folder + name + librarySuffix;
    // Symbols stay local: two drivers may define the same names.
    m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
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
    auto it = m_loaders.find(name);
    if (it != m_loaders.end())
        return &it->second;
    m_prefix = prefix;
    return loadPlugin(name);
}

InstrumentPluginLoader *IntrumentPluginCollection::loadPlugin(std::string const &name)
{
    InstrumentPluginLoader loader(name);
    loader.loadPlugin(m_prefix + strToLower(name), m_folder);
    return &m_loaders.emplace(name, std::move(loader)).first->second;
}

} // namespace signalAnalyzer
