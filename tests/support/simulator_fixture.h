#pragma once

// An instrument model configured on the engine's built-in simulator, and a tick
// that drives it like the drive widget does.

#include "base/iplotdata.h"
#include "engine/instrumentmodel.h"
#include "plots/annotatedplot.h"

#include "qtwaits.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

// Loads the default scheme (the simulator when no hardware answers) into the model.
inline void loadDefaultScheme(InstrumentModel &model)
{
    QSignalSpy finished(&model, &InstrumentModel::schemeLoadFinished);
    model.setScheme(nullptr);
    ASSERT_TRUE(finished.wait(testsupport::scaledMs(20000)));
    QCoreApplication::processEvents();
    ASSERT_TRUE(model.isOk());
}

class SimulatorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(loadDefaultScheme(model));
        ASSERT_TRUE(model.isSimulator());
    }

    // Calls tick as the drive widget's timer does until done or the time is up (milliseconds of
    // the operator's build: an instrumented build takes that many times longer).
    static bool tickUntil(const std::function<void()> &tick, const std::function<bool()> &done,
                          int milliseconds)
    {
        return testsupport::tickUntil(tick, done, testsupport::scaledMs(milliseconds));
    }
    // Runs the event loop (drive widget ticks included) and asks done at a steady pace
    // until it answers true or the time is up (as above).
    static bool waitFor(const std::function<bool()> &done, int milliseconds)
    {
        return testsupport::pollUntil(done, testsupport::scaledMs(milliseconds));
    }
    // Some curve of the plot has points.
    static bool hasCurve(AnnotatedPlot *plot)
    {
        for (int channel : plot->curvesChannels()) {
            const IPlotData *data = plot->data(channel);
            if (data && data->dataSize() > 0)
                return true;
        }
        return false;
    }

    InstrumentModel model;
};
