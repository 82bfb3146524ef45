// The plot colour file: first run, themes kept apart, members read by index.
#include "widgets/plot/plotsettings.h"

#include "resources/iconprovider.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test points a plot settings object at a temporary directory and compares the colours it
// returns with the JSON on disk. The fixture picks the paths and theme names, one helper plants a
// file and another reads back what a save left. A planted file must exist before setConfigPath,
// since the colours are checked straight after that call. Colours live under "Plot", in one object
// per theme keyed by decimal index.
class PlotSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir("calibrations");
        calibrations = dir.filePath("calibrations");
        // The config folder is a sibling of calibrations and is not created here, so a first save
        // has to create it.
        file = dir.filePath("config/plot_settings.json");
        // Taken from the running icon provider, so the tests hold under a dark or a light theme.
        theme = IconProvider::instance()->isDark() ? "dark" : "light";
        otherTheme = theme == "dark" ? "light" : "dark";
    }

    void writeFile(const QJsonObject &plot)
    {
        QDir(dir.path()).mkpath("config");
        // The local QFile closes on return, which flushes the JSON before any settings object
        // reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(QJsonObject{{"Plot", plot}}).toJson());
    }

    QJsonObject readFile() const
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        // A missing or malformed "Plot" yields an empty object, so the caller's expectations fail
        // rather than the read.
        return QJsonDocument::fromJson(in.readAll()).object().value("Plot").toObject();
    }

    static QJsonObject colors(std::initializer_list<int> indexes, QRgb rgba)
    {
        QJsonObject object;
        for (int i : indexes)
            object.insert(QString::number(i), static_cast<double>(rgba));
        return object;
    }

    QTemporaryDir dir;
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
    const QJsonObject other = colors({0, 1, 2}, qRgba(1, 2, 3, 255));
    writeFile(QJsonObject{{otherTheme, other}, {"linYscale", true}, {"extra", 7}});
    AnnotatedPlot::PlotSettings settings;
    settings.setConfigPath(calibrations);
    // The file exists but has no palette for the current theme, so the default colour applies.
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
        int lastRead;      // highest index taken from the file
        // Five members cover indexes 0 to 4: 4 is absent and stays Peru, while 7 is present but
        // past the count and stays Yellow. With thirty members, 20 is still read, and -1 skips the
        // default checks.
        int firstKept;     // an index that keeps its default
    } cases[] = {{{0, 1, 2, 3, 7}, 3, 4}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 24, 25, 26, 27, 28, 29},
                                          20, -1}};
    const QRgb stored = qRgba(10, 20, 30, 40);
    for (const Case &c : cases) {
        writeFile(QJsonObject{{theme, colors(c.members, stored)}});
        AnnotatedPlot::PlotSettings settings;
        settings.setConfigPath(calibrations);
        // Comparing rgba() also proves that the stored alpha of 40 survives loading.
        EXPECT_EQ(settings.getCurveColor(static_cast<unsigned>(c.lastRead)).rgba(), stored);
        if (c.firstKept >= 0) {
            EXPECT_EQ(settings.getCurveColor(static_cast<unsigned>(c.firstKept)), QColor("Peru"));
            EXPECT_EQ(settings.getCurveColor(7), QColor("Yellow"));
        }
        EXPECT_FALSE(settings.linearYScale);  // no "linYscale" member
    }
}

TEST_F(PlotSettingsTest, IndexesWrapAndTheFirstPathWins)
{
    AnnotatedPlot::PlotSettings settings;
    settings.setColorCurve(25, Qt::red);
    // The palette has 21 slots, 0 to 20, so 25 wraps to 4 and 21 below wraps to 0.
    EXPECT_EQ(settings.getCurveColor(4), QColor(Qt::red));
    settings.setColorCurve(-1, Qt::green);
    EXPECT_EQ(settings.getCurveColor(21), QColor("Cornsilk"));
    settings.saveSettings();  // no file chosen yet: nothing is written anywhere
    EXPECT_FALSE(QFile::exists("Plot.json"));

    settings.setConfigPath(calibrations);
    QTemporaryDir other;
    settings.setConfigPath(other.path());
    EXPECT_EQ(settings.filePath(), QFileInfo(file).absoluteFilePath());
}

} // namespace
