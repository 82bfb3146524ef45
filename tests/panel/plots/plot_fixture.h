/*
 * Gives each test its own engine, instrument and plot model, built in that order because each is
 * constructed from the one before. The plot model is made only after the scheme load has reported
 * its end. Curve stores come from a static helper that needs none of the three.
 */
#pragma once
// An annotated plot bound to a plot model on a scripted (configured) instrument model.
#include "fakeengine.h"

#include "engine/instrumentmodel.h"
#include "plots/annotatedplot.h"
#include "plots/plotmodel.h"
#include "plots/regularplotdata.h"
#include "qtwaits.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class PlotFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_shared<FakeEngine>();
        engine->channels = 3;
        instrument = std::make_unique<InstrumentModel>(engine);
        // Listens before the load starts, so its end cannot be missed in between.
        QSignalSpy finished(instrument.get(), &InstrumentModel::schemeLoadFinished);
        instrument->setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
        QCoreApplication::processEvents();
        model = std::make_unique<PlotModel>(instrument.get());
    }

    void TearDown() override
    {
        // The model goes first, as it was given a bare pointer to the instrument.
        model.reset();
        instrument.reset();
    }

    // A curve store holding the values at x0, x0 + dx, ...
    static std::shared_ptr<RegularPlotData> curveData(const std::vector<float> &values, double x0 = 0.0,
                                                      double dx = 1.0)
    {
        auto data = std::make_shared<RegularPlotData>();
        // The start comes first: a block stored before it would be dropped.
        data->setX0(x0);
        data->setData(
            IPlotData::PlotData(values.data(), static_cast<unsigned>(values.size()), nullptr, x0, dx));
        return data;
    }

    std::shared_ptr<FakeEngine> engine;
    std::unique_ptr<InstrumentModel> instrument;
    std::unique_ptr<PlotModel> model;
};
