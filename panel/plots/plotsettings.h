#pragma once

#include "base/curvepalette.h"
#include "plots/annotatedplot.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>

#include <array>

// The plots' saved appearance: the linear y flag and a palette of curve colours per
// colour theme, kept in "config/plot_settings.json" beside the calibrations folder.
class AnnotatedPlot::PlotSettings
{
public:
    static constexpr int colorCount = curvePalette::defaultCount;

    PlotSettings();
    PlotSettings(const PlotSettings &) = delete;
    PlotSettings &operator=(const PlotSettings &) = delete;

    // Only the first call with a folder takes effect: it fixes the file and loads it.
    void setConfigPath(const QString &calibrationsPath);
    // The folder of the file beside the calibrations folder calibrationsPath, and its name.
    static QString folderBeside(const QString &calibrationsPath);
    static constexpr const char *fileName = "plot_settings.json";
    // Read on the road of a stored file (StoredFileRoad). A file that cannot be read is never
    // written over: a damaged one is moved aside and the defaults are used; one that is no
    // regular file, or cannot be opened, is left alone and not saved to. Either way the
    // operator is told.
    void loadSettings();
    // Nothing is written while no file has been chosen or while the file is left alone.
    // False when the file could not be written; the operator is told when asked. The same
    // settings are not written twice: the window's close saves them and the end of the
    // program would repeat that, a failure and its record included.
    bool saveSettings(bool tellOperator = false) const;
    // The settings differ from those read or last written, and a save would write them.
    bool hasOwnChanges() const;

    // Largest plot colour file read; a real one is a few kilobytes.
    static constexpr qint64 maxFileBytes = 1024 * 1024;
    void setColorCurve(int n, const QColor &color);
    QColor getCurveColor(unsigned n) const;

    QString filePath() const { return m_filePath; }
    QString themeName() const { return m_themeName; }

    bool linearYScale = true;

private:
    std::array<QColor, colorCount> m_colors;
    QString m_filePath;
    QString m_themeName = "dark";
    bool m_leftAlone = false; // the file could not be read and is not written either
    // Theme, scale and colours, as compared between saves.
    QByteArray ownContent() const;
    bool writeGuarded(const QHash<QString, QVariant> &plot, const QByteArray &content) const;
    // The settings as read or last written: what tells the changes made in this window.
    mutable QByteArray m_readContent;
    // The settings of the last save and whether it wrote them.
    mutable QByteArray m_lastSaveContent;
    mutable bool m_lastSaveWritten = false;
};
