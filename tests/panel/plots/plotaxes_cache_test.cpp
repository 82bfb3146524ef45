#include "modelfixture.h"

#include "plots/plotmodel.h"

using namespace signalAnalyzer;

namespace {

// Before the engine reports anything, every plot kind finds the axis settings it reads in the
// model's cache, and a demodulation spectrum opens on a window that is not empty.
TEST_F(ModelTest, PlotAxesFindTheirSettingsBeforeTheEngineReports)
{
    for (int value = OscillogramTrace; value <= SParametersTrace; ++value) {
        SCOPED_TRACE(value);
        const auto type = static_cast<GraphTraceType>(value);
        PlotModel plot(model.get());
        plot.setModulationType(type);
        for (const QString &name : {plot.xLowName(), plot.xHighName(), plot.xReferenceName()}) {
            if (!name.isEmpty()) {
                EXPECT_TRUE(model->state(name).isValid()) << name.toStdString();
            }
        }
        if (type == AmTrace || type == FmTrace || type == PmTrace) {
            EXPECT_LT(model->state(plot.xLowName()).doubleValue, model->state(plot.xHighName()).doubleValue);
            EXPECT_GT(model->state(plot.xReferenceName()).doubleValue, 0.0);
        }
    }
    // The time windows of the oscillograms open on a stretch of the record too.
    for (const QString prefix : {"display_T", "AM_t", "FM_t", "PM_t", "IQ_t"}) {
        const SettingState start = model->state(prefix + "0");
        const SettingState end = model->state(prefix + "1");
        ASSERT_TRUE(start.isValid() && end.isValid()) << prefix.toStdString();
        EXPECT_LT(start.doubleValue, end.doubleValue) << prefix.toStdString();
    }
}

} // namespace
