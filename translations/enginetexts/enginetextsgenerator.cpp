// Writes every engine text the GUI shows (parameter names, descriptions, scale words and
// units in every power and phase unit; setting names, descriptions, units and enumeration
// labels of the simulator; the fixed texts of the engine's exceptions) as a C++ source of
// QT_TRANSLATE_NOOP("signalAnalyzer", ...) entries. The engine is Qt-free, so lupdate
// cannot find these texts in its sources; they are asked from the engine itself.
//
// Usage: enginetextsgenerator <output file> <working folder>

#include "exceptions.h"
#include "measureCore.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

using namespace signalAnalyzer;

// Detail texts the engine gives its exceptions as fixed literals; the GUI shows them
// through its engine-text translation.
const char *const fixedExceptionDetails[] = {"timeout expired", "not found", "state = fail", "not ready",
                                             "no subscriptions"};

void addText(std::set<std::string> &texts, const std::string &text)
{
    if (!text.empty())
        texts.insert(text);
}

std::size_t collectParameters(MeasureCore &core, std::set<std::string> &texts)
{
    std::set<std::string> rows;
    const int powerUnits[] = {0, 1, 2};
    const int phaseUnits[] = {0, 1, 2};
    Options options = core.options();
    for (const int power : powerUnits) {
        for (const int phase : phaseUnits) {
            options.powerUnit = static_cast<PowerUnit>(power);
            options.phaseUnit = static_cast<PhaseUnit>(phase);
            core.setOptions(options);
            for (const std::string &id : core.parameterCollection()) {
                rows.insert(id);
                const ParameterInfo info = core.parameterInfo(id);
                addText(texts, info.name());
                addText(texts, info.description());
                addText(texts, info.scale());
                for (const std::string &unit : info.units())
                    addText(texts, unit);
            }
        }
    }
    return rows.size();
}

std::size_t collectSettings(MeasureCore &core, std::set<std::string> &texts)
{
    std::size_t descriptors = 0;
    for (int channel = 1; channel <= core.channelCount(); ++channel) {
        for (const std::string &name : core.settingCollection(channel)) {
            const SettingHolder setting = core.getSetting(channel, name);
            if (!setting)
                continue;
            ++descriptors;
            addText(texts, setting->longName());
            addText(texts, setting->description());
            if (const auto *enumeration = setting.get<SettingEnum>()) {
                for (const std::string &label : enumeration->labels())
                    addText(texts, label);
            }
            if (const auto *number = setting.get<SettingNumeric<double>>())
                addText(texts, number->unit());
            if (const auto *number = setting.get<SettingNumeric<long>>())
                addText(texts, number->unit());
        }
    }
    return descriptors;
}

void collectExceptions(std::set<std::string> &texts)
{
    addText(texts, Exception().what());
    addText(texts, BusyException().what());
    addText(texts, AllocException().what());
    addText(texts, GeneralException().what());
    for (const char *detail : fixedExceptionDetails)
        addText(texts, detail);
}

std::string quoted(const std::string &text)
{
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            result += '\\';
        if (c == '\n') {
            result += "\\n";
            continue;
        }
        result += c;
    }
    return result + "\"";
}

bool writeSource(const std::string &path, const std::set<std::string> &texts)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "// Engine texts shown by the GUI, generated from the engine's catalogues at build\n"
               "// time by enginetextsgenerator. Do not edit.\n"
               "#include \"enginetexts.h\"\n\n"
               "#include <QtGlobal>\n\n"
               "namespace engineTexts {\n\n"
               "const char *const texts[] = {\n";
        for (const std::string &text : texts)
            out << "    QT_TRANSLATE_NOOP(\"signalAnalyzer\", " << quoted(text) << "),\n";
        out << "};\n\nconst std::size_t count = sizeof(texts) / sizeof(texts[0]);\n\n"
               "} // namespace engineTexts\n";
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: enginetextsgenerator <output file> <working folder>\n";
        return 2;
    }
    std::set<std::string> texts;
    std::size_t rows = 0;
    std::size_t settings = 0;
    try {
        MeasureCore core;
        Options options = core.options();
        options.workingDirectory = argv[2];
        options.dataDirectory = argv[2];
        core.setOptions(options);
        core.simulate();
        settings = collectSettings(core, texts);
        rows = collectParameters(core, texts);
    } catch (const std::exception &e) {
        std::cerr << "enginetextsgenerator: " << e.what() << '\n';
        return 1;
    }
    collectExceptions(texts);
    if (!writeSource(argv[1], texts)) {
        std::cerr << "enginetextsgenerator: cannot write " << argv[1] << '\n';
        return 1;
    }
    std::cout << texts.size() << " engine texts from " << rows << " parameter rows and " << settings
              << " setting descriptors\n";
    return 0;
}
