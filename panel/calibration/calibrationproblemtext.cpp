/*
 * Turns the calibration problems reported by the engine into translated sentences and shows them
 * to the operator as one warning. tellOperator() joins the sentences of all problems, text() picks
 * a sentence by the problem's kind, and detail() translates the reason put in its brackets.
 * Reasons are recognised by their exact English wording, and one that is not recognised is shown
 * as it came. Nothing is stored between calls.
 */
#include "calibration/calibrationproblemtext.h"

#include "base/storedfilenotice.h"

#include <logger.h>
#include <storedsteps.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

using signalAnalyzer::CalibrationProblem;

// The engine's reasons are fixed English phrases, some with a line number.
QString CalibrationProblemText::detail(const std::string &detail)
{
    // The comparisons below are exact, so the literals are keys shared with the engine. If a
    // phrase is reworded on one side, the message still appears, but with its reason in English.
    const QString text = QString::fromStdString(detail);
    if (text == QLatin1String("not a regular file"))
        return tr("not a regular file");
    // The translated reasons start in lower case and have no full stop because text() sets them in
    // brackets, as in "could not be read (the file is too large)".
    if (text == QLatin1String("too large"))
        return tr("the file is too large");
    if (text == QLatin1String("cannot be read"))
        return tr("the file cannot be read");
    if (text == QLatin1String("no table header"))
        return tr("no table header");
    if (text == QLatin1String("points stop before the end of the file"))
        return tr("the points stop before the end of the file");
    if (text == QLatin1String("no copy can be written"))
        return tr("no copy of it can be written");
    // The reasons of a failed write, as the engine names them (storedRoad::describe); "not a
    // regular file" is read above.
    using WriteError = StoredFile::WriteError;
    // The phrases come from describe() and are not repeated here, so rewording them there cannot
    // break the match. The list of errors is written by hand: a new WriteError value has to be
    // added, or its English phrase reaches the operator.
    for (const WriteError error :
         {WriteError::Other, WriteError::NoSpace, WriteError::SizeLimit, WriteError::NoPermission,
          WriteError::ReadOnly, WriteError::NoFolder, WriteError::NameTooLong})
        if (text == QLatin1String(storedRoad::describe(error)))
            return StoredFileNotice::writeReason(error);
    if (text == QLatin1String("larger than its reader takes"))
        return tr("it would be larger than the program reads");
    if (text == QLatin1String("another program writes it without end"))
        return tr("another program writes it without end");
    static const QRegularExpression numbered(QStringLiteral("^line (\\d+) (too long|cut)$"));
    const QRegularExpressionMatch match = numbered.match(text);
    if (match.hasMatch()) {
        // The pattern allows two endings, so whatever is not "cut" is "too long"; a third ending
        // would need a branch of its own.
        return match.captured(2) == QLatin1String("cut") ? tr("line %1 is cut").arg(match.captured(1))
                                                         : tr("line %1 is too long").arg(match.captured(1));
    }
    // An unknown reason is passed on untranslated, so that the operator still sees it.
    return text;
}

// The texts are filled by one arg() call with all values, which replaces the place markers in a
// single pass. With chained calls, a path that contains "%2" would have that part replaced by the
// next value.
QString CalibrationProblemText::text(const CalibrationProblem &problem)
{
    const QString file = QDir::toNativeSeparators(QString::fromStdString(problem.file));
    // Printed as the engine numbers it, with no offset added.
    const QString channel = QString::number(problem.channel);
    // Used by the three kinds that tell where a file was kept.
    const QString keptAs = QDir::toNativeSeparators(QString::fromStdString(problem.keptAs));
    // There is no default case, so a compiler can warn about a kind that has no text.
    switch (problem.kind) {
    case CalibrationProblem::Kind::CatalogueUnreadable:
        return tr("Calibration catalogue %1 could not be read (%2): stored calibrations are not used and new "
                  "ones "
                  "are not stored. The file is left untouched.")
            .arg(file, detail(problem.detail));
    // The markers go by number, not by their place in the sentence: %3 is the reason although it
    // stands before %2, the channel.
    case CalibrationProblem::Kind::CatalogueNotSaved:
        return tr("Calibration catalogue %1 could not be written (%3): the calibration of channel %2 is not "
                  "stored.")
            .arg(file, channel, detail(problem.detail));
    case CalibrationProblem::Kind::TableUnreadable:
        return tr("Calibration file %1 of channel %2 could not be read (%3): the channel is measured without "
                  "correction.")
            .arg(file, channel, detail(problem.detail));
    // The engine's detail is shown as it is here, without going through detail().
    case CalibrationProblem::Kind::TableBadPoint:
        return tr("Calibration file %1 of channel %2 holds a value out of bounds (%3): the channel is "
                  "measured "
                  "without correction.")
            .arg(file, channel, QString::fromStdString(problem.detail));
    case CalibrationProblem::Kind::TableCut:
        return tr("Calibration file %1 of channel %2 is damaged (%3): only the points before the damage are "
                  "used.")
            .arg(file, channel, detail(problem.detail));
    case CalibrationProblem::Kind::TableOfOtherInstrument:
        return tr("Calibration file %1 of channel %2 belongs to another instrument: the channel is measured "
                  "without correction.")
            .arg(file, channel);
    case CalibrationProblem::Kind::TableNotSaved:
        return tr("Calibration file %1 of channel %2 could not be written (%3): the stored calibration is "
                  "unchanged.")
            .arg(file, channel, detail(problem.detail));
    case CalibrationProblem::Kind::TableKeptAsRead:
        return tr("Calibration file %1 of channel %2 could not be used as it was: the new calibration "
                  "replaces it, and the file as it was is kept in %3.")
            .arg(file, channel, keptAs);
    case CalibrationProblem::Kind::TableLeftAlone:
        return tr("Calibration file %1 of channel %2 could not be used, and it cannot be kept aside (%3): it "
                  "is left as it is, and the new calibration of the channel is not stored.")
            .arg(file, channel, detail(problem.detail));
    // No channel is named in this message, so %2 is the path of the kept copy.
    case CalibrationProblem::Kind::CatalogueKeptAsRead:
        return tr("Calibration catalogue %1 held entries that cannot be used: it is written without them, "
                  "and the catalogue as it was is kept in %2.")
            .arg(file, keptAs);
    case CalibrationProblem::Kind::TableKeptBeside:
        return tr("Calibration file %1 of channel %2 was saved by another window after this one read it: it "
                  "stays as it is, and the new calibration of the channel is kept in %3. This window "
                  "measures with the new one until it reads the calibrations again.")
            .arg(file, channel, keptAs);
    }
    // Reached by a kind without a case above; in a list of problems it becomes an empty line.
    return QString();
}

QString CalibrationProblemText::text(const std::vector<CalibrationProblem> &problems)
{
    QStringList lines;
    for (const CalibrationProblem &problem : problems)
        lines.append(text(problem));
    return lines.join(QLatin1Char('\n'));
}

void CalibrationProblemText::tellOperator(const std::vector<CalibrationProblem> &problems)
{
    // Without this return an empty warning would be shown.
    if (problems.empty())
        return;
    // The 0 stands where a timed notice passes its display time; with it the warning stays until
    // dismissed.
    Logger::instance().logUserMessage(text(problems), LoggerUserMessageType::Warning, 0, QString());
}
