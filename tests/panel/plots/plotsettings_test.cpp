// The plot colour file: first run, themes kept apart, members read by index.
#include "plots/plotsettings.h"

#include "base/iconprovider.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>

#include <logger.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Exercises the plot colour settings against real files in a temporary directory: loading, saving,
// and what happens to files that are damaged, of the wrong kind or too large. Each test puts a
// file in place, hands the calibrations directory to setConfigPath, which loads the file from the
// neighbouring config directory, then saves and compares the result on disk. Operator notices are
// counted through a spy on the logger, and the spy's place in a test decides whether notices from
// loading or only those from saving are counted.
class PlotSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir("calibrations");
        calibrations = dir.filePath("calibrations");
        file = dir.filePath("config/plot_settings.json");
        // The theme in force is looked up instead of assumed, so the tests hold under a dark and a
        // light one.
        theme = IconProvider::instance()->isDark() ? "dark" : "light";
        otherTheme = theme == "dark" ? "light" : "dark";
    }

    void writeFile(const QJsonObject &plot)
    {
        // SetUp creates only the calibrations directory, so a test that writes no file also shows
        // that saving copes with a missing config directory.
        QDir(dir.path()).mkpath("config");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(QJsonObject{{"Plot", plot}}).toJson());
    }

    QJsonObject readFile() const
    {
        QFile in(file);
        // A missing file reads as an empty object, so the caller's checks on its members fail
        // instead of this helper.
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(in.readAll()).object().value("Plot").toObject();
    }

    static QJsonObject colors(std::initializer_list<int> indexes, QRgb rgba)
    {
        QJsonObject object;
        // The cast to double keeps the value exact: an opaque colour such as qRgba(1, 2, 3, 255)
        // is 4278256131, beyond a signed 32-bit int.
        for (int i : indexes)
            object.insert(QString::number(i), static_cast<double>(rgba));
        return object;
    }

    QTemporaryDir dir;
    // The directory passed to setConfigPath; the settings file lies beside it, not in it.
    QString calibrations;
    QString file;
    QString theme;
    QString otherTheme;
};

TEST_F(PlotSettingsTest, FirstRunWritesDefaultsUnderTheCurrentThemeOnly)
{
    AnnotatedPlot::PlotSettings settings;
    settings.setConfigPath(calibrations);
    EXPECT_EQ(settings.filePath(), QFileInfo(file).absoluteFilePath());
    settings.saveSettings();
    const QJsonObject plot = readFile();
    EXPECT_TRUE(plot.value("linYscale").toBool());
    EXPECT_FALSE(plot.contains(otherTheme));
    const QJsonObject palette = plot.value(theme).toObject();
    ASSERT_EQ(palette.size(), AnnotatedPlot::PlotSettings::colorCount);
    EXPECT_EQ(static_cast<QRgb>(palette.value("0").toDouble()), QColor("Cornsilk").rgba());
    EXPECT_EQ(static_cast<QRgb>(palette.value("20").toDouble()), QColor("Darkslateblue").rgba());
}

TEST_F(PlotSettingsTest, OtherThemesPaletteIsKeptAndOwnIsAdded)
{
    // Only three members, so a save that filled up the other theme's palette with defaults would
    // be noticed.
    const QJsonObject other = colors({0, 1, 2}, qRgba(1, 2, 3, 255));
    writeFile(QJsonObject{{otherTheme, other}, {"linYscale", true}, {"extra", 7}});
    AnnotatedPlot::PlotSettings settings;
    settings.setConfigPath(calibrations);
    // The stored colour for index 0 belongs to the other theme and must not leak into this one,
    // which falls back to its default.
    EXPECT_EQ(settings.getCurveColor(0), QColor("Cornsilk"));
    settings.saveSettings();
    const QJsonObject plot = readFile();
    EXPECT_EQ(plot.value(otherTheme).toObject(), other);
    EXPECT_EQ(plot.value(theme).toObject().size(), AnnotatedPlot::PlotSettings::colorCount);
    EXPECT_EQ(plot.value("extra").toInt(), 7);
}

