#pragma once

#include <QString>

// What stands at the path of a lock file that QLockFile could not create, and whether a
// running program holds it. QLockFile takes over a lock only when its content names a
// holder that no longer runs; an empty file (a crash between creating and writing it),
// garbage, a folder, a link, or content naming a running program that holds nothing (a
// reused process id, a lock copied from elsewhere) would otherwise keep it taken for good.
class AbandonedLockFile
{
public:
    enum class Outcome {
        Gone,        // nothing is there (any more): try again
        Removed,     // it was no running program's and is gone now: try again
        Held,        // a running program holds its OS lock on it, or (where no OS lock can be
                     // tested) its content names one that runs
        NotRemovable // something no holder made (a FIFO, a folder with files, a read-only folder)
    };

    // A holder writes its content right after creating the file; a younger file is given
    // this long before it counts as abandoned.
    static constexpr int settleMs = 2000;
    // Content beyond this is never a lock file's (process id, program and host names).
    static constexpr qint64 maxLockBytes = 4096;

    // Removes what is at path unless a running program holds it. A link is removed itself,
    // never what it leads to; a folder only when it is empty.
    static Outcome clear(const QString &path);
    // True when nothing is at path, not even a link.
    static bool isMissing(const QString &path);
    // True when process pid runs, is not this one, and runs a program file of the name of
    // application (a process of another user, whose program cannot be looked at, counts).
    static bool runsAs(qint64 pid, const QString &application);
};
