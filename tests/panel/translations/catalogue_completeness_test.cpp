// Runs lupdate over the current sources on a temporary copy of each Russian catalogue and
// fails naming every text that has no Russian: a new tr() text, a text whose source changed,
// an entry left unfinished. The catalogues in the source tree are never written.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct CatalogueEntry
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool unfinished = false;
    bool obsolete = false;

    QString describe() const
    {
        return context + " | \"" + source + "\"" + (comment.isEmpty() ? QString() : " (" + comment + ")");
    }
};

// Every message of a Qt TS file. A message counts as unfinished when lupdate marked it so
// or when it has no translation text at all (plural forms included).
QList<CatalogueEntry> readCatalogue(const QString &path, QString *error)
{
    QList<CatalogueEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    CatalogueEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = CatalogueEntry();
            entry.context = context;
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            entry.unfinished = type == QLatin1String("unfinished");
            entry.obsolete = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (entry.translation.isEmpty())
                entry.unfinished = true;
            entries << entry;
        }
    }
    if (xml.hasError())
        *error = path + ": " + xml.errorString();
    return entries;
}

QString joinedDescriptions(const QList<CatalogueEntry> &entries)
{
    QStringList lines;
    for (const CatalogueEntry &entry : entries)
        lines << "  " + entry.describe();
    return lines.join('\n');
}

// Runs a Qt linguist tool; empty on success, else what went wrong with its output.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + " " + arguments.join(' ') + " failed: " + process.errorString() + "\n" +
               QString::fromLocal8Bit(process.readAll());
    return {};
}

// What lupdate makes of the catalogue over the given sources: a temporary copy (with the
// given extra catalogues merged in first) updated without obsolete entries.
struct UpdateResult
{
    QString error;
    QList<CatalogueEntry> entries;
};

UpdateResult updatedCopy(const QTemporaryDir &work, const QString &catalogue,
                         const QStringList &extraCatalogues, const QStringList &sources)
{
    UpdateResult result;
    const QString copy = work.filePath(QFileInfo(catalogue).fileName());
    QFile::remove(copy);
    // For a text both hold, the catalogue wins (lconvert keeps the last one it reads).
    result.error =
        runTool(RFC_LCONVERT, QStringList{"-i"} + extraCatalogues + QStringList{catalogue, "-o", copy});
    if (!result.error.isEmpty())
        return result;
    result.error = runTool(RFC_LUPDATE, QStringList{"-silent", "-locations", "none", "-no-obsolete"} +
                                            sources + QStringList{"-ts", copy});
    if (result.error.isEmpty())
        result.entries = readCatalogue(copy, &result.error);
    return result;
}

QList<CatalogueEntry> unfinishedOf(const QList<CatalogueEntry> &entries)
{
    QList<CatalogueEntry> unfinished;
    for (const CatalogueEntry &entry : entries)
        if (entry.unfinished && !entry.obsolete)
            unfinished << entry;
    return unfinished;
}

