#pragma once

#include <QRegularExpression>
#include <QStringList>

// Temporary files that a save leaves behind when the program is ended while it writes
// (kill -9, a power cut): the stored-file road's "<file>.rfconsole-saving-XXXXXX" (the
// options store's with its ".lock"), a raw capture's ".<name>.bin.measurecore-capture-XXXXXX",
// the calibration store's ".calibration.measurecore-saving-XXXXXX". Nobody else removes them.
// Their names carry a mark no other program writes; files of any other name, those of
// earlier versions without the mark included, are never removed: they cannot be told from
// the operator's own.
class LeftoverTemporaries
{
public:
    // A writer touches its file as it writes; a younger one may be in the middle of a save.
    static constexpr int settleMs = 2000;

    // Removes from folder the files named as pattern says (the whole name) that are this
    // user's own: only in a folder of this user (not reached through a link), only regular
    // files of this user with no other name (hard link), that no running process has open
    // and that are older than settleMs. Answers the paths removed.
    static QStringList remove(const QString &folder, const QRegularExpression &pattern);

    // The temporaries of a save of the options file named optionsFileName (a name, no folder).
    static QRegularExpression optionsSavePattern(const QString &optionsFileName);
    // The temporaries of the stored-file road's saves of the file named fileName (a name, no
    // folder): the plot colours, the calibration kits.
    static QRegularExpression storedFileSavePattern(const QString &fileName);
    // The temporaries of the saves of the scheme configurations ("<name>.json").
    static QRegularExpression configurationSavePattern();
    // The temporaries of raw captures.
    static QRegularExpression rawCapturePattern();
    // The temporaries of the engine's calibration store.
    static QRegularExpression calibrationSavePattern();
};
