/*
 * A failed version check, or a standard exception from the application or window, gives -1;
 * otherwise the event loop's exit code is returned.
 */
#include "app/mainwindow.h"
#include "app/panelapp.h"
#include "app/screenfactory.h"

#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
    ignoreFileSizeLimitSignal(); // before the first line is written
    if (!checkQtVersion(argc > 0 ? argv[0] : nullptr))
        return -1;
    PanelApp::answerInformationRequest(argc, argv);
    ScreenFactory::registerProgramScreens();
    try {
        PanelApp app(argc, argv);
        app.setup();
        // Declared after app to be destroyed before it: widgets need a living application.
        MainWindow window(nullptr);
        window.setTechno(app.isTechno());
        return app.exec();
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
        return -1;
    }
}
