/*
 * Keeps the curve palette and the linear y flag between runs in a JSON file. The constructor fills
 * in default colours, setConfigPath picks the file and loads it over them, and saveSettings runs
 * when the application is about to quit. The palette is stored per theme, under the theme name
 * found at load time.
 */
#include "widgets/plot/plotsettings.h"

#include "collectionfromjsonloader.h"
#include "collectiontojsonsaver.h"
#include "resources/iconprovider.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QVariant>

#include <exception>

namespace {

const char *const collectionName = "Plot";
const char *const linearKey = "linYscale";

const char *const defaultColorNames[AnnotatedPlot::PlotSettings::colorCount] = {
    "Cornsilk", "LightSalmon", "Cyan",        "HotPink",     "Peru",          "PaleTurquoise", "SteelBlue",
    "Yellow",   "Fuchsia",     "PaleGreen",   "Maroon",      "Green",         "Blue",          "Magenta",
    "DarkMagenta", "DarkGreen", "DarkBlue",   "Aquamarine",  "Darkgoldenrod", "Darkcyan",      "Darkslateblue"};

// The file's "Plot" object, or an empty hash when the file cannot be read.
bool readPlotObject(const QString &path, QHash<QString, QVariant> &plot)
{
    QHash<QString, QVariant> top;
    CollectionFromJsonLoader loader(path);
    if (!loader.loadCollection(QString(), top))
        return false;
    plot = top.value(collectionName).toHash();
    return true;
}

} // namespace

AnnotatedPlot::PlotSettings::PlotSettings()
{
    for (int i = 0; i < colorCount; ++i)
        m_colors[static_cast<size_t>(i)] = QColor(defaultColorNames[i]);
}

void AnnotatedPlot::PlotSettings::setConfigPath(const QString &calibrationsPath)
{
    if (!m_filePath.isEmpty())
        return;
    // For "/data/calibrations" the file is "/data/config/plot_settings.json". mkdir comes before
    // cd because cd fails on a missing folder; if the folder exists already, the failed mkdir does
    // no harm.
    QDir dir(calibrationsPath);
    dir.cdUp();
    dir.mkdir("config");
    dir.cd("config");
    m_filePath = dir.absoluteFilePath("plot_settings.json");
    loadSettings();
    // Saved while the application still runs: the logger and the icon provider that
    // the save relies on are gone by the time statics are destroyed.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { saveSettings(); },
                         Qt::UniqueConnection);
    }
}

void AnnotatedPlot::PlotSettings::loadSettings()
{
    // Set before the file is read, so that saveSettings has the right theme key even when there is
    // no file yet.
    m_themeName = IconProvider::instance()->isDark() ? "dark" : "light";
    QHash<QString, QVariant> plot;
    if (!readPlotObject(m_filePath, plot))
        return;
    linearYScale = plot.value(linearKey).toBool();
    const QHash<QString, QVariant> theme = plot.value(m_themeName).toHash();
    // Entries are keyed "0", "1" and so on. A theme with 5 entries replaces the first five colours
    // and leaves the defaults for the rest; one with 30 is cut at colorCount.
    const int n = std::min(static_cast<int>(theme.size()), static_cast<int>(colorCount));
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const uint rgba = theme.value(QString::number(i)).toUInt(&ok);
        if (ok)
            m_colors[static_cast<size_t>(i)] = QColor::fromRgba(rgba);
    }
}

void AnnotatedPlot::PlotSettings::saveSettings() const
{
    if (m_filePath.isEmpty())
        return;
    try {
        QHash<QString, QVariant> colors;
        // The colour is stored as one unsigned number including alpha: opaque red, 0xffff0000,
        // becomes 4294901760, which would not fit a signed int.
        for (int i = 0; i < colorCount; ++i)
            colors.insert(QString::number(i), static_cast<uint>(m_colors[static_cast<size_t>(i)].rgba()));
        QHash<QString, QVariant> plot;
        // The file is read again first so that the other theme's palette survives; only this theme
        // and the y flag are replaced. If it cannot be read, the object starts empty.
        readPlotObject(m_filePath, plot);
        plot.insert(m_themeName, colors);
        plot.insert(linearKey, linearYScale);
        CollectionToJsonSaver saver(m_filePath);
        saver.saveCollection(collectionName, plot);
    } catch (const std::exception &) {
        // Nothing to report to at this point; the palette is simply not kept.
    }
}

void AnnotatedPlot::PlotSettings::setColorCurve(int n, const QColor &color)
{
    if (n < 0)
        return;
    // Indexes wrap round the palette: with 21 colours, curve 23 shares colour 2. Negative ones are
    // refused above because their remainder would be negative.
    m_colors[static_cast<size_t>(n % colorCount)] = color;
}

QColor AnnotatedPlot::PlotSettings::getCurveColor(unsigned n) const
{
    return m_colors[n % colorCount];
}
