#pragma once
// One instrument model on the engine's built-in simulator, loaded once per test suite
// and shared by its tests.
#include "engine/instrumentmodel.h"
#include "qtwaits.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

class SimulatorSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        instrument = new InstrumentModel();
        QSignalSpy finished(instrument, &InstrumentModel::schemeLoadFinished);
        instrument->setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(20000)));
        QCoreApplication::processEvents();
    }

    static void TearDownTestSuite()
    {
        delete instrument;
        instrument = nullptr;
    }

    static inline InstrumentModel *instrument = nullptr;
};
