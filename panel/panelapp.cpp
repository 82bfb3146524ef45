/*
 * Starts the application and holds its language, theme and command-line state, next to a Qt
 * version check that needs no application object. Construction loads the saved options into a
 * cache and derives language and theme from them. setup() then applies the command line, the
 * language and the style sheet in that order, so that a theme file given by the user replaces the
 * saved choice. The destructor writes the cached options back.
 */
#include "panelapp.h"

#include "applicationoptions.h"
#include "resources/panelresources.h"
#include "models/runtimeerror.h"
#include "translationloader.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFont>
#include <QPalette>
#include <QTextStream>

#include <cstdlib>
#include <iostream>

namespace {

// The maker's web address; the settings store does not depend on it.
constexpr const char* organisationDomain = "vestrel.example";

// The fonts the style sheets name are often missing; these take their place.
void addFontFallbacks()
{
    QFont::insertSubstitutions("Source Code Pro", {"DejaVu Sans Mono", "Liberation Mono", "Monospace"});
    QFont::insertSubstitutions("Source Sans Pro Semibold", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
}

} // namespace

// Packs three numbers into one comparable integer: "5.12.3" becomes 0x050C03. Null or fewer than
// three numbers, such as "5.12", gives 0. Minor and patch must stay below 256 or they would spill
// into the next field.
int qtVersionNumber(const char* versionText)
{
    if (!versionText)
        return 0;
    const char* cursor = versionText;
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const long value = std::strtol(cursor, &end, 10);
        if (end == cursor)
            return 0;
        parts[i] = static_cast<int>(value);
        // At the end of the text the cursor stays on the terminator, so the next round finds no
        // digits and returns 0 instead of reading past it.
        cursor = (*end != '\0') ? end + 1 : end; // one separator character
    }
    return (parts[0] << 16) | (parts[1] << 8) | parts[2];
}

int runtimeVersion()
{
    return qtVersionNumber(qVersion());
}

bool checkQtVersion(const char* runtimeVersionText, std::ostream& out)
{
    const int required = qtVersionNumber(PanelApp::requiredQtVersion);
    const int running = qtVersionNumber(runtimeVersionText);
    if (running == required)
        return true;
    // A newer runtime is accepted with a notice; an older or unreadable version, which counts as
    // 0, is refused.
    if (running > required) {
        out << "Current Qt version " << runtimeVersionText << "\nCompiled with version "
            << PanelApp::requiredQtVersion;
        return true;
    }
    // Streaming a null char pointer is undefined, so empty text takes its place.
    out << "Program can't run with Qt " << (runtimeVersionText ? runtimeVersionText : "")
        << ". Required version is at least " << PanelApp::requiredQtVersion;
    return false;
}

bool checkQtVersion(const char* /*programPath*/)
{
    const bool ok = checkQtVersion(qVersion(), std::cout);
    std::cout.flush();
    return ok;
}

PanelApp::PanelApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    init();
    // Copied after the QApplication constructor, which removes the options Qt itself handles and
    // lowers argc to match.
    for (int i = 0; i < argc; ++i)
        m_arguments << QString::fromUtf8(argv[i]);
}

PanelApp::~PanelApp()
{
    // Saved while the application object still exists, before the remaining deferred deletions
    // run.
    saveOptions();
    // Objects released with deleteLater while the window closed: the event loop has
    // ended and would never delete them.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PanelApp::init()
{
    initPanelResources();
    // Uses the same identifiers as saveOptions rather than the tr() names set below, so
    // translating those names does not change where options are looked up.
    const Options options = load_from_environment(organisation, application);
    setApplicationName(tr("Spectrum analyzer"));
    setApplicationVersion(applicationVersionText);
    setOrganizationName(tr("Vestrel"));
    setOrganizationDomain(organisationDomain);
    save_to_cache(options);
    addFontFallbacks();
    setOptions(options);
}

void PanelApp::setOptions(const Options& options)
{
    m_language = options.app_language;
    // Only the value 1 selects the light theme; any other gives the dark one.
    const bool light = options.color_theme == 1;
    m_styleSheetPath = light ? lightTheme : darkTheme;
    QPalette palette;
    palette.setColor(QPalette::Window, light ? Qt::white : Qt::black);
    palette.setColor(QPalette::WindowText, light ? Qt::black : Qt::white);
    setPalette(palette);
}

void PanelApp::setup()
{
    parseCommandLine();
    setLanguage();
    setTheme();
}

void PanelApp::parseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription("signal analyzer panel");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption technoOption("t", "techno switch");
    const QCommandLineOption themeOption("m", tr("custom theme file"), tr("file"));
    parser.addOption(technoOption);
    parser.addOption(themeOption);
    // process() ends the program itself for help, version or an unknown option, so setup() may not
    // return.
    parser.process(m_arguments);

    m_techno = parser.isSet(technoOption);
    if (parser.isSet(themeOption)) {
        const QString file = parser.value(themeOption);
        // A missing theme file throws instead of falling back to the saved theme, so the caller of
        // setup() has to expect RuntimeError.
        if (!QFile::exists(file))
            throw RuntimeError("invalid theme file " + file);
        m_styleSheetPath = file;
    }
}

void PanelApp::setLanguage()
{
    // The source texts are already English, so that language needs no translation file.
    if (m_language != "en")
        TranslationLoader::instance()->load(m_language);
}

void PanelApp::setTheme()
{
    QFile file(m_styleSheetPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return; // the palette alone applies
    QTextStream stream(&file);
    // Without this, the text stream would decode the file with the system's locale codec.
    stream.setCodec("UTF-8");
    setStyleSheet(stream.readAll());
}

void PanelApp::saveOptions()
{
    // Writes the cache, not this object's members, so a theme file given on the command line is
    // not saved.
    save_to_environment(load_from_cache(), organisation, application);
}

bool PanelApp::isTechno() const
{
    return m_techno;
}

QString PanelApp::language() const
{
    return m_language;
}

QString PanelApp::styleSheetPath() const
{
    return m_styleSheetPath;
}
