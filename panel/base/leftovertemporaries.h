#pragma once

#include <QRegularExpression>
#include <QStringList>

// Temporary files that a save leaves behind when the program is ended while it writes
// (kill -9, a power cut): the options store's "<file>.saving-XXXXXX" with its ".lock", a
// raw capture's ".<name>.bin.XXXXXX". Nobody else removes them.
class LeftoverTemporaries
{
public:
    // A writer touches its file as it writes; a younger one may be in the middle of a save.
    static constexpr int settleMs = 2000;

    // Removes from folder the regular files named as pattern says (the whole name) that no
    // running process has open and that are older than settleMs. A folder that is a link,
    // links and anything but regular files are left alone. Answers the names removed.
    static QStringList remove(const QString &folder, const QRegularExpression &pattern);

    // The temporaries of a save of the options file named optionsFileName (a name, no folder).
    static QRegularExpression optionsSavePattern(const QString &optionsFileName);
    // The temporaries of raw captures.
    static QRegularExpression rawCapturePattern();
};
