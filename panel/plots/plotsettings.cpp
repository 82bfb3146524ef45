#include "plots/plotsettings.h"

#include "base/curvepalette.h"
#include "base/datafolderlock.h"
#include "base/filebaseline.h"
#include "base/iconprovider.h"
#include "base/saveguard.h"
#include "base/storedfilenotice.h"
#include "collectionfromjsonloader.h"
#include "collectiontojsonsaver.h"

#include <logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QVariant>

#include <exception>
#include <stdexcept>

namespace {

const char *const collectionName = "Plot";
const char *const linearKey = "linYscale";

enum class PlotFile { Read, Missing, Damaged, LeftAlone };

// A file this program wrote: the "Plot" object, a boolean flag and palettes that are
// objects of numbers. Anything else was cut or written by someone else.
bool hasPlotShape(const QHash<QString, QVariant> &top)
{
    const QVariant plotValue = top.value(collectionName);
    if (top.size() != 1 || plotValue.userType() != QMetaType::QVariantHash)
        return false;
    const QHash<QString, QVariant> plot = plotValue.toHash();
    if (plot.contains(linearKey) && plot.value(linearKey).userType() != QMetaType::Bool)
        return false;
    for (const char *theme : {"dark", "light"}) {
        if (!plot.contains(theme))
            continue;
        if (plot.value(theme).userType() != QMetaType::QVariantHash)
            return false;
        const QHash<QString, QVariant> colors = plot.value(theme).toHash();
        for (auto it = colors.cbegin(); it != colors.cend(); ++it)
            if (it.value().userType() != QMetaType::Double)
                return false;
    }
    return true;
}

// The file's "Plot" object; reason tells why a file that is there was not read, bytes holds
// what was read.
PlotFile readPlotObject(const QString &path, QHash<QString, QVariant> &plot, QString *reason = nullptr,
                        QByteArray *bytes = nullptr)
{
    QHash<QString, QVariant> top;
    CollectionFromJsonLoader loader(path);
    loader.setMaxBytes(AnnotatedPlot::PlotSettings::maxFileBytes);
    const bool loaded = loader.loadCollection(QString(), top);
    if (bytes)
        *bytes = loader.bytesRead();
    if (!loaded) {
        switch (loader.status()) {
        case CollectionFromJsonLoader::Status::Missing:
            return PlotFile::Missing;
        case CollectionFromJsonLoader::Status::NotRegular:
            if (reason)
                *reason = StoredFileNotice::reason(StoredFile::ReadStatus::NotRegular);
            return PlotFile::LeftAlone;
        case CollectionFromJsonLoader::Status::ReadError:
            if (reason)
                *reason = StoredFileNotice::reason(StoredFile::ReadStatus::ReadError);
            return PlotFile::LeftAlone;
        case CollectionFromJsonLoader::Status::TooLarge:
            if (reason)
                *reason = StoredFileNotice::reason(StoredFile::ReadStatus::TooLarge);
            return PlotFile::Damaged;
        case CollectionFromJsonLoader::Status::Ok:
        case CollectionFromJsonLoader::Status::NotJsonObject:
            break;
        }
        if (reason)
            *reason = StoredFileNotice::damagedContent();
        return PlotFile::Damaged;
    }
    if (!hasPlotShape(top)) {
        if (reason)
            *reason = StoredFileNotice::damagedContent();
        return PlotFile::Damaged;
    }
    plot = top.value(collectionName).toHash();
    return PlotFile::Read;
}

} // namespace

AnnotatedPlot::PlotSettings::PlotSettings()
{
    for (int i = 0; i < colorCount; ++i)
        m_colors[static_cast<size_t>(i)] = curvePalette::defaultColor(i);
}

void AnnotatedPlot::PlotSettings::setConfigPath(const QString &calibrationsPath)
{
    if (!m_filePath.isEmpty())
        return;
    QDir dir(calibrationsPath);
    dir.cdUp();
    dir.mkdir("config");
    dir.cd("config");
    m_filePath = dir.absoluteFilePath("plot_settings.json");
    loadSettings();
    // Saved while the application still runs: the logger and the icon provider that
    // the save relies on are gone by the time statics are destroyed.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app, [this] { saveSettings(); }, Qt::UniqueConnection);
    }
}

