/*
 * Checks how a driver library is found, loaded, cached and turned into an object. A request goes
 * by module name to a collection shared by the whole process, which looks for a lower-case file
 * name in the plug-in folder and keeps a loader for the name; the library's factory then makes the
 * object. The fixtures give each case a log file to search, and the second one also lays out
 * plug-in folders under a temporary root. Loaders cached by one case are still there for later
 * cases in the same process.
 */
#include "instruments/plugins/pluginLoader.h"

#include "fakePlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace signalAnalyzer;
using fakeplugin::FakeInfo;
using fakeplugin::FakeObject;

namespace {

// The fake libraries are built into ./plugin/ of the tests' working directory
// as osc_fake<variant>.so.
class PluginLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/rfc_plugin_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_logFile = m_dir + "/instruments.log";
        m_logger = std::make_unique<Logger>("", m_logFile);
        m_logger->init();
    }

    void TearDown() override
    {
        // The logger goes first, so that its file is closed before it is removed; rmdir then needs
        // the folder to be empty.
        m_logger.reset();
        std::remove(m_logFile.c_str());
        ::rmdir(m_dir.c_str());
    }

    std::string logText() const
    {
        std::ifstream in(m_logFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_dir;
    std::string m_logFile;
    std::unique_ptr<Logger> m_logger;
};

const std::string kDigitizer = IntrumentPluginCollection::digitizerPrefix;

} // namespace

TEST_F(PluginLoaderTest, CreatesObjectFromLowerCaseLibraryName)
{
    // The file is osc_fakegood.so, so the capitals of the module name must be lowered before the
    // file is looked up.
    std::unique_ptr<FakeObject> object(createPluginObject<FakeObject>("FakeGOOD", kDigitizer, *m_logger));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->answer(), 42);
    EXPECT_EQ(logText().find("Can't load plugin"), std::string::npos);
}

TEST_F(PluginLoaderTest, CacheHandsOutTheSameLoader)
{
    auto &collection = IntrumentPluginCollection::instance();
    InstrumentPluginLoader *first = collection.loader("FakeGood", kDigitizer);
    // A later request with another prefix gets the entry of the first request.
    InstrumentPluginLoader *second = collection.loader("FakeGood", "other_");
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->pluginLoaded());
    // Names differing in case are two entries for one file.
    InstrumentPluginLoader *lower = collection.loader("fakegood", kDigitizer);
    EXPECT_NE(first, lower);
    EXPECT_TRUE(lower->pluginLoaded());
}

TEST_F(PluginLoaderTest, ConcurrentRequestsShareOneEntry)
{
    constexpr int kThreads = 6;
    // Sized in advance: each thread writes its own element and the vector does not grow, so the
    // results need no lock.
    std::vector<InstrumentPluginLoader *> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value, because the loop changes it while the thread runs.
        threads.emplace_back([&seen, i] {
            seen[i] =
                IntrumentPluginCollection::instance().loader(i % 2 ? "FakeGood" : "FAKEGOOD", kDigitizer);
        });
    }
    for (auto &t : threads)
        t.join();
    // Each result is compared with the first one of the same spelling: 2 and 4 with seen[0], 3 and
    // 5 with seen[1].
    for (int i = 2; i < kThreads; ++i)
        EXPECT_EQ(seen[i], seen[i % 2]);
    EXPECT_NE(seen[0], seen[1]);
}

TEST_F(PluginLoaderTest, ObjectsOutliveAFailedCreate)
{
    // The factory counts its calls in a static variable of the library, so this must be the first
    // FakeOnce object made in the process.
    std::unique_ptr<FakeObject> object(createPluginObject<FakeObject>("FakeOnce", kDigitizer, *m_logger));
    ASSERT_NE(object, nullptr);
    // The second call of the factory returns null: the creation fails, yet the
    // library that runs the first object's code stays mapped.
    EXPECT_THROW(createPluginObject<FakeObject>("FakeOnce", kDigitizer, *m_logger), InitializeException);
    EXPECT_TRUE(IntrumentPluginCollection::instance().loader("FakeOnce", kDigitizer)->pluginLoaded());
    EXPECT_EQ(object->answer(), 42);
    // Destroyed here while the library that holds the object's destructor is still mapped.
    object.reset();
}

TEST_F(PluginLoaderTest, FailedCreationsLogAndThrowInitializeException)
{
    struct Case
    {
        std::string module;
        // Tells a library that was found but gave no object from one that could not be loaded.
        bool libraryLoaded;
    };
    const Case cases[] = {
        {"FakeNoSymbol", true},    // no "createInstrument"
        {"FakeNullFactory", true}, // factory returns null
        {"NoSuchModule", false},   // no library file
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module);
        try {
            createPluginObject<FakeObject>(c.module, kDigitizer, *m_logger);
            // ADD_FAILURE lets the loop go on with the next module, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no exception";
        } catch (InitializeException const &e) {
            EXPECT_EQ(e.object(), c.module);
            EXPECT_EQ(e.detail(), "");
        }
        // The log grows from turn to turn, so the module name in the searched text keeps an
        // earlier record from satisfying the check.
        EXPECT_NE(logText().find("Can't load plugin for  " + c.module), std::string::npos);
        EXPECT_EQ(IntrumentPluginCollection::instance().loader(c.module, kDigitizer)->pluginLoaded(),
                  c.libraryLoaded);
    }
}

