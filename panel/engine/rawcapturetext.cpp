/*
 * Turns finished raw captures into translated operator text. Each capture becomes one line,
 * success or failure, and the failure line takes its cause from the errno value, the problem kind
 * or the engine's detail text. The whole batch goes to the logger as a single notice, whose kind
 * and duration depend on whether every capture was saved.
 */
#include "engine/rawcapturetext.h"

#include <logger.h>

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cerrno>

using signalAnalyzer::RawCapture;

QString RawCaptureText::reason(const RawCapture &capture)
{
    // The errno value is judged first, so a listed code wins over the problem kind and the detail;
    // other values fall through to them.
    switch (capture.error) {
    case ENOSPC:
    case EDQUOT:
        return tr("the disk is full");
    case EFBIG:
        return tr("the file size limit is reached");
    case EACCES:
    case EPERM:
        return tr("no permission to write into the folder");
    case EROFS:
        return tr("the folder is read-only");
    case ENOENT:
        return tr("the folder does not exist");
    default:
        break;
    }
    if (capture.problem == RawCapture::Problem::NoFreeName)
        return tr("every numbered name is taken");
    // Last resort: the detail is shown as it came, untranslated.
    return QString::fromStdString(capture.detail);
}

QString RawCaptureText::text(const RawCapture &capture)
{
    QStringList files;
    for (const std::string &file : capture.files)
        files.append(QDir::toNativeSeparators(QDir::cleanPath(QString::fromStdString(file))));
    const QString channel = QString::number(capture.channel);
    if (capture.saved())
        return tr("Raw oscillogram of channel %1 saved: %2").arg(channel, files.join(QStringLiteral(", ")));
    // One arg call fills the placeholders in a single pass, so a "%1" inside a file name is not
    // replaced.
    return tr("Raw oscillogram of channel %1 could not be saved as %2: %3. Files saved before are unchanged.")
        .arg(channel, files.join(QStringLiteral(", ")), reason(capture));
}

QString RawCaptureText::text(const std::vector<RawCapture> &captures)
{
    QStringList lines;
    for (const RawCapture &capture : captures)
        lines.append(text(capture));
    return lines.join(QLatin1Char('\n'));
}

void RawCaptureText::tellOperator(const std::vector<RawCapture> &captures, int savedNoticeMs)
{
    if (captures.empty())
        return;
    // One unsaved capture turns the whole batch into a warning, with 0 as its duration instead of
    // savedNoticeMs.
    const bool allSaved =
        std::all_of(captures.cbegin(), captures.cend(), [](const RawCapture &c) { return c.saved(); });
    Logger::instance().logUserMessage(
        text(captures), allSaved ? LoggerUserMessageType::Information : LoggerUserMessageType::Warning,
        allSaved ? savedNoticeMs : 0, QString());
}
