// The compiled artwork: every picture the program names decodes, in both themes, and the
// two themes' control icons are drawn for their own background.
#include "base/iconprovider.h"
#include "control_icon_names.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char *const vectorPictures[] = {":/icons/plus_sign.svg",
                                      ":/icons/expand_arrow.svg",
                                      ":/icons/content_panel.svg",
                                      ":/images/dialog-ok.svg",
                                      ":/images/dialog-warning.svg",
                                      ":/images/dialog-error.svg",
                                      ":/images/dialog-information.svg",
                                      ":/images/process-stop.svg",
                                      ":/images/edit-copy.svg",
                                      ":/images/edit-clear.svg",
                                      ":/images/preferences-desktop-locale.svg",
                                      ":/images/preferences-desktop-notification.svg",
                                      ":/images/calibration_stop.svg"};

const char *const rasterPictures[] = {":/images/calibrate-icon.png", ":/images/calibr_status_clean.png",
                                      ":/images/calibr_status_alert.png", ":/images/calibr_status_error.png",
                                      ":/icons/measurecore.ico"};

// Share of opaque pixels and their mean lightness (0..255) of a picture.
struct Ink
{
    double coverage = 0;
    double lightness = 0;
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    int opaque = 0;
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 128)
                continue;
            ++opaque;
            sum += colour.lightness();
        }
    }
    const int total = image.width() * image.height();
    ink.coverage = total ? double(opaque) / total : 0;
    ink.lightness = opaque ? sum / opaque : 0;
    return ink;
}

QImage render(const QString &path, int size)
{
    return renderSvgToPixmap(path, QSize(size, size)).toImage();
}

} // namespace

TEST(Artwork, ControlIconsAreValidVectorsInBothThemes)
{
    for (const char *theme : {"light", "dark"}) {
        for (const char *name : controlIcons) {
            const QString path = QString(":/icons/%1/control/%2.svg").arg(theme, name);
            QSvgRenderer renderer(path);
            ASSERT_TRUE(renderer.isValid()) << path.toStdString();
            // Something is drawn: an empty picture would be an invisible button.
            EXPECT_GT(inkOf(render(path, 32)).coverage, 0.02) << path.toStdString();
        }
    }
}

TEST(Artwork, MonochromeIconsContrastWithTheirThemeBackground)
{
    // Icons drawn in the text colour: dark ink on the light theme's white, light ink on the
    // dark theme's grey. Coloured pictures (red close, green checks) are left out.
    const char *const monochrome[] = {"arrow_down",   "arrow_up",          "collapse-down", "collapse-right",
                                      "expand_arrow", "expand_arrow_bold", "settings_dis",  "save",
                                      "radio_normal", "close_dimmed",      "placeholder",   "marker_table"};
    for (const char *name : monochrome) {
        const Ink light = inkOf(render(QString(":/icons/light/control/%1.svg").arg(name), 32));
        const Ink dark = inkOf(render(QString(":/icons/dark/control/%1.svg").arg(name), 32));
        EXPECT_LT(light.lightness, 110) << name;
        EXPECT_GT(dark.lightness, 150) << name;
    }
}

TEST(Artwork, PicturesOutsideTheThemeFoldersDecode)
{
    for (const char *path : vectorPictures) {
        QSvgRenderer renderer{QString(path)};
        EXPECT_TRUE(renderer.isValid()) << path;
        EXPECT_GT(inkOf(render(path, 32)).coverage, 0.02) << path;
    }
    for (const char *path : rasterPictures) {
        const QImage image(path);
        EXPECT_FALSE(image.isNull()) << path;
        EXPECT_GT(inkOf(image).coverage, 0.05) << path;
    }
}

TEST(Artwork, ProgramIconHoldsSeveralSizes)
{
    QImageReader reader(":/icons/measurecore.ico");
    ASSERT_TRUE(reader.canRead());
    EXPECT_GE(reader.imageCount(), 3);
}

TEST(Artwork, BusyIndicatorAnimates)
{
    QMovie movie(":/icons/busy-indicator.gif");
    ASSERT_TRUE(movie.isValid()) << movie.lastErrorString().toStdString();
    EXPECT_GT(movie.frameCount(), 4);
    ASSERT_TRUE(movie.jumpToFrame(0));
    const QImage first = movie.currentImage();
    // GIF frames are read in sequence only.
    for (int i = 0; i < movie.frameCount() / 2; ++i)
        ASSERT_TRUE(movie.jumpToNextFrame());
    EXPECT_NE(first, movie.currentImage());
    EXPECT_EQ(first.size(), QSize(32, 32));
}

// The marker pictures are red in both themes, the same file in each, with the marked point
// (the triangle's tip, the flag pole's foot) at the picture's centre.
TEST(Artwork, MarkerPicturesAreRedAndPointAtTheirCentre)
{
    const auto isRed = [](const QColor &c) {
        return c.alpha() > 128 && c.red() > 160 && c.green() < 90 && c.blue() < 90;
    };
    for (const char *name : {"marker_symbol", "marker_flag"}) {
        QFile light(QString(":/icons/light/control/%1.svg").arg(name));
        QFile dark(QString(":/icons/dark/control/%1.svg").arg(name));
        ASSERT_TRUE(light.open(QIODevice::ReadOnly) && dark.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(light.readAll(), dark.readAll()) << name;

        const QImage image = render(light.fileName(), 48);
        int red = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                if (!isRed(image.pixelColor(x, y)))
                    continue;
                ++red;
                EXPECT_LT(y, 24) << name << ": nothing below the centre, " << x << "," << y;
                if (QLatin1String(name) == QLatin1String("marker_flag")) {
                    EXPECT_GE(x, 24) << name << ": nothing left of the pole, " << x << "," << y;
                }
            }
        }
        EXPECT_GT(red, 100) << name;
        if (QLatin1String(name) == QLatin1String("marker_symbol")) {
            // The triangle stands upright on its tip: as wide left of the tip as right of it.
            int left = 48, right = -1;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    if (isRed(image.pixelColor(x, y))) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_NEAR(24 - left, right + 1 - 24, 1) << name << ": from " << left << " to " << right;
        }
        // Just above the centre: the tip of the triangle, the foot of the pole.
        const QPoint nearCentre =
            QLatin1String(name) == QLatin1String("marker_flag") ? QPoint(25, 22) : QPoint(24, 21);
        EXPECT_TRUE(isRed(image.pixelColor(nearCentre))) << name;
    }
}