TEST_F(PluginLoaderTest, LoaderCreateThrowsInvObjectException)
{
    // A copy of the cached loader is called directly. The same failure reaches callers of
    // createPluginObject() as InitializeException.
    InstrumentPluginLoader loader =
        *IntrumentPluginCollection::instance().loader("FakeNullFactory", kDigitizer);
    try {
        loader.create<FakeObject *>(*m_logger);
        ADD_FAILURE() << "no exception";
    } catch (InvObjectException const &e) {
        EXPECT_EQ(e.object(), "FakeNullFactory plugin");
    }
}

TEST_F(PluginLoaderTest, InfoRoad)
{
    // The values come from the library's OscilloscopeInfo function; no object is created for them.
    const FakeInfo info = pluginInfo<FakeInfo>("FakeGood");
    EXPECT_EQ(info.type, 7);
    EXPECT_EQ(info.channelCount, 4);

    // A missing library gives a zero record and writes nothing to the log.
    const FakeInfo missing = pluginInfo<FakeInfo>("NoSuchInfoModule");
    EXPECT_EQ(missing.type, 0);
    EXPECT_EQ(missing.channelCount, 0);
    EXPECT_EQ(logText().find("Can't load plugin"), std::string::npos);
}

TEST_F(PluginLoaderTest, ModuleNamesThatLeaveThePluginFolderAreRefused)
{
    // The name becomes part of a file path, so separators of both kinds, two dots in a row and an
    // empty name are refused.
    for (const std::string name :
         {"../plugin/osc_fakegood", "sub/fakegood", "sub\\fakegood", "..", "a..b", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IntrumentPluginCollection::isValidModuleName(name));
        EXPECT_THROW(IntrumentPluginCollection::instance().loader(name, kDigitizer), InvObjectException);
        // The same refusal has two forms: the collection throws InvObjectException, while
        // createPluginObject() reports it as it reports a missing library.
        EXPECT_THROW(createPluginObject<FakeObject>(name, kDigitizer, *m_logger), InitializeException);
    }
    EXPECT_TRUE(IntrumentPluginCollection::isValidModuleName("VSA3"));
    // A single dot is allowed, as are underscore and hyphen.
    EXPECT_TRUE(IntrumentPluginCollection::isValidModuleName("osc_sim-2.1"));
}

TEST(PluginLoader, PlainHandle)
{
    PluginLoader library;
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(library.getSymbol("createInstrument"), nullptr);
    // A failed load leaves the handle empty but usable, so the next attempt can be made on the
    // same object.
    EXPECT_FALSE(library.loadPlugin("./plugin/", "osc_missing"));
    // At this level the caller gives the file name with its prefix and in lower case; the loader
    // adds the .so ending.
    ASSERT_TRUE(library.loadPlugin("./plugin/", "osc_fakegood"));
    EXPECT_NE(library.getSymbol("createInstrument"), nullptr);
    EXPECT_EQ(library.getSymbol("noSuchSymbol"), nullptr);
    library.unloadPlugin();
    EXPECT_FALSE(library.loaded());
}

namespace {

namespace fs = std::filesystem;

// Plug-in folders of their own: the fake library copied under other module names into
// "plugin/" of a root. The collection's root and the current folder come back afterwards.
class PluginFolderTest : public PluginLoaderTest
{
protected:
    void SetUp() override
    {
        PluginLoaderTest::SetUp();
        m_previous = fs::current_path();
        m_roots = fs::path(m_dir) / "roots";
    }
    void TearDown() override
    {
        // The root is put back because the collection is shared; one left here would point later
        // cases at a deleted folder.
        IntrumentPluginCollection::instance().setRoot("");
        // One case moves into a folder below m_roots, so the current folder is restored before
        // that tree is deleted.
        fs::current_path(m_previous);
        fs::remove_all(m_roots);
        // Comes last, since its rmdir works only when the roots folder is gone from m_dir.
        PluginLoaderTest::TearDown();
    }

