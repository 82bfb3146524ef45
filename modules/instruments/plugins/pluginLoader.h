#pragma once

#include "engineLogger.h"
#include "exceptions.h"
#include "measurecore_export.h"

#include <map>
#include <mutex>
#include <string>
#include <type_traits>

namespace signalAnalyzer {

// Thin handle on one shared library. Copies share the handle; destruction does
// not release the library.
class MEASURECORE_EXPORT PluginLoader
{
public:
    // Releases a library already held, then loads folder + name + the platform's
    // library suffix. True when the library was loaded. Code is run only from a folder
    // and a file that nobody but their owner can write, owned by the program's user or
    // root: anything else is refused with refusal naming it, before the library is
    // opened. What is checked is what is loaded (the checked file is opened once and
    // loaded through that opening).
    bool loadPlugin(std::string const &folder, std::string const &name);
    // Why the last load was refused; empty when it was not (a missing file is no refusal).
    std::string const &refusal() const { return m_refusal; }
    void unloadPlugin();
    // Address of an exported symbol; null when missing or nothing is loaded.
    void *getSymbol(std::string const &symbol);
    bool loaded() const { return m_handle != nullptr; }

    // File-name suffix of a shared library on this platform (".so").
    static const char *const librarySuffix;

private:
    void *m_handle = nullptr;
    std::string m_refusal;
};

// A driver plug-in library with its two exported functions: the factory
// "createInstrument" (given the engine logger, returns a new object the caller
// owns, or null) and, in digitizer libraries, "OscilloscopeInfo".
class MEASURECORE_EXPORT InstrumentPluginLoader
{
public:
    InstrumentPluginLoader() = default;
    explicit InstrumentPluginLoader(std::string name) : m_name(std::move(name)) {}

    // Note the order: file name first, folder second.
    void loadPlugin(std::string const &fileName, std::string const &folder);
    void unloadPlugin() { m_library.unloadPlugin(); }
    bool pluginLoaded() const { return m_library.loaded(); }
    // Why the library was refused; empty when it was not.
    std::string const &refusal() const { return m_library.refusal(); }
    std::string const &name() const { return m_name; }

    // Calls the factory of the library. TPtr is the pointer type of the plug-in
    // interface (OscInterface*, DconvInterface*). Throws InvObjectException
    // (name + " plugin") when no library is loaded, the factory is missing or it
    // returns null. The library stays loaded in every case: objects made by an
    // earlier call may still be alive and run its code.
    template <typename TPtr> TPtr create(Logger &logger)
    {
        static_assert(std::is_pointer<TPtr>::value, "create<T*> takes the pointer type of the interface");
        using Factory = TPtr (*)(Logger &);
        auto factory = reinterpret_cast<Factory>(resolve(m_createSymbol));
        TPtr object = factory(logger);
        if (!object)
            throw failure();
        return object;
    }

    // Calls "OscilloscopeInfo" of the library and returns its record.
    template <typename Info> Info info()
    {
        using InfoFunction = Info (*)();
        auto function = reinterpret_cast<InfoFunction>(resolve(m_infoSymbol));
        return function();
    }

private:
    // The symbol's address; throws the loader's failure when there is none.
    void *resolve(std::string const &symbol);
    InvObjectException failure() const;

    std::string m_createSymbol = "createInstrument";
    std::string m_infoSymbol = "OscilloscopeInfo";
    std::string m_name;
    PluginLoader m_library;
};

// The process-wide cache of plug-in libraries, keyed by module name as the caller
// gave it. Entries are never removed and libraries never released, so a pointer
// handed out stays valid, and code of a library stays mapped, for the life of the
// process.
class MEASURECORE_EXPORT IntrumentPluginCollection
{
public:
    // File-name prefix of digitizer libraries; down-converters have none.
    static const char *const digitizerPrefix;
    static const char *const downConverterPrefix;

    static IntrumentPluginCollection &instance();

    // The cached loader of name in the current plug-in folder; at the first request of
    // a name there its library file folder + prefix + lower-case name + suffix is loaded
    // (a failed load is cached too). A name that could reach outside the plug-in folder
    // (holding "/", "\\" or "..", or empty) is refused with InvObjectException before any
    // file is touched.
    InstrumentPluginLoader *loader(std::string const &name, std::string const &prefix);

    // The folder the plug-ins are looked up in is "plugin/" of root: the engine's
    // working directory, or the program's own folder when that is empty. Never the
    // current folder.
    void setRoot(std::string const &root);
    std::string folder() const;
    // The folder of the running program, with a final "/".
    static std::string programFolder();

    // True for a module name that can form a library file name.
    static bool isValidModuleName(std::string const &name);

    IntrumentPluginCollection(IntrumentPluginCollection const &) = delete;
    IntrumentPluginCollection &operator=(IntrumentPluginCollection const &) = delete;

private:
    IntrumentPluginCollection() = default;
    InstrumentPluginLoader *loadPlugin(std::string const &name);

    std::string folderLocked() const;

    // Keyed by plug-in folder and module name.
    std::map<std::string, InstrumentPluginLoader> m_loaders;
    std::string m_root;
    std::string m_prefix;
    mutable std::mutex m_mutex;
};

// The creation road of a plug-in object: the cached loader of (moduleName,
// prefix), a copy of it asked for a new object. When the library, its factory or
// the object is missing, logs "Can't load plugin for " and the module name and
// throws InitializeException(moduleName, ""); other exceptions pass unchanged.
template <typename T>
T *createPluginObject(std::string const &moduleName, std::string const &prefix, Logger &logger)
{
    try {
        InstrumentPluginLoader loader = *IntrumentPluginCollection::instance().loader(moduleName, prefix);
        if (!loader.refusal().empty())
            logger.log("Plugin refused:", loader.refusal());
        return loader.create<T *>(logger);
    } catch (InvObjectException const &) {
        logger.log("Can't load plugin for ", moduleName);
        throw InitializeException(moduleName, "");
    }
}

// The meta-information road of a digitizer: the record of the library's
// "OscilloscopeInfo", or a value-initialised Info when the library is not loaded.
template <typename Info> Info pluginInfo(std::string const &moduleName)
{
    InstrumentPluginLoader loader =
        *IntrumentPluginCollection::instance().loader(moduleName, IntrumentPluginCollection::digitizerPrefix);
    if (!loader.pluginLoaded())
        return Info{};
    return loader.info<Info>();
}

} // namespace signalAnalyzer
