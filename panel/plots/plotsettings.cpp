#include "plots/plotsettings.h"

#include "base/curvepalette.h"
#include "base/datafolderlock.h"
#include "base/iconprovider.h"
#include "base/storedfilenotice.h"
#include "base/storedfileroad.h"
#include "collectionfromjsonloader.h"
#include "collectiontojsonsaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QVariant>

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

// The file's "Plot" object from what was read of it; reason tells why a file that is there
// is not used.
PlotFile plotObjectOf(const StoredFileRoad::Reading &reading, QHash<QString, QVariant> &plot,
                      QString *reason = nullptr)
{
    const auto because = [reason](const QString &text) {
        if (reason)
            *reason = text;
    };
    switch (reading.status) {
    case StoredFile::ReadStatus::Missing:
        return PlotFile::Missing;
    case StoredFile::ReadStatus::NotRegular:
    case StoredFile::ReadStatus::ReadError:
        because(StoredFileNotice::reason(reading.status));
        return PlotFile::LeftAlone;
    case StoredFile::ReadStatus::TooLarge:
        because(StoredFileNotice::reason(reading.status));
        return PlotFile::Damaged;
    case StoredFile::ReadStatus::Ok:
        break;
    }
    QHash<QString, QVariant> top;
    CollectionFromJsonLoader loader;
    loader.setContent(reading.bytes);
    if (!loader.loadCollection(QString(), top) || !hasPlotShape(top)) {
        because(StoredFileNotice::damagedContent());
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
    const QString folder = folderBeside(calibrationsPath);
    QDir().mkdir(folder);
    m_filePath = QDir(folder).absoluteFilePath(QLatin1String(fileName));
    loadSettings();
    // Saved while the application still runs: the logger and the icon provider that
    // the save relies on are gone by the time statics are destroyed.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app, [this] { saveSettings(); }, Qt::UniqueConnection);
    }
}

QString AnnotatedPlot::PlotSettings::folderBeside(const QString &calibrationsPath)
{
    QDir dir(calibrationsPath);
    dir.cdUp();
    return dir.absoluteFilePath(QStringLiteral("config"));
}

void AnnotatedPlot::PlotSettings::loadSettings()
{
    m_themeName = IconProvider::instance()->isDark() ? "dark" : "light";
    QHash<QString, QVariant> plot;
    QString reason;
    // What a later save compares the file with: another window may write it meanwhile.
    const StoredFileRoad::Reading reading = StoredFileRoad::read(m_filePath, maxFileBytes);
    const PlotFile result = plotObjectOf(reading, plot, &reason);
    if (result == PlotFile::Damaged || result == PlotFile::LeftAlone) {
        QString keptAs;
        if (result == PlotFile::Damaged)
            keptAs = StoredFileRoad::setAside(reading);
        else
            StoredFileRoad::leaveAlone(m_filePath);
        // A damaged file that could not be moved is left alone as well.
        m_leftAlone = keptAs.isEmpty();
        const QString usedInstead =
            m_leftAlone ? QCoreApplication::translate("AnnotatedPlot",
                                                      "Default plot colours are used and not saved to it.")
                        : QCoreApplication::translate("AnnotatedPlot", "Default plot colours are used.");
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
    QHash<QString, QVariant> colors;
    for (int i = 0; i < colorCount; ++i)
        colors.insert(QString::number(i), static_cast<uint>(m_colors[static_cast<size_t>(i)].rgba()));
    // Members of the file other than ours are kept; a file damaged since it was read goes
    // aside first, one that is no longer a regular file is not replaced.
    QHash<QString, QVariant> plot;
    QString refused;
    const StoredFileRoad::Reading now = StoredFileRoad::look(m_filePath, maxFileBytes);
    const PlotFile before = plotObjectOf(now, plot, &refused);
    // A window that only keeps its changes beside the files moves none of them aside.
    const bool writable = before == PlotFile::Read || before == PlotFile::Missing ||
                          DataFolderLock::keepsChangesBeside() ||
                          (before == PlotFile::Damaged && !StoredFileRoad::setAside(now).isEmpty());
    bool saved = false;
    if (!writable) {
        StoredFileRoad::refuseSave(m_filePath, refused);
    } else {
        plot.insert(m_themeName, colors);
        plot.insert(linearKey, linearYScale);
        saved = writeGuarded(plot, content);
    }
    if (!saved && tellOperator)
        StoredFileNotice::saveFailed(m_filePath);
    m_lastSaveContent = content;
    m_lastSaveWritten = saved;
    return saved;
}

bool AnnotatedPlot::PlotSettings::hasOwnChanges() const
{
    return !m_filePath.isEmpty() && !m_leftAlone && ownContent() != m_readContent;
}

// Another window may have saved the file since this one read it: it is not written over.
bool AnnotatedPlot::PlotSettings::writeGuarded(const QHash<QString, QVariant> &plot,
                                               const QByteArray &content) const
{
    const StoredFileRoad::Outcome outcome =
        StoredFileRoad::saveJson(m_filePath, CollectionToJsonSaver::toJson(collectionName, plot),
                                 maxFileBytes, [&] { return content != m_readContent; });
    if (outcome == StoredFileRoad::Outcome::Written)
        m_readContent = content;
    return StoredFileRoad::succeeded(outcome);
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
