#pragma once

#include <QString>

// One program at a time keeps its files in a data folder. The first one started takes a
// lock file there; a second one on the same folder runs without saving anything, since its
// saves at close would replace what the first one saves (or the other way round). A lock
// left by a program that ended without releasing it (a crash, kill -9) is taken over.
class DataFolderLock
{
public:
    enum class State {
        Held,        // this program holds the folder and saves as usual
        HeldByOther, // another running program holds it: nothing is saved
        Unavailable  // no lock could be made (a read-only folder): saves go on as usual
    };

    static constexpr const char *lockFileName = "rfconsole.lock";

    // Takes the lock of folder for the rest of the process; a second call answers the first
    // one's state.
    static State acquire(const QString &folder);
    static State state();
    // False while another program holds the data folder.
    static bool savesAllowed();
};
