#pragma once

#include <storedfile.h>
#include <storedroad.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// The one road of every file the program keeps for the operator (storedroad's storedroad.h,
// which the engine takes too), for the GUI's files (options, scheme configurations, plot
// colours, calibration kits, verification logs): names and bytes in Qt's form, the folder's
// standing from DataFolderLock (a window that could not take the data folder keeps its changes
// beside every file; one that took it late brings back nothing the other one removed), the
// reasons of failed saves in the operator's language (StoredFileNotice), and the files kept
// beside told on the terminal and in the close's message. The steps on the file system are
// benchkit's StoredFile.
class StoredFileRoad
{
public:
    // ---- reading --------------------------------------------------------------------------

    struct Reading
    {
        QString path;
        StoredFile::ReadStatus status = StoredFile::ReadStatus::Missing;
        QByteArray bytes;              // what was read; empty unless Ok
        StoredFile::Identity identity; // the file met, for the moves that follow
    };
    // Reads path within maxBytes and remembers what was there (the bytes read, or nothing)
    // for the saves to come. StoredFileNotice::reason tells the operator why a file was not
    // read.
    static Reading read(const QString &path, qint64 maxBytes);
    // What is there now, read the same way but not remembered: a save's own look at a file
    // it keeps parts of (the members of others).
    static Reading look(const QString &path, qint64 maxBytes);

    // ---- what a file that cannot be used whole becomes ----------------------------------

    // A damaged file (read but unusable, or too large to read): moved aside to
    // "<file>.damaged" (".damaged.1", ... when taken) in one step that replaces nothing, and
    // only while it is still the file that was read. Where its bytes are now; an empty text
    // when it stays where it is, and is then left alone.
    static QString setAside(const Reading &reading);
    // A file used in part, whose next save would drop what was refused: its bytes as read are
    // written to a new file "<file>.damaged" (or ".damaged.N"; one holding the same bytes from
    // an earlier start is used again). Its name; an empty text when no copy could be written,
    // and the file is then left alone.
    static QString keepAsRead(const Reading &reading);
    // The file is never written in this run (it could not be read, nor its bytes kept).
    static void leaveAlone(const QString &path);
    static bool isLeftAlone(const QString &path);

    // ---- saving ---------------------------------------------------------------------------

    enum class Decision {
        Write,     // the file is as this program last saw it (or gone): the save replaces it
        Skip,      // nothing of this window's own to write, or it is there already
        KeepBeside // newer content there, and changes of this window's own: kept beside it
    };
    // content: the bytes the save would write to path; ownChanges: they hold changes made in
    // this window since it read the file or last saved it (asked only where the decision
    // depends on it: telling may take a comparison of the whole content).
    static Decision decide(const QString &path, const QByteArray &content,
                           const std::function<bool()> &ownChanges);

    enum class Outcome {
        Written,    // content replaced the file and is what this program last saw there
        Skipped,    // Decision::Skip: nothing was written
        KeptBeside, // a newer file stays; content went beside it
        LeftAlone,  // the file is left alone in this run (the operator was told at its reading)
        NotKept,    // a newer file stays; content could not be kept beside it
        NotWritten  // the save failed: the old file stays
    };
    // The guarded save of content to path: refused beyond maxBytes (the reader's bound), then
    // decided (see decide), then the file replaced in one step that checks it is still the
    // file decided on, or content kept beside. A failed save remembers its reason
    // (failureOf).
    static Outcome save(const QString &path, const QByteArray &content, qint64 maxBytes,
                        const std::function<bool()> &ownChanges);
    // The same for a JSON document: written indented where that fits maxBytes, else compact,
    // and refused where neither does.
    static Outcome saveJson(const QString &path, const QJsonObject &document, qint64 maxBytes,
                            const std::function<bool()> &ownChanges);
    // False when the changes were neither written nor kept beside.
    static bool succeeded(Outcome outcome);
    // Why the last save of path failed, in the operator's language; empty when it did not.
    static QString failureOf(const QString &path);
    // Records why a save the caller refused before it reached the road failed.
    static void refuseSave(const QString &path, const QString &reason);

    // Removes path if it is still the file this program last saw there: a file another
    // program saved meanwhile stays. False when it could not be removed.
    static bool removeAsSeen(const QString &path);

    // ---- kept beside -------------------------------------------------------------------------

    // Writes content to a new file beside path ("<file>.conflict", else ".conflict.1", ...),
    // never over anything that exists, and tells the terminal. Its name, or an empty text
    // when none could be written.
    static QString keepBeside(const QString &path, const QByteArray &content);
    static QString keptBesideText(const QString &file, const QString &keptAs);
    // The texts of the files kept beside since the last call, for the close's message.
    static QStringList takeKeptTexts();

    // A save to a file the operator named for it now in a file dialog, which asked before it
    // let a file be replaced: what stands there now is what the save replaces
    // (storedRoad::replaceAsItStands). A failed save remembers its reason.
    static Outcome replaceAsItStands(const QString &path, const QByteArray &content, qint64 maxBytes,
                                     QString *keptAs = nullptr);

    static constexpr const char *besideSuffix = storedRoad::besideSuffix;
    static constexpr const char *damagedSuffix = storedRoad::damagedSuffix;
    static constexpr const char *savingInfix = storedRoad::savingInfix;
    static constexpr const char *movedInfix = storedRoad::movedInfix;
};
