// An applied calibration outlives the engine object: a new configuration reads it back.
#include "calibratorsupport.h"

#include "calibration/instrumentcalibrator.h"
#include "engine/instrument.h"
#include "engine/instrumentengine.h"
#include "engine/instrumentmodel.h"

#include "qtwaits.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using signalAnalyzer::CalibrationTable;

namespace {

TEST(ApplyRestartTest, AppliedTableReadsBackFromANewEngineObject)
{
    // Engine set-up finishes later through the event loop, so the updateModel spy has to exist
    // before setScheme(nullptr) starts it; the wait then ends on the first signal.
    InstrumentModel model(std::make_shared<InstrumentEngine>());
    QSignalSpy configured(&model, &InstrumentModel::updateModel);
    model.setScheme(nullptr);
    testsupport::processEventsUntil([&] { return !configured.isEmpty(); }, testsupport::scaledMs(30000));
    ASSERT_FALSE(configured.isEmpty());

    InstrumentCalibrator calibrator(CalibrationType::Calibration);
    calibrator.setModel(&model);
    const CalibrationTable::Points points{{50e6, 0.25}, {100e6, -0.5}, {150e6, 1.0}};
    // The 1 here names the same channel as getCalibrations(1) and CalibrationTable(1) below.
    ASSERT_TRUE(calibrator.applyCalibrationPoints(points, 1));

    // The same configuration again, on a brand-new engine object.
    const signalAnalyzer::ProducerConfig config = Instrument::sa().getConfiguration();
    // config is a copy taken beforehand, so it does not depend on the engine object being
    // replaced.
    Instrument::setConfiguration(config, model.options());
    model.waitInstrumentReady(6);
    const CalibrationTable::Points stored = Instrument::sa().getCalibrations(1).points();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_NEAR(stored[1].value, -0.5, 1e-9);
    // An empty table is saved over the three points, so that they do not outlive this test.
    model.saveCalibrations(CalibrationTable(1));
}

} // namespace
