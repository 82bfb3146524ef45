// The second start: the amplitude calibration the first start applied to channel 1 is still
// what the engine holds, shown on the calibration page in Russian.

#include "walksteps.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLabel>

#include <cmath>

using namespace walk;

namespace {

// Frequency and saved correction per row, as the first start noted them after Apply.
QStringList appliedRows()
{
    QFile file(appliedCalibrationFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The page shows the engine's table with three decimals; the file keeps the values in a
// number form of its own, so the last digit may round the other way.
bool showsApplied(const QAbstractItemView *results, const QStringList &applied)
{
    const QAbstractItemModel *model = results->model();
    if (model->rowCount() != applied.size())
        return false;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStringList noted = applied.at(row).split(QLatin1Char('\t'));
        bool shownOk = false;
        const double frequency = leadingNumber(model->index(row, 1).data().toString());
        const double value = leadingNumber(model->index(row, 2).data().toString(), &shownOk);
        if (noted.size() != 2 || !shownOk || frequency != leadingNumber(noted.at(0)) ||
            std::abs(value - leadingNumber(noted.at(1))) > 0.0015)
            return false;
    }
    return true;
}

} // namespace

TEST_F(SecondStart, Step10c_AmplitudeCalibrationStillApplied)
{
    const QStringList applied = appliedRows();
    ASSERT_EQ(applied.size(), 10) << "the first start noted no applied calibration in "
                                  << appliedCalibrationFile().toStdString();
    ASSERT_NO_FATAL_FAILURE(openOtherPage(QStringLiteral("Панель калибровки")));
    WALK_AWAIT(results, QAbstractItemView,
               shownNamed<QAbstractItemView>(QStringLiteral("calibrationResults_tableView")),
               measureTimeoutMs, "the results table of the calibration page");
    WALK_EXPECT_SHOWN(showsApplied(results, applied), measureTimeoutMs,
                      "the saved corrections of channel 1 as applied in the first start: "
                          << applied.join(QStringLiteral(" / ")).toStdString() << "; shown "
                          << tableText(results));
    Session::instance().picture(QStringLiteral("10-calibration-kept"));
}