TEST_F(PlotSettingsTest, MembersAreReadByIndexUpToTheirCount)
{
    struct Case
    {
        std::initializer_list<int> members;
        int lastRead;  // highest index taken from the file
        // -1 means that no index is checked for its default.
        int firstKept; // an index that keeps its default
    } cases[] = {{{0, 1, 2, 3, 7}, 3, 4},
                 {{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                   15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
                  20,
                  -1}};
    const QRgb stored = qRgba(10, 20, 30, 40);
    // The number of members bounds the indexes tried. Five members 0, 1, 2, 3, 7 mean that 0 to 4
    // are looked up: 4 is absent and keeps Peru, and 7 is not reached and keeps Yellow. With 30
    // members the reading still covers the last palette entry, 20.
    for (const Case &c : cases) {
        writeFile(QJsonObject{{theme, colors(c.members, stored)}});
        AnnotatedPlot::PlotSettings settings;
        settings.setConfigPath(calibrations);
        EXPECT_EQ(settings.getCurveColor(static_cast<unsigned>(c.lastRead)).rgba(), stored);
        if (c.firstKept >= 0) {
            EXPECT_EQ(settings.getCurveColor(static_cast<unsigned>(c.firstKept)), QColor("Peru"));
            EXPECT_EQ(settings.getCurveColor(7), QColor("Yellow"));
        }
        EXPECT_FALSE(settings.linearYScale); // no "linYscale" member
    }
}

TEST_F(PlotSettingsTest, IndexesWrapAndTheFirstPathWins)
{
    AnnotatedPlot::PlotSettings settings;
    // The palette has 21 entries, so 25 lands on 25 - 21 = 4.
    settings.setColorCurve(25, Qt::red);
    EXPECT_EQ(settings.getCurveColor(4), QColor(Qt::red));
    // A negative index must not change entry 0, which is read back through 21, as 21 wraps to 0.
    settings.setColorCurve(-1, Qt::green);
    EXPECT_EQ(settings.getCurveColor(21), QColor("Cornsilk"));
    settings.saveSettings(); // no file chosen yet: nothing is written anywhere
    EXPECT_FALSE(QFile::exists("Plot.json"));

    settings.setConfigPath(calibrations);
    QTemporaryDir other;
    settings.setConfigPath(other.path());
    EXPECT_EQ(settings.filePath(), QFileInfo(file).absoluteFilePath());
}

// Texts of the operator notices given while it lives.
class NoticeSpy
{
public:
    // Counting starts at construction, so the spy has to exist before the call whose notice is
    // expected.
    NoticeSpy() : m_spy(&Logger::instance(), &Logger::userMessageLogged) {}
    QStringList texts() const
    {
        QStringList result;
        for (const QList<QVariant> &call : m_spy)
            result.append(call.at(0).toString());
        return result;
    }

private:
    QSignalSpy m_spy;
};

QByteArray bytesOf(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool isFifo(const QString &path)
{
    // The word struct is needed because the function stat hides the type of the same name. lstat
    // looks at the path itself, so a link to a FIFO does not count as one.
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A damaged file used to be replaced by the defaults at exit without a word.
TEST_F(PlotSettingsTest, DamagedFileIsMovedAsideWithItsBytesAndTheOperatorTold)
{
    // From unreadable text to valid JSON with a wrong type at each level. The dark and light
    // palettes are each damaged once, so whichever theme is in force, damage in the other one's
    // palette must be found too.
    const QByteArray cases[] = {
        "",
        "{\"Plot\": {\"linYscale\": false, \"dark\": {\"0\": 42",
        "not json at all",
        "[1, 2, 3]",
        "{\"Plot\": 5}",
        "{\"Plot\": {\"dark\": [1, 2]}}",
        "{\"Plot\": {\"light\": {\"0\": \"red\"}}}",
        "{\"Plot\": {\"linYscale\": \"yes\"}}",
    };
    for (const QByteArray &damaged : cases) {
        QDir(dir.path()).mkpath("config");
        // Clears the copy left by the previous case, so the bytes compared below can only come
        // from this one.
        QFile::remove(file + ".damaged");
        {
            // The inner scope closes the file, which flushes its bytes before the settings read
            // it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(damaged);
        }
        NoticeSpy notices;
        AnnotatedPlot::PlotSettings settings;
        settings.setConfigPath(calibrations);
        EXPECT_EQ(settings.getCurveColor(0), QColor("Cornsilk")) << damaged.constData();
        ASSERT_EQ(notices.texts().size(), 1) << damaged.constData();
        EXPECT_TRUE(notices.texts().first().contains(QDir::toNativeSeparators(file + ".damaged")))
            << notices.texts().first().toStdString();
        EXPECT_TRUE(settings.saveSettings(true));
        // Checked after the save, which must write a fresh file and leave the copy that was moved
        // aside untouched.
        EXPECT_EQ(bytesOf(file + ".damaged"), damaged);
        EXPECT_EQ(readFile().value(theme).toObject().size(), AnnotatedPlot::PlotSettings::colorCount);
    }
}

// A FIFO in place of the file froze the program; one behind a link was replaced at exit.
TEST_F(PlotSettingsTest, FileThatIsNoRegularFileIsLeftAloneAndNeverWritten)
{
    QDir(dir.path()).mkpath("config");
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const bool throughLink : {false, true}) {
        // Removing a link leaves its target, so the FIFO behind it survives.
        QFile::remove(file);
        if (throughLink)
            ASSERT_TRUE(QFile::link(fifo, file));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        NoticeSpy notices;
        AnnotatedPlot::PlotSettings settings;
        // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file
        // has to be found out before any plain open.
        settings.setConfigPath(calibrations);
        EXPECT_EQ(notices.texts().size(), 1);
        // Gives the save a change to store; it still has to report success, write nothing and add
        // no second notice.
        settings.setColorCurve(0, Qt::red);
        EXPECT_TRUE(settings.saveSettings(true));
        EXPECT_TRUE(throughLink ? QFileInfo(file).isSymLink() : isFifo(file));
        EXPECT_TRUE(isFifo(fifo));
        EXPECT_EQ(notices.texts().size(), 1);
    }
}

// A save that fails (here the disk fills up) used to be dropped without a word.
TEST_F(PlotSettingsTest, FailedSaveKeepsTheOldFileAndIsTold)
{
    writeFile(QJsonObject{{theme, colors({0}, qRgba(1, 2, 3, 255))}});
    const QByteArray before = bytesOf(file);
    AnnotatedPlot::PlotSettings settings;
    settings.setConfigPath(calibrations);
    settings.setColorCurve(1, Qt::red);

    NoticeSpy notices;
    struct rlimit saved
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the save can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Only the soft limit is lowered, since an unprivileged process may raise it again up to the
    // hard one. The full palette needs more than 64 bytes, so the save cannot succeed.
    limit.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked later: the limit holds for the whole process, and an
    // assertion that returned here would leave it in force.
    const bool stored = settings.saveSettings(true);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(stored);
    EXPECT_EQ(bytesOf(file), before);
    ASSERT_EQ(notices.texts().size(), 1);
    EXPECT_TRUE(notices.texts().first().contains(QDir::toNativeSeparators(file)));
}

// Members of others read within the 1 MiB bound were written back indented, beyond it: the
// next start moved the file aside. What a save writes reads back, or the save is refused and
// told, the old file kept.
TEST_F(PlotSettingsTest, SavedFileStaysWithinTheReadersBound)
{
    // Others' members: a few hundred nested ones, whose indentation makes the difference, and a
    // long text for the bulk. Tens of thousands of small members cost millions of allocations,
    // each of whose stacks the address sanitizer records: minutes for this test alone.
    const auto others = [](qint64 textBytes) {
        QJsonObject members;
        // Zero padding gives each key six characters, and the nesting makes indentation add dozens
        // of bytes per member.
        for (int i = 0; i < 1000; ++i)
            members.insert(QString("%1").arg(i, 6, 10, QChar('0')),
                           QJsonObject{{"a", QJsonObject{{"b", 1}}}});
        // Each x takes one byte in the file, so the compact size grows by exactly textBytes.
        members.insert("text", QString(static_cast<int>(textBytes), QChar('x')));
        return members;
    };
    const auto document = [](const QJsonObject &plot) { return QJsonDocument(QJsonObject{{"Plot", plot}}); };
    const auto compactSize = [&](const QJsonObject &plot) {
        return static_cast<qint64>(document(plot).toJson(QJsonDocument::Compact).size());
    };
    const auto writeCompact = [&](const QJsonObject &plot) {
        QDir(dir.path()).mkpath("config");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(document(plot).toJson(QJsonDocument::Compact));
    };
    const qint64 bound = AnnotatedPlot::PlotSettings::maxFileBytes;
    // Size with an empty text; bound - n - withoutText then gives a text that makes the compact
    // file exactly bound - n bytes long.
    const qint64 withoutText = compactSize(QJsonObject{{"others", others(0)}});

    // Near the bound compact, beyond it indented.
    const QJsonObject near = others(bound - 12 * 1024 - withoutText);
    writeCompact(QJsonObject{{"others", near}});
    ASSERT_LT(bytesOf(file).size(), bound - 8 * 1024);
    ASSERT_GT(document(QJsonObject{{"others", near}}).toJson().size(), bound);
    {
        AnnotatedPlot::PlotSettings settings;
        settings.setConfigPath(calibrations);
        settings.setColorCurve(1, Qt::red);
        EXPECT_TRUE(settings.saveSettings(true));
    }
    EXPECT_LE(bytesOf(file).size(), bound);
    EXPECT_EQ(readFile().value("others").toObject(), near);

    // So near that the own colours do not fit even compact.
    writeCompact(QJsonObject{{"others", others(bound - 64 - withoutText)}});
    const QByteArray before = bytesOf(file);
    ASSERT_EQ(before.size(), bound - 64);
    AnnotatedPlot::PlotSettings settings;
    settings.setConfigPath(calibrations);
    settings.setColorCurve(1, Qt::red);
    // Created after loading, so the single notice expected below comes from the refused save.
    NoticeSpy notices;
    EXPECT_FALSE(settings.saveSettings(true));
    EXPECT_EQ(bytesOf(file), before);
    ASSERT_EQ(notices.texts().size(), 1);
    EXPECT_TRUE(notices.texts().first().contains(QDir::toNativeSeparators(file)));
}

} // namespace
