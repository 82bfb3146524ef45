#pragma once

#include <QByteArray>
#include <QString>

// What this program last saw of each file it saves for the operator: the bytes it read or
// wrote there (their digest and size), or that nothing was there. A save compares the file
// on disk with it, so that one written meanwhile by another program (a second window on
// the same data folder that closed first) is told apart by its content, whatever its size,
// time stamps or inode say.
class FileBaseline
{
public:
    // content was read from path, or written to it.
    static void record(const QString &path, const QByteArray &content);
    // Nothing was at path (or this program removed what was there).
    static void recordMissing(const QString &path);

    enum class Disk {
        AsSeen,    // what was recorded is there
        Changed,   // something else is there, or it cannot be read to tell
        NotRegular // a FIFO, a device or a folder: no save replaces it anyway
    };
    // What is at path now against what was recorded; a path never recorded held nothing.
    static Disk compare(const QString &path);
    // True when a regular file at path holds exactly content.
    static bool holds(const QString &path, const QByteArray &content);
};
