// The calibration page of the first start: an amplitude calibration of channel 1 against
// the demo reference generator over a short range, applied; then its log.

#include "walksteps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace walk;

namespace {

constexpr int runTimeoutMs = 60000;
const QString referenceReady = QStringLiteral("Reference instrument is ready");
const QString referenceFailed =
    QStringLiteral("Reference instrument selection failed, see log for more info");

// The choice of a reference runs in a modal dialog, whose own event loop keeps the click
// on "Select" from returning; the operator's part in it is played from a timer, one look
// at a time: wait for the search to end, click the wanted row, press OK.
class ReferenceChoice : public QObject
{
public:
    ReferenceChoice(const QString &type, bool picture) : m_type(type), m_picture(picture)
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &ReferenceChoice::look);
        m_timer.start();
    }
    bool rowFound() const { return m_rowFound; }
    QString address() const { return m_address; }

private:
    void look()
    {
        // The search's progress is shown in a modal window of its own over the dialog.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->windowTitle() != QStringLiteral("Instrument selection dialog"))
            return;
        auto *table = dialog->findChild<QAbstractItemView *>();
        const QModelIndex row = table ? findItem(table, m_type) : QModelIndex();
        if (!row.isValid())
            return;
        m_timer.stop();
        m_rowFound = true;
        clickItem(table, row);
        m_address = row.sibling(row.row(), 3).data().toString();
        if (m_picture)
            Session::instance().picture(QStringLiteral("08-reference-choice"));
        for (auto *ok : dialog->findChildren<QPushButton *>())
            if (shownText(ok) == QStringLiteral("OK"))
                click(ok);
    }

    QTimer m_timer;
    QString m_type;
    bool m_picture;
    bool m_rowFound = false;
    QString m_address;
};

// The corrections the engine holds after Apply, kept for the second start's check.
void rememberAppliedCorrections(const QAbstractItemView *results)
{
    QStringList lines;
    const QAbstractItemModel *rows = results->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        lines << rows->index(row, 1).data().toString() + QLatin1Char('\t') +
                     rows->index(row, 2).data().toString();
    QFile file(appliedCalibrationFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
}

QLabel *referenceStatus()
{
    return shownNamed<QLabel>(QStringLiteral("generatorStatus"));
}

} // namespace

