// Renders SVG files into PNG pictures of a given size, with Qt's own SVG renderer
// (the one the program uses), so the raster artwork matches what the program shows.
// Usage: svgrender SIZE IN.svg OUT.png [IN.svg OUT.png ...]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

static bool renderOne(int size, const QString &in, const QString &out)
{
    QSvgRenderer renderer(in);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(in));
        return false;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: svgrender SIZE IN.svg OUT.png [IN.svg OUT.png ...]\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    bool ok = size > 0;
    for (int i = 2; ok && i + 1 < argc; i += 2)
        ok = renderOne(size, QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]));
    return ok ? 0 : 1;
}
