#include "base/storedfilenotice.h"

#include <logger.h>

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
    return text;
}

QString StoredFileNotice::saveFailedText(const QString &file)
{
    return tr("File %1 could not be saved; the changes are not on disk.").arg(QDir::toNativeSeparators(file));
}

void StoredFileNotice::saveFailed(const QString &file)
{
    Logger::instance().logUserMessage(saveFailedText(file), LoggerUserMessageType::Error, 0, QString());
}