TEST_F(FirstStart, Step08_AmplitudeCalibration)
{
    // The tone's level on the spectrum page before the calibration.
    const QAbstractItemView *spectrum = openSpectrumPage();
    ASSERT_NE(spectrum, nullptr) << "no results table on the spectrum page";
    const double plainDbm = shownToneLevel(spectrum);
    ASSERT_FALSE(std::isnan(plainDbm)) << "the tone's level in dBm: " << tableText(spectrum);

    ASSERT_NO_FATAL_FAILURE(openOtherPage(QStringLiteral("Calibration panel")));
    WALK_AWAIT(select, QPushButton, shownWithText<QPushButton>(QStringLiteral("Select")), measureTimeoutMs,
               "\"Select\" of the reference generator");
    WALK_AWAIT(channel, QWidget, shownNamed<QWidget>(QStringLiteral("calibrationChannel")), 3000,
               "the channel choice");
    ASSERT_EQ(shownText(channel), QStringLiteral("channel 1"));

    // The demo generator's start-up fails now and then, as a device's may: choose again.
    QString address;
    for (int attempt = 0; attempt < 5 && referenceStatus() && referenceStatus()->toolTip() != referenceReady;
         ++attempt) {
        ReferenceChoice choice(QStringLiteral("RSSMB"), attempt == 0);
        click(select);
        ASSERT_TRUE(choice.rowFound()) << "no RSSMB generator offered in the instrument selection dialog";
        address = choice.address();
        WALK_EXPECT_SHOWN(
            referenceStatus()->toolTip() == referenceReady || referenceStatus()->toolTip() == referenceFailed,
            measureTimeoutMs,
            "the reference generator's state; shown " << referenceStatus()->toolTip().toStdString());
    }
    WALK_EXPECT_SHOWN(referenceStatus()->toolTip() == referenceReady, 1000, "the reference generator ready");
    WALK_EXPECT_SHOWN(shownText(shownNamed<QWidget>(QStringLiteral("referenceInstrument"))) == address, 3000,
                      "the chosen generator " << address.toStdString() << " in the reference field");

    // The preset's range takes minutes; a short one is typed into the panel.
    openFolder(QStringLiteral("Settings"));
    WALK_AWAIT(defaults, QCheckBox, shownWithText<QCheckBox>(QStringLiteral("Use default settings")), 3000,
               "\"Use default settings\"");
    if (defaults->isChecked())
        click(defaults);
    const std::pair<const char *, const char *> range[] = {
        {"Start frequency", "10 MHz"}, {"Stop frequency", "100 MHz"}, {"Step", "10 MHz"}};
    for (const auto &[label, text] : range) {
        QWidget *editor = editorOf(shownWithText<QLabel>(QString::fromUtf8(label)));
        ASSERT_NE(editor, nullptr) << "no editor under " << label;
        WALK_EXPECT_SHOWN(editor->isEnabled(), 3000, label << " open for editing");
        typeInto(editor, QString::fromUtf8(text));
        WALK_EXPECT_SHOWN(shownText(editor).startsWith(QString::fromUtf8(text).replace(
                              QStringLiteral(" MHz"), QStringLiteral(".000 MHz"))),
                          3000, label << " at " << text << "; shown " << shownText(editor).toStdString());
    }
    WALK_AWAIT(start, QPushButton, shownWithText<QPushButton>(QStringLiteral("Start calibration")), 3000,
               "\"Start calibration\"");
    WALK_EXPECT_SHOWN(start->isEnabled(), 3000, "\"Start calibration\" enabled");
    click(start);
    WALK_AWAIT(results, QAbstractItemView,
               shownNamed<QAbstractItemView>(QStringLiteral("calibrationResults_tableView")), 3000,
               "the results table");
    WALK_AWAIT(apply, QPushButton, shownWithText<QPushButton>(QStringLiteral("Apply calibration")), 3000,
               "\"Apply calibration\"");
    // The demo generator drives the simulated input over a lossless cable: every point reads
    // the generator's level, a correction of about 0 dB inside the level window.
    WALK_EXPECT_SHOWN(results->model()->rowCount() == 10 && start->isEnabled() && apply->isEnabled(),
                      runTimeoutMs,
                      "ten points from 10 to 100 MHz and the run's end: " << tableText(results));
    const QAbstractItemModel *rows = results->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        EXPECT_EQ(leadingNumber(rows->index(row, 1).data().toString()), 10.0 * (row + 1))
            << tableText(results);
        EXPECT_EQ(rows->index(row, 2).data().toString(), QStringLiteral("Unavailable")) << tableText(results);
        EXPECT_TRUE(rows->index(row, 3).data().toString().endsWith(QStringLiteral(" dB")))
            << tableText(results);
        EXPECT_LT(std::abs(leadingNumber(rows->index(row, 3).data().toString())), 0.1) << tableText(results);
        EXPECT_EQ(rows->index(row, 4).data().toString(), QString()) << "not ERROR: " << tableText(results);
    }

    // The statistics: largest and smallest correction with their frequencies, and the mean.
    // Their folder opens by itself at a run's start.
    const auto statisticsTable = [] {
        return shownWidgets<QAbstractItemView>(
                   [](QAbstractItemView *v) { return findItem(v, QStringLiteral("Aver.")).isValid(); })
            .value(0);
    };
    if (!statisticsTable())
        openFolder(QStringLiteral("Statistics"));
    WALK_AWAIT(statistics, QAbstractItemView, statisticsTable(), 3000, "the statistics table");
    const double average = leadingNumber(statistics->model()->index(2, 2).data().toString());
    WALK_EXPECT_SHOWN(findItem(statistics, QStringLiteral("Max.")).isValid() &&
                          findItem(statistics, QStringLiteral("Min.")).isValid(),
                      3000, "Max. and Min. in the statistics: " << tableText(statistics));
    Session::instance().picture(QStringLiteral("08-calibration-run"));

    click(apply);
    // Column 2 then shows what the engine holds: the run's corrections.
    const auto savedAsRun = [&] {
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 2).data().toString() != rows->index(row, 3).data().toString())
                return false;
        return rows->rowCount() == 10;
    };
    WALK_EXPECT_SHOWN(savedAsRun(), measureTimeoutMs,
                      "the saved corrections equal to the run's: " << tableText(results));
    WALK_AWAIT(applied, QLabel,
               shownWithText<QLabel>(QStringLiteral("Calibration results were successfully applied")), 5000,
               "the notice of the applied calibration");
    EXPECT_LT(std::abs(average), 0.1);
    rememberAppliedCorrections(results);
    // The measured corrections, for the record of the test run.
    QStringList corrections;
    for (int row = 0; row < rows->rowCount(); ++row)
        corrections << rows->index(row, 1).data().toString() + QStringLiteral(": ") +
                           rows->index(row, 3).data().toString() +
                           (rows->index(row, 4).data().toString().isEmpty() ? QString()
                                                                            : QStringLiteral(" ERROR"));
    ::testing::Test::RecordProperty("corrections", corrections.join(QStringLiteral("; ")).toStdString());

    // The log pane, opened by the run's first report, holds what the run reported point by
    // point; its picture shows the applied table too.
    WALK_AWAIT(log, QPlainTextEdit,
               shownNamed<QPlainTextEdit>(QStringLiteral("calibrationLog_plainTextEdit")), 3000,
               "the log pane");
    WALK_EXPECT_SHOWN(
        log->toPlainText().contains(QStringLiteral("Calibration results were successfully applied")), 3000,
        "the end of the run and the apply in the log: " << log->toPlainText().toStdString());
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("Calibration finished successfully")));
    WALK_AWAIT(hide, QPushButton, shownWithText<QPushButton>(QStringLiteral("Hide log")), 3000,
               "\"Hide log\"");
    Session::instance().picture(QStringLiteral("08-calibration-log"));

    // The spectrum page measures with the applied table: the tone at 58 MHz lies between the
    // points of 50 and 60 MHz and takes their straight-line correction, near 0 dB, so it
    // reads as before the calibration.
    const double at50 = leadingNumber(rows->index(4, 2).data().toString());
    const double at60 = leadingNumber(rows->index(5, 2).data().toString());
    const double expectedDbm = plainDbm + at50 + 0.8 * (at60 - at50);
    spectrum = openSpectrumPage();
    ASSERT_NE(spectrum, nullptr) << "no results table on the spectrum page";
    double calibratedDbm = 0;
    WALK_EXPECT_SHOWN(std::abs((calibratedDbm = shownToneLevel(spectrum)) - plainDbm) < 0.1, measureTimeoutMs,
                      "the tone within 0.1 dB of " << plainDbm << " dBm, its level before the calibration ("
                                                   << expectedDbm << " dBm with the correction); shown "
                                                   << tableText(spectrum));
    ::testing::Test::RecordProperty("tone_before_dbm", QByteArray::number(plainDbm, 'f', 3).toStdString());
    ::testing::Test::RecordProperty("tone_after_apply_dbm",
                                    QByteArray::number(calibratedDbm, 'f', 3).toStdString());
    QFile level(appliedLevelFile());
    if (level.open(QIODevice::WriteOnly | QIODevice::Text))
        level.write(QByteArray::number(calibratedDbm, 'f', 3));
    Session::instance().picture(QStringLiteral("08-spectrum-calibrated"));
}