    // The root folder named root, with plugin/osc_<module>.so in it; the library's path.
    fs::path place(const std::string &root, const std::string &module) const
    {
        const fs::path folder = m_roots / root / "plugin";
        fs::create_directories(folder);
        // Set by hand, because the umask decides the mode of a new folder and one that the group
        // can write to would be refused.
        fs::permissions(folder, fs::perms(0755));
        const fs::path library = folder / ("osc_" + module + ".so");
        // The source is found from the program's folder, so the copy does not depend on the
        // current folder.
        fs::copy_file(IntrumentPluginCollection::programFolder() + "plugin/osc_fakegood.so", library);
        // A fixed mode here gives the refusal cases an accepted file to start from.
        fs::permissions(library, fs::perms(0755));
        return library;
    }

    fs::path m_previous;
    fs::path m_roots;
};

} // namespace

// A library in "plugin/" of the current folder is never loaded: the folder lies under the
// working directory, or beside the program when there is none.
TEST_F(PluginFolderTest, CurrentFolderIsNeverThePluginFolder)
{
    auto &collection = IntrumentPluginCollection::instance();
    place("start", "fakecwd");
    fs::current_path(m_roots / "start");
    EXPECT_EQ(collection.folder(), IntrumentPluginCollection::programFolder() + "plugin/");
    EXPECT_FALSE(collection.loader("FakeCwd", kDigitizer)->pluginLoaded());

    // This root holds no plugin folder, while the current folder still has one with the library in
    // it.
    fs::create_directories(m_roots / "work");
    collection.setRoot((m_roots / "work").string());
    EXPECT_FALSE(collection.loader("FakeCwd", kDigitizer)->pluginLoaded());
    EXPECT_THROW(createPluginObject<FakeObject>("FakeCwd", kDigitizer, *m_logger), InitializeException);
}

TEST_F(PluginFolderTest, WorkingDirectoryHoldsThePlugins)
{
    auto &collection = IntrumentPluginCollection::instance();
    place("work", "fakework");
    // The trailing slash shows that the folder is joined without doubling it.
    collection.setRoot((m_roots / "work").string() + "/");
    EXPECT_EQ(collection.folder(), (m_roots / "work").string() + "/plugin/");
    std::unique_ptr<FakeObject> object(createPluginObject<FakeObject>("FakeWork", kDigitizer, *m_logger));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->answer(), 42);
}

// Code that someone else could have written is not run, and the log names what was refused.
TEST_F(PluginFolderTest, UntrustedFilesAndFoldersAreRefusedWithALogRecord)
{
    struct Case
    {
        std::string module;
        // Makes one change to the library or its folder and returns the path the log must name. A
        // folder ends in a slash, by which the check below chooses its wording.
        std::function<std::string(const fs::path &library)> spoil; // the named path
        std::string why;
    };
    std::vector<Case> cases = {
        {"fakeopenfolder",
         [](const fs::path &library) {
             fs::permissions(library.parent_path(), fs::perms(0777));
             return library.parent_path().string() + "/";
         },
         "is writable by others than its owner"},
        {"fakegroupfolder",
         [](const fs::path &library) {
             // 0775 opens the folder to the group alone, which is already enough for a refusal.
             fs::permissions(library.parent_path(), fs::perms(0775));
             return library.parent_path().string() + "/";
         },
         "is writable by others than its owner"},
        {"fakeopenfile",
         [](const fs::path &library) {
             // 0757 lets others write but not the group, so this bit is tested by itself.
             fs::permissions(library, fs::perms(0757));
             return library.string();
         },
         "is writable by others than its owner"},
    };
    // Giving a file to another user normally needs root rights, so the ownership cases are added
    // only when the tests run as root.
    if (::geteuid() == 0) {
        cases.push_back({"fakeforeignfile",
                         [](const fs::path &library) {
                             EXPECT_EQ(::chown(library.c_str(), 4242, 4242), 0);
                             return library.string();
                         },
                         "is owned by another user"});
        cases.push_back({"fakeforeignfolder",
                         [](const fs::path &library) {
                             EXPECT_EQ(::chown(library.parent_path().c_str(), 4242, 4242), 0);
                             return library.parent_path().string() + "/";
                         },
                         "is owned by another user"});
    }
    auto &collection = IntrumentPluginCollection::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        // The module name also names the root, so each case has a folder and a cache entry of its
        // own.
        const fs::path library = place(c.module, c.module);
        // The change must be in place before the first request for the module, which is when the
        // load is attempted.
        const std::string named = c.spoil(library);
        collection.setRoot((m_roots / c.module).string());
        EXPECT_THROW(createPluginObject<FakeObject>(c.module, kDigitizer, *m_logger), InitializeException);
        EXPECT_FALSE(collection.loader(c.module, kDigitizer)->pluginLoaded());
        const std::string log = logText();
        // The cases share one log, so the path in the searched text ties the record to the current
        // case.
        EXPECT_NE(
            log.find("Plugin refused: " + std::string(named.back() == '/' ? "plug-in folder " : "plug-in ") +
                     named + " " + c.why),
            std::string::npos)
            << log;
    }
}
