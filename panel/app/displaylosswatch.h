#pragma once

#include <functional>

// Qt's X11 platform ends the program with exit(1) once its connection to the X server breaks
// (the server ended, a network display dropped), from whatever event loop runs then: the main
// one, a question's, a file dialog's, a drag's. No code of the program runs after that call
// but what exit() runs itself, and the first of that, before any object of static storage is
// destroyed and before any atexit function, are the destructors of the thread_local objects of
// the thread that called it. The watch is such an object of the GUI thread: when that thread
// ends while the program's X connection has an error, the handler runs, with all of the
// program still there. How the loss was found or worded does not matter.
class DisplayLossWatch
{
public:
    // Watches the calling thread, the GUI thread, once the application object exists.
    static void watch(std::function<void()> onLoss);
    // The thread's end is left alone (the application object goes).
    static void stop();
    // The program runs on an X display whose connection has broken.
    static bool displayIsLost();
};
