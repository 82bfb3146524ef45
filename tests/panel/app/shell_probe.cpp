// The program's start and shutdown, as main runs them, with a few hooks for tests and the
// start-up benchmark, steered by environment variables (the command line belongs to the
// application object):
//   RFC_PROBE_GEOMETRY=x,y,w,h  move the shown window there, then close it
//   RFC_PROBE_REPORT=1          print "shown x,y,w,h" once the window is exposed, then close it
// Without either the window stays open like the real program's.
#include "app/mainwindow.h"
#include "app/panelapp.h"
#include "app/screenfactory.h"

#include <QTimer>
#include <QWindow>

#include <exception>
#include <iostream>

namespace {

QString geometryText(const QRect &rect)
{
    return QString("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

void reportWhenExposed(MainWindow &window, bool closeAfter)
{
    auto *timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, closeAfter]() {
        if (!window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        timer->stop();
        std::cout << "shown " << geometryText(window.geometry()).toStdString() << std::endl;
        if (closeAfter)
            window.close();
    });
    timer->start(0);
}

} // namespace

int main(int argc, char **argv)
{
    ignoreFileSizeLimitSignal(); // before the first line is written
    if (!checkQtVersion(argc > 0 ? argv[0] : nullptr))
        return -1;
    ScreenFactory::registerProgramScreens();
    try {
        PanelApp app(argc, argv);
        app.setup();
        MainWindow window(nullptr);
        window.setTechno(app.isTechno());

        const QStringList place = qEnvironmentVariable("RFC_PROBE_GEOMETRY").split(',', Qt::SkipEmptyParts);
        if (place.size() == 4) {
            window.setGeometry(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
            reportWhenExposed(window, true);
        } else if (qEnvironmentVariableIntValue("RFC_PROBE_REPORT") == 1) {
            reportWhenExposed(window, true);
        }
        return app.exec();
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
        return -1;
    }
}
