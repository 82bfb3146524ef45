/*
 * Turns short icon names into resource paths under the folder of one theme and loads icons or
 * pixmaps from them. The lookups share the path built by controlPath, so the theme chosen in the
 * constructor decides what they all return. The SVG renderer at the end is independent of the
 * provider and takes a full path.
 */
#include "base/iconprovider.h"

#include "base/applicationoptions.h"
#include "base/panelresources.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

IconProvider *IconProvider::instance()
{
    static IconProvider provider(load_from_cache().color_theme);
    return &provider;
}

// Zero selects dark and any other number light, so 2 also gives light.
IconProvider::IconProvider(int colorTheme)
    : m_themeFolder(colorTheme != 0 ? QStringLiteral("light") : QStringLiteral("dark")),
      m_dark(colorTheme == 0)
{
    initPanelResources();
}

QString IconProvider::controlPath(const QString &name) const
{
    return QStringLiteral(":/icons/%1/control/%2").arg(m_themeFolder, name);
}

QIcon IconProvider::getIcon(const QString &name) const
{
    return QIcon(controlPath(name));
}

QIcon IconProvider::getIcon(const QString &offName, const QString &onName) const
{
    QIcon icon;
    icon.addPixmap(QPixmap(controlPath(offName)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap(controlPath(onName)), QIcon::Normal, QIcon::On);
    return icon;
}

QPixmap IconProvider::getPixmap(const QString &name) const
{
    return QPixmap(controlPath(name));
}

QString IconProvider::getIconName(const QString &name) const
{
    return controlPath(name) + QStringLiteral(".svg");
}

QPixmap renderSvgToPixmap(const QString &path, const QSize &size)
{
    QSvgRenderer renderer(path);
    // A default QSize() is (-1, -1), hence invalid, and selects the file's own size.
    const QSize targetSize = size.isValid() ? size : renderer.defaultSize();
    QImage image(targetSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // A new QImage holds uninitialised pixels. Source mode overwrites them with transparency,
    // whereas SourceOver would leave them as they are.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}
