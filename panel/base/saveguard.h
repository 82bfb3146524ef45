#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// How a save treats a file that another program may have written since this one read it
// (a second window on the same data folder that closed first, or one of two windows that
// could not lock the folder): it is never written over. This window's own changes go
// beside it under a new name, and the operator is told which file and where; a window
// with no changes of its own writes nothing there. A window that took the data folder
// only at its close (DataFolderLock::takenLate) writes nothing where it changed nothing.
class SaveGuard
{
public:
    enum class Decision {
        Write,     // the file is as this window last saw it: the save replaces it
        Skip,      // nothing of this window's own to write, or it is there already
        KeepBeside // newer content there, and changes of this window's own: keepBeside
    };

    // content: the bytes the save would write to path; ownChanges: they hold changes made
    // in this window since it read the file or last saved it.
    static Decision decide(const QString &path, const QByteArray &content, bool ownChanges);
    // The same, asking ownChanges only where the decision depends on it (a window that holds
    // the data folder replaces a file as it last saw it whatever it changed): telling may
    // take a comparison of the whole content.
    static Decision decide(const QString &path, const QByteArray &content,
                           const std::function<bool()> &ownChanges);

    enum class Outcome {
        Written,    // content replaced the file and is what this window last saw there
        Skipped,    // Decision::Skip: nothing was written
        KeptBeside, // a newer file stays; content went beside it
        NotKept,    // a newer file stays; content could not be kept beside it (the terminal was told)
        NotWritten  // the write failed: the old file stays
    };
    // The guarded save of content to path: decide (asking ownChanges only where needed), then
    // replace the file (by replace when given, which renames a complete file of these bytes
    // over path; else through AtomicFile) or keep content beside it. What replaced the file
    // is recorded (FileBaseline) for the next save's decision.
    static Outcome write(const QString &path, const QByteArray &content,
                         const std::function<bool()> &ownChanges, const std::function<bool()> &replace = {});
    // False when the changes were neither written nor kept beside.
    static bool succeeded(Outcome outcome);

    // Writes content to a new file beside path ("<file>.conflict", else ".conflict.1", ...),
    // never over anything that exists, and tells the terminal. Its name, or an empty text
    // when none could be written.
    static QString keepBeside(const QString &path, const QByteArray &content);
    static QString keptBesideText(const QString &file, const QString &keptAs);
    // The texts of the files kept beside since the last call, for the close's message.
    static QStringList takeKeptTexts();

    static constexpr const char *besideSuffix = ".conflict";
};
