#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The theme's control icons (":/icons/light/control/" or ":/icons/dark/control/"). The
// theme is taken from the cached options at first use and kept until exit.
class IconProvider
{
public:
    static IconProvider *instance();

    bool isDark() const { return m_dark; }
    QString themeFolder() const { return m_themeFolder; }

    // Names come with or without ".svg"; without it the image reader finds the file.
    QIcon getIcon(const QString &name) const;
    // Off (unchecked) state shows offName, on (checked) state shows onName.
    QIcon getIcon(const QString &offName, const QString &onName) const;
    QPixmap getPixmap(const QString &name) const;
    // ":/icons/<theme>/control/<name>.svg", without checking that it exists.
    QString getIconName(const QString &name) const;

    // A provider of a given colour theme (1 light, else dark); the program uses instance().
    explicit IconProvider(int colorTheme);

private:
    QString controlPath(const QString &name) const;

    QString m_themeFolder;
    bool m_dark;
};

// Renders an SVG file into a transparent pixmap of size (the file's own size when size is
// invalid).
QPixmap renderSvgToPixmap(const QString &path, const QSize &size);
