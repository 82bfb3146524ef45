#pragma once

// One instrument model for a whole test program, configured once on the built-in
// simulator (four channels). Tests that change its state put it back themselves.

#include "models/instrumentmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <functional>

namespace testsupport {

inline void processEventsUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Lets queued connections (refresh fan-out, queued expansion) run.
inline void turnEventLoop(int times = 3)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

inline InstrumentModel &simulatorModel()
{
    static InstrumentModel *model = [] {
        auto *created = new InstrumentModel(nullptr);
        QSignalSpy configured(created, &InstrumentModel::updateModel);
        created->setScheme(nullptr);
        processEventsUntil([&] { return configured.count() > 0; }, 30000);
        return created;
    }();
    return *model;
}

} // namespace testsupport
