// The plot colour file: read as at the first plot, a damaged one moved aside.
#include "fuzzfile.h"
#include "panelfuzz.h"

#include "plots/plotsettings.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication("plot_settings_fuzz");
    const QString folder = QString::fromStdString(fuzzScratchFolder());
    QDir(folder).mkpath(QStringLiteral("config"));
    QDir(folder).mkpath(QStringLiteral("calibrations"));
    QDir(folder + QStringLiteral("/config")).removeRecursively();
    QDir(folder).mkpath(QStringLiteral("config"));
    writeFuzzFile("config/plot_settings.json", data, size);
    AnnotatedPlot::PlotSettings settings;
    settings.setConfigPath(folder + QStringLiteral("/calibrations"));
    (void)settings.getCurveColor(0);
    return 0;
}
