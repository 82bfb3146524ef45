#pragma once

#include "widgets/plot/annotatedplot.h"

#include <QColor>
#include <QString>

#include <array>

// The plots' saved appearance: the linear y flag and a palette of curve colours per
// colour theme, kept in "config/plot_settings.json" beside the calibrations folder.
class AnnotatedPlot::PlotSettings
{
public:
    static constexpr int colorCount = 21;

    PlotSettings();
    PlotSettings(const PlotSettings &) = delete;
    PlotSettings &operator=(const PlotSettings &) = delete;

    // Only the first call with a folder takes effect: it fixes the file and loads it.
    void setConfigPath(const QString &calibrationsPath);
    void loadSettings();
    // Nothing is written while no file has been chosen.
    void saveSettings() const;
    void setColorCurve(int n, const QColor &color);
    QColor getCurveColor(unsigned n) const;

    QString filePath() const { return m_filePath; }
    QString themeName() const { return m_themeName; }

    bool linearYScale = true;

private:
    std::array<QColor, colorCount> m_colors;
    QString m_filePath;
    QString m_themeName = "dark";
};
