// A calibration run on the simulator after the spectrum page was used, its measurement
// still going (the page's stop is skipped when the model is busy at the page switch).
#include "grid_page_fixture.h"

#include "calibratorsupport.h"

#include "calibration/calibrationchannelselectioncombobox.h"
#include "calibration/calibrationchannelselectionmodel.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/instrumentcalibrator.h"
#include "controls/doublespinbox.h"
#include "controls/drivewidget.h"
#include "pages/demodulation_osc_view.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"
#include "pages/spectrum_view.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class CalibrationAfterSpectrumTest : public GridPageFixture
{
};

TEST_F(CalibrationAfterSpectrumTest, ShortRunGoesToTheEnd)
{
    // Showing the spectrum page is enough to start the measurement: no start command is sent here,
    // and the next line waits for the cycle.
    GridView *grid = show(SpectrumView::createWidget(&window));
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle(); }, 2000));
    grid->onAddGridWidgetClicked(OscillogramGrid);
    auto *oscillogram = dynamic_cast<DemodulationOscView *>(grid->getWidget(OscillogramGrid));
    ASSERT_NE(oscillogram, nullptr);
    // The measurement went on with the added graph before it is closed.
    ASSERT_TRUE(waitFor([&] { return hasCurve(oscillogram->plot()); }, 10000));
    grid->removeGridWidget(oscillogram);
    // The cycle must still be running once the graph is gone, or the calibration page would take
    // over an idle model and the case under test would not arise.
    ASSERT_TRUE(waitFor([&] { return model.isStartedCycle(); }, 2000));

    CalibrationPanel page;
    testsupport::FakeGenerator generator;
    page.setModel(&model, nullptr);
    page.settingsPanel()->channelModel()->onUpdateModel();
    // A combo box reports only a change of index, so the trip over entry 1 makes choosing entry 0
    // count as a change even if it was already current.
    page.settingsPanel()->channelSelector()->setCurrentIndex(1);
    page.settingsPanel()->channelSelector()->setCurrentIndex(0);
    page.calibrator()->setReferenceGenerator(&generator);
    page.settingsPanel()->useDefaultsBox()->setChecked(false);
    // These give the points 10, 20, ... 100 MHz, both ends included: (100 - 10) / 10 + 1 = 10, the
    // number of passed steps expected below.
    const std::pair<const char *, double> values[] = {
        {"startFrequency", 10e6}, {"stopFrequency", 100e6}, {"step", 10e6}};
    for (const auto &value : values)
        page.settingsPanel()->findChild<DoubleSpinBox *>(value.first)->setValue(value.second);

    // All three spies stand before the start, so that signals sent from within onStartCalibration
    // are counted too.
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QSignalSpy steps(page.calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy finished(page.calibrator(), &InstrumentCalibrator::calibrationFinished);
    page.calibrator()->onStartCalibration(CalibrationType::Calibration);
    // The result of the wait is left unchecked on purpose of the count below: after a timeout that
    // assertion fails with the logged user messages, which tell more than a bare timeout.
    waitFor([&] { return finished.count() > 0; }, 60000);
    QStringList texts;
    for (const auto &args : notices)
        texts << args.at(0).toString();
    ASSERT_EQ(finished.count(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << texts.join('|').toStdString();
    EXPECT_EQ(steps.count(), 10);
    // The measurement that ran before the calibration is not resumed when it finishes.
    EXPECT_FALSE(model.isStarted());
    EXPECT_TRUE(page.driveWidget()->applyButton()->isEnabled());
    model.saveCalibrations(signalAnalyzer::CalibrationTable(1));
}

} // namespace
