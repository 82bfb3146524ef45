#pragma once

#include <storedfile.h>

#include <QObject>
#include <QString>

// Tells the operator what happened to a file the program keeps for them: one that could
// not be read (and where its bytes were kept), or one that could not be saved. Each
// notice goes to the status widget and stays until closed; it is logged as well.
class StoredFileNotice : public QObject
{
    Q_OBJECT
public:
    // The reason of a read status, in the operator's language.
    static QString reason(StoredFile::ReadStatus status);
    // The reason for a file whose content has the wrong form.
    static QString damagedContent();
    // The reason for a file that is read but would not fit maxBytes once saved again.
    static QString tooLargeToSaveAgain(qint64 maxBytes);

    // file could not be read for reason; keptAs is where its bytes now are (empty:
    // left where it is); usedInstead says what the program goes on with.
    static QString unreadText(const QString &file, const QString &reason, const QString &keptAs,
                              const QString &usedInstead);
    static void unread(const QString &file, const QString &reason, const QString &keptAs,
                       const QString &usedInstead);

    // file was read, but parts of it are refused (details) and left out; keptAs holds its
    // bytes as read, which the next save of the file would otherwise replace. Without keptAs
    // (no copy could be written) the file is left as it is and not saved to.
    static QString partlyUsedText(const QString &file, const QString &details, const QString &keptAs);

    // file could not be saved: the reason of its last failed save (StoredFileRoad) is told.
    static QString saveFailedText(const QString &file);
    static void saveFailed(const QString &file);

    // The reasons of failed saves, in the operator's language.
    static QString writeReason(StoredFile::WriteError error);
    // The file would be larger than maxBytes, more than its reader takes.
    static QString tooLargeToSave(qint64 maxBytes);
    // Another window saved the file meanwhile, and these changes could not be written beside it.
    static QString notKeptBesideReason();
    // The file could not be read (nor its bytes kept), so it is never written.
    static QString leftAloneReason();
};
