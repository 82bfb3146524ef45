#pragma once

#include <QString>

// One program at a time keeps its files in a data folder. The first one started takes a
// lock file there; a second one on the same folder runs without saving anything, since its
// saves at close would replace what the first one saves (or the other way round). A lock
// that no running program holds (left by a crash or kill -9, an empty or garbled file, a
// link, an empty folder in its place) is taken over.
class DataFolderLock
{
public:
    enum class State {
        Held,        // this program holds the folder and saves as usual
        HeldByOther, // another running program holds it: nothing is saved
        Unavailable, // no lock could be made (a read-only folder): saves go on as usual
        Blocked      // something no program made stands in the lock's place and could not be
                     // removed: saves go on as usual, unguarded
    };

    static constexpr const char *lockFileName = "rfconsole.lock";

    // Takes the lock of folder for the rest of the process; a second call answers the first
    // one's state.
    static State acquire(const QString &folder);
    // Tries once more when another program held the lock (it may have ended since); the
    // state afterwards.
    static State tryAgain();
    static State state();
    // The lock file of the folder given to acquire.
    static QString lockFilePath();
    // False while another program holds the data folder, unless this one keeps its changes
    // beside the files there (keepChangesBeside).
    static bool savesAllowed();
    // True unless another program holds the data folder: saves may replace and remove files.
    static bool mayReplaceFiles();
    // True when this program saves only since tryAgain: what the other program
    // saved meanwhile is newer than what this one read (see StoredFileRoad).
    static bool takenLate();
    // For the close of a program that could not take the folder: its saves write its changes
    // to new files beside those of the folder (StoredFileRoad), and replace or remove none.
    static void keepChangesBeside();
    static bool keepsChangesBeside();
};
