#pragma once

// The GUI's readers need an application object (widgets, icons, translations): one is
// made, offscreen, at the first input and kept until the process ends.

#include <QApplication>

#include <cstdlib>

inline void ensureFuzzApplication(const char *name)
{
    static QApplication *application = [name] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char *argv[] = {const_cast<char *>(name), nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}