void AnnotatedPlot::PlotSettings::loadSettings()
{
    m_themeName = IconProvider::instance()->isDark() ? "dark" : "light";
    QHash<QString, QVariant> plot;
    QString reason;
    QByteArray bytes;
    const PlotFile result = readPlotObject(m_filePath, plot, &reason, &bytes);
    // What a later save compares the file with: another window may write it meanwhile.
    if (result == PlotFile::Read)
        FileBaseline::record(m_filePath, bytes);
    else
        FileBaseline::recordMissing(m_filePath);
    if (result == PlotFile::Damaged || result == PlotFile::LeftAlone) {
        QString keptAs;
        if (result == PlotFile::Damaged)
            keptAs = StoredFile::keepAside(m_filePath);
        // A damaged file that could not be moved is left alone as well.
        m_leftAlone = keptAs.isEmpty();
        const QString usedInstead =
            m_leftAlone ? QCoreApplication::translate("AnnotatedPlot",
                                                      "Default plot colours are used and not saved to it.")
                        : QCoreApplication::translate("AnnotatedPlot", "Default plot colours are used.");
        Logger::instance().warning(QStringLiteral("Plot settings file %1 not read").arg(m_filePath));
        StoredFileNotice::unread(m_filePath, reason, keptAs, usedInstead);
    }
    m_readContent = ownContent();
    if (result != PlotFile::Read)
        return;
    linearYScale = plot.value(linearKey).toBool();
    const QHash<QString, QVariant> theme = plot.value(m_themeName).toHash();
    const int n = std::min(static_cast<int>(theme.size()), static_cast<int>(colorCount));
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const uint rgba = theme.value(QString::number(i)).toUInt(&ok);
        if (ok)
            m_colors[static_cast<size_t>(i)] = QColor::fromRgba(rgba);
    }
    m_readContent = ownContent();
}

bool AnnotatedPlot::PlotSettings::saveSettings(bool tellOperator) const
{
    if (m_filePath.isEmpty() || m_leftAlone || !DataFolderLock::savesAllowed())
        return true;
    const QByteArray content = ownContent();
    if (content == m_lastSaveContent)
        return m_lastSaveWritten;
    bool saved = false;
    try {
        QHash<QString, QVariant> colors;
        for (int i = 0; i < colorCount; ++i)
            colors.insert(QString::number(i), static_cast<uint>(m_colors[static_cast<size_t>(i)].rgba()));
        QHash<QString, QVariant> plot;
        // Members of the file other than ours are kept; a file damaged since it was
        // read goes aside first, one that is no longer a regular file is not replaced.
        const PlotFile before = readPlotObject(m_filePath, plot);
        const bool writable = before == PlotFile::Read || before == PlotFile::Missing ||
                              (before == PlotFile::Damaged && !StoredFile::keepAside(m_filePath).isEmpty());
        if (!writable)
            throw std::runtime_error("plot settings file not replaceable");
        plot.insert(m_themeName, colors);
        plot.insert(linearKey, linearYScale);
        saved = writeGuarded(plot, content);
    } catch (const std::exception &) {
    }
    if (!saved) {
        Logger::instance().warning(QStringLiteral("Plot settings file %1 not saved").arg(m_filePath));
        if (tellOperator)
            StoredFileNotice::saveFailed(m_filePath);
    }
    m_lastSaveContent = content;
    m_lastSaveWritten = saved;
    return saved;
}

// Another window may have saved the file since this one read it: it is not written over.
bool AnnotatedPlot::PlotSettings::writeGuarded(const QHash<QString, QVariant> &plot,
                                               const QByteArray &content) const
{
    CollectionToJsonSaver saver(m_filePath);
    saver.setMaxBytes(maxFileBytes); // never a file the next start refuses
    const QByteArray bytes = saver.documentFor(collectionName, plot);
    if (bytes.isEmpty())
        return false;
    const SaveGuard::Outcome outcome =
        SaveGuard::write(m_filePath, bytes, [&] { return content != m_readContent; });
    if (outcome == SaveGuard::Outcome::Written)
        m_readContent = content;
    return SaveGuard::succeeded(outcome);
}

QByteArray AnnotatedPlot::PlotSettings::ownContent() const
{
    QByteArray content = m_themeName.toUtf8() + (linearYScale ? ";linear" : ";log");
    for (const QColor &color : m_colors)
        content += ';' + QByteArray::number(color.rgba());
    return content;
}

void AnnotatedPlot::PlotSettings::setColorCurve(int n, const QColor &color)
{
    if (n < 0)
        return;
    m_colors[static_cast<size_t>(n % colorCount)] = color;
}

QColor AnnotatedPlot::PlotSettings::getCurveColor(unsigned n) const
{
    return m_colors[n % colorCount];
}
