/*
 * Checks that the panel's compiled-in pictures and style sheets can be found, that the pictures
 * decode, and that icon names follow the theme. A provider built with 1 uses the light folder and
 * one built with 0 the dark folder. Control icons are looked up by bare name through a provider,
 * while the other resources are opened by full path after initPanelResources(). The last tests
 * compare rendered pixels to check two-state icons and SVG drawing.
 */
#include "../resources/control_icon_names.h"
#include "base/iconprovider.h"
#include "base/panelresources.h"

#include "base/applicationoptions.h"

#include <QFile>
#include <QImage>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// Full paths that do not change with the provider's theme. The entry with a doubled slash has to
// resolve just like its neighbours.
const char *const otherResources[] = {":/icons/busy-indicator.gif",
                                      ":/icons/plus_sign.svg",
                                      ":/icons/expand_arrow.svg",
                                      ":/icons/content_panel.svg",
                                      ":/icons/measurecore.ico",
                                      ":/images/dialog-ok.svg",
                                      "://images/dialog-warning.svg",
                                      ":/images/dialog-error.svg",
                                      ":/images/dialog-information.svg",
                                      ":/images/process-stop.svg",
                                      ":/images/edit-copy.svg",
                                      ":/images/edit-clear.svg",
                                      ":/images/preferences-desktop-locale.svg",
                                      ":/images/preferences-desktop-notification.svg",
                                      ":/images/calibrate-icon.png",
                                      ":/images/calibr_status_clean.png",
                                      ":/images/calibr_status_alert.png",
                                      ":/images/calibr_status_error.png",
                                      ":/images/calibration_stop.svg",
                                      ":/stylesheets/light_large.theme",
                                      ":/stylesheets/dark_large.theme",
                                      ":/icons/notification/information.svg",
                                      ":/icons/notification/warning.svg",
                                      ":/icons/notification/error.svg"};

TEST(IconProvider, EveryControlIconResolvesInBothThemes)
{
    for (const int theme : {1, 0}) {
        const IconProvider provider(theme);
        EXPECT_EQ(provider.isDark(), theme == 0);
        for (const char *name : controlIcons) {
            const QString file = provider.getIconName(QString::fromLatin1(name));
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
            // Without the suffix the image reader finds the SVG.
            EXPECT_FALSE(provider.getPixmap(QString::fromLatin1(name)).isNull()) << name;
            // A QIcon made from a file name may load it only when drawn, so a pixmap is requested
            // instead of testing the icon itself for null.
            EXPECT_FALSE(provider.getIcon(QString::fromLatin1(name)).pixmap(16, 16).isNull()) << name;
        }
    }
}

TEST(IconProvider, OtherImagesAndStyleSheetsAreCompiledIn)
{
    initPanelResources();
    for (const char *path : otherResources) {
        const QString file = QString::fromLatin1(path);
        EXPECT_TRUE(QFile::exists(file)) << path;
        // Style sheets are text that QImage cannot decode, so for them existence is the whole
        // check.
        if (!file.endsWith(QLatin1String(".theme"))) {
            EXPECT_FALSE(QImage(file).isNull()) << path;
        }
    }
}

TEST(IconProvider, IconNamesFollowTheTheme)
{
    EXPECT_EQ(IconProvider(1).getIconName(QStringLiteral("settings_dis")),
              QStringLiteral(":/icons/light/control/settings_dis.svg"));
    EXPECT_EQ(IconProvider(0).getIconName(QStringLiteral("settings_dis")),
              QStringLiteral(":/icons/dark/control/settings_dis.svg"));
    const IconProvider *shared = IconProvider::instance();
    // The shared provider takes its theme from the cached options, where color_theme 0 means dark,
    // and repeated calls must hand out the same object.
    EXPECT_EQ(shared->isDark(), load_from_cache().color_theme == 0);
    EXPECT_EQ(shared, IconProvider::instance());
}

TEST(IconProvider, TwoStateIconShowsTheFirstNameUncheckedAndTheSecondChecked)
{
    const IconProvider provider(1);
    const QIcon icon = provider.getIcon(QStringLiteral("marker_add"), QStringLiteral("marker_delete"));
    // At the pictures' own size, so no scaling stands between the compared images.
    const QSize size = provider.getPixmap(QStringLiteral("marker_add")).size();
    const QImage off = icon.pixmap(size, QIcon::Normal, QIcon::Off).toImage();
    const QImage on = icon.pixmap(size, QIcon::Normal, QIcon::On).toImage();
    const QImage add = provider.getPixmap(QStringLiteral("marker_add")).toImage();
    EXPECT_FALSE(off.isNull());
    EXPECT_FALSE(on.isNull());
    // QImage equality also compares the pixel format, so both sides are converted to one format
    // and only the picture can differ.
    EXPECT_EQ(off.convertToFormat(QImage::Format_ARGB32), add.convertToFormat(QImage::Format_ARGB32));
    // QIcon may fall back to another state's picture when one is absent, so a non-null pixmap for
    // On proves little. The size list is kept per state and shows that each has one entry of its
    // own.
    EXPECT_EQ(icon.availableSizes(QIcon::Normal, QIcon::On).size(), 1);
    EXPECT_EQ(icon.availableSizes(QIcon::Normal, QIcon::Off).size(), 1);
}

TEST(RenderSvgToPixmap, SizesAndTransparentBackground)
{
    initPanelResources();
    // A round picture, so its corners lie outside the drawing.
    const QString path = QStringLiteral(":/images/dialog-ok.svg");
    // A default QSize is invalid (-1 by -1) and asks for the size stated in the SVG.
    const QPixmap natural = renderSvgToPixmap(path, QSize());
    EXPECT_EQ(natural.size(), QSvgRenderer(path).defaultSize()) << "the file's own size";
    const QPixmap small = renderSvgToPixmap(path, QSize(16, 16));
    ASSERT_EQ(small.size(), QSize(16, 16));
    const QImage image = small.toImage();
    // The centre of this pixel is about 10.6 from the middle of the 16 by 16 image, beyond the
    // circle's largest possible radius of 8. Alpha 0 here needs a pixmap cleared before drawing,
    // as a new QPixmap starts uninitialized.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner outside the drawing stays transparent";
    EXPECT_GT(qAlpha(image.pixel(8, 8)), 0) << "the drawing is painted";
}

} // namespace
