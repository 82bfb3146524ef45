// The walk: starts the program as its main does, on the virtual X screen, and goes through
// it as a newcomer would, one step per test, one picture per step.
//
//   gui_walk --shots=DIR [--second] [gtest options]
//
// Without --second it runs the steps of the first start; with it, those of a second start
// on the same home folder (none yet).

#include "walksession.h"

#include "app/mainwindow.h"
#include "app/panelapp.h"
#include "app/screenfactory.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QString shots = QStringLiteral("walk-shots");
    bool second = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--shots=", 8) == 0)
            shots = QString::fromLocal8Bit(argv[i] + 8);
        else if (std::strcmp(argv[i], "--second") == 0)
            second = true;
    }
    if (testing::GTEST_FLAG(filter) == "*")
        testing::GTEST_FLAG(filter) = second ? "SecondStart.*" : "FirstStart.*";
    testing::GTEST_FLAG(fail_fast) = true;

    ScreenFactory::registerProgramScreens();
    int appArgc = 1;
    try {
        PanelApp app(appArgc, argv);
        app.setup();
        MainWindow window(nullptr);
        window.setTechno(app.isTechno());
        QDir().mkpath(shots);
        walk::Session::instance().start(&window, shots);
        const int result = RUN_ALL_TESTS();
        walk::Session::instance().stop();
        return result;
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
        return 2;
    }
}