// Russian a branch still keeps in a file of its own; the build compiles it after the main
// catalogue, so it counts until it is merged.
QStringList leftoverGuiCatalogues()
{
    QStringList files;
    const QDir folder(QStringLiteral(RFC_TRANSLATIONS_DIR "/rfconsole_ru.d"));
    for (const QString &name : folder.entryList({"*.ts"}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

struct CatalogueCase
{
    const char *name;
    const char *catalogue;
    bool withLeftovers;
    QStringList sources;
};

const CatalogueCase catalogueCases[] = {
    {"rfconsole", RFC_TRANSLATIONS_DIR "/rfconsole_ru.ts", true, {RFC_PANEL_SOURCES}},
    {"conv_measurecore", RFC_TRANSLATIONS_DIR "/conv_measurecore_ru.ts", false, {RFC_ENGINE_TEXTS_SOURCE}},
};

void PrintTo(const CatalogueCase &c, std::ostream *os)
{
    *os << c.catalogue;
}

class CatalogueCompleteness : public ::testing::TestWithParam<CatalogueCase>
{
};

TEST_P(CatalogueCompleteness, EveryTextOfTheSourcesHasRussian)
{
    const CatalogueCase &c = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const UpdateResult result =
        updatedCopy(work, c.catalogue, c.withLeftovers ? leftoverGuiCatalogues() : QStringList(), c.sources);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    // A wrong source path would make lupdate find nothing and the check pass vacuously.
    ASSERT_GT(result.entries.size(), 100) << "lupdate found the texts of " << c.name;
    const QList<CatalogueEntry> missing = unfinishedOf(result.entries);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " texts without Russian in " << c.catalogue
                                   << " (add them with the \"lupdate\" target and translate them):\n"
                                   << joinedDescriptions(missing).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogueCompleteness, ::testing::ValuesIn(catalogueCases),
                         [](const ::testing::TestParamInfo<CatalogueCase> &info) {
                             return std::string(info.param.name);
                         });

// satr and objtr translate texts given at run time, so lupdate sees a literal passed to them
// only when it is marked. Every literal written straight into such a call must still have
// its Russian in the context the call uses.
TEST(CatalogueCompletenessLiterals, TextsPassedToSatrAndObjtrHaveRussianInTheirContext)
{
    QSet<QString> translated;
    for (const char *catalogue :
         {RFC_TRANSLATIONS_DIR "/rfconsole_ru.ts", RFC_TRANSLATIONS_DIR "/conv_measurecore_ru.ts"}) {
        QString error;
        for (const CatalogueEntry &entry : readCatalogue(catalogue, &error))
            if (!entry.unfinished && !entry.obsolete)
                translated.insert(entry.context + '\n' + entry.source);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    const QRegularExpression call(R"re(\b(satr|objtr)\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    QStringList missing;
    int literals = 0;
    QDirIterator it(RFC_PANEL_SOURCES, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            const QString context = found.captured(1) == "satr" ? "signalAnalyzer" : "QObject";
            ++literals;
            if (!translated.contains(context + '\n' + found.captured(2)))
                missing << QDir(RFC_PANEL_SOURCES).relativeFilePath(file.fileName()) + ": " +
                               found.captured(0);
        }
    }
    EXPECT_GT(literals, 0) << "the pattern still finds the literal calls";
    EXPECT_TRUE(missing.isEmpty()) << "no Russian for:\n  " << missing.join("\n  ").toStdString();
}

// The check itself: texts added, changed or left untranslated in a small class are named;
// a text with Russian, an obsolete one and a plural with its forms are not.
TEST(CatalogueCompletenessCheck, NamesEveryTextWithoutRussian)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString source = work.filePath("probe.cpp");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#include <QObject>\n"
                   "class Probe : public QObject {\n"
                   "    Q_OBJECT\n"
                   "    void texts() {\n"
                   "        tr(\"Translated\"); tr(\"Brand new\"); tr(\"Left empty\");\n"
                   "        tr(\"%n points\", nullptr, 3);\n"
                   "        QCoreApplication::translate(\"QObject\", \"Case\", \"genitive\");\n"
                   "    }\n"
                   "};\n"
                   "static const char *marked = QT_TRANSLATE_NOOP(\"signalAnalyzer\", \"marked\");\n");
    }
    const QString catalogue = work.filePath("probe_ru.ts");
    {
        QFile file(catalogue);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u8R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context><name>Probe</name>
<message><source>Translated</source><translation>Переведено</translation></message>
<message><source>Left empty</source><translation type="unfinished"></translation></message>
<message><source>Removed from the code</source><translation>Удалено</translation></message>
<message numerus="yes"><source>%n points</source><translation>
<numerusform>%n точка</numerusform><numerusform>%n точки</numerusform><numerusform>%n точек</numerusform>
</translation></message>
</context>
<context><name>QObject</name>
<message><source>Case</source><comment>nominative</comment><translation>Случай</translation></message>
</context>
</TS>
)");
    }
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    const UpdateResult result = updatedCopy(output, catalogue, {}, {source});
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();

    QStringList named;
    for (const CatalogueEntry &entry : unfinishedOf(result.entries))
        named << entry.describe();
    named.sort();
    EXPECT_EQ(named, (QStringList{"Probe | \"Brand new\"", "Probe | \"Left empty\"",
                                  "QObject | \"Case\" (genitive)", "signalAnalyzer | \"marked\""}));
}

} // namespace
