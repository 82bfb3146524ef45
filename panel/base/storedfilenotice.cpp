#include "base/storedfilenotice.h"

#include "base/storedfileroad.h"

#include <logger.h>

#include <QLocale>

#include <QDir>

QString StoredFileNotice::reason(StoredFile::ReadStatus status)
{
    switch (status) {
    case StoredFile::ReadStatus::Ok:
        return QString();
    case StoredFile::ReadStatus::Missing:
        return tr("the file does not exist");
    case StoredFile::ReadStatus::NotRegular:
        return tr("it is not a regular file");
    case StoredFile::ReadStatus::TooLarge:
        return tr("the file is too large");
    case StoredFile::ReadStatus::ReadError:
        break;
    }
    return tr("the file cannot be read");
}

QString StoredFileNotice::damagedContent()
{
    return tr("its content is damaged");
}

QString StoredFileNotice::tooLargeToSaveAgain(qint64 maxBytes)
{
    return tr("the file is too large to be saved again within the %1 the program reads")
        .arg(QLocale().formattedDataSize(maxBytes));
}

QString StoredFileNotice::unreadText(const QString &file, const QString &reason, const QString &keptAs,
                                     const QString &usedInstead)
{
    QString text = tr("File %1 could not be read: %2.").arg(QDir::toNativeSeparators(file), reason);
    if (!keptAs.isEmpty())
        text += QLatin1Char(' ') + tr("Its content is kept in %1.").arg(QDir::toNativeSeparators(keptAs));
    else
        text += QLatin1Char(' ') + tr("The file is left untouched.");
    if (!usedInstead.isEmpty())
        text += QLatin1Char(' ') + usedInstead;
    return text;
}

void StoredFileNotice::unread(const QString &file, const QString &reason, const QString &keptAs,
                              const QString &usedInstead)
{
    Logger::instance().logUserMessage(unreadText(file, reason, keptAs, usedInstead),
                                      LoggerUserMessageType::Warning, 0, QString());
}

QString StoredFileNotice::partlyUsedText(const QString &file, const QString &details, const QString &keptAs)
{
    QString text = tr("File %1 holds values that cannot be used (%2); they are left out.")
                       .arg(QDir::toNativeSeparators(file), details);
    if (!keptAs.isEmpty())
        text +=
            QLatin1Char(' ') + tr("The file as it was is kept in %1.").arg(QDir::toNativeSeparators(keptAs));
    else
        text += QLatin1Char(' ') +
                tr("No copy of it could be written, so the file is left as it is and not saved to.");
    return text;
}

QString StoredFileNotice::saveFailedText(const QString &file)
{
    QString reason = StoredFileRoad::failureOf(file);
    if (reason.isEmpty())
        reason = writeReason(StoredFile::WriteError::Other);
    return tr("File %1 could not be saved: %2; the changes are not on disk.")
        .arg(QDir::toNativeSeparators(file), reason);
}

void StoredFileNotice::saveFailed(const QString &file)
{
    Logger::instance().logUserMessage(saveFailedText(file), LoggerUserMessageType::Error, 0, QString());
}

QString StoredFileNotice::writeReason(StoredFile::WriteError error)
{
    switch (error) {
    case StoredFile::WriteError::NoSpace:
        return tr("the disk is full");
    case StoredFile::WriteError::SizeLimit:
        return tr("the file size limit of the program is reached");
    case StoredFile::WriteError::NoPermission:
        return tr("there is no permission to write there");
    case StoredFile::WriteError::ReadOnly:
        return tr("the file system is read-only");
    case StoredFile::WriteError::NoFolder:
        return tr("its folder does not exist");
    case StoredFile::WriteError::NotRegular:
        return reason(StoredFile::ReadStatus::NotRegular);
    case StoredFile::WriteError::NameTooLong:
        return tr("its name is longer than the file system holds");
    case StoredFile::WriteError::None:
    case StoredFile::WriteError::Other:
        break;
    }
    return tr("writing to the disk failed");
}

QString StoredFileNotice::tooLargeToSave(qint64 maxBytes)
{
    return tr("it would be larger than the %1 the program reads").arg(QLocale().formattedDataSize(maxBytes));
}

QString StoredFileNotice::notKeptBesideReason()
{
    return tr("another window saved it meanwhile, and the changes could not be written beside it");
}

QString StoredFileNotice::leftAloneReason()
{
    return tr("it could not be read, so it is left as it is");
}
