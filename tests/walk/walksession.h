#pragma once

#include "walkdriver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>

class QMainWindow;

namespace walk {

// What the steps share: the program's window, where pictures go and the clock of the run.
class Session
{
public:
    static Session &instance();

    void start(QMainWindow *window, const QString &shotFolder);
    void stop();

    QMainWindow *window() const { return m_window; }
    // Saves the step's picture as NN-name.png.
    void picture(const QString &stepName);

private:
    QMainWindow *m_window = nullptr;
    QString m_folder;
    QElapsedTimer m_clock;
};

// Each step is a test of this fixture; a failed step leaves its picture as failed-<test>.png.
class Step : public testing::Test
{
protected:
    void TearDown() override;
    QMainWindow *window() const { return Session::instance().window(); }
};

} // namespace walk

// Fails the step with what was awaited when the widget did not show in time.
#define WALK_AWAIT(variable, type, find, timeoutMs, what)                                                    \
    type *variable = walk::waitFor<type>([&]() -> type * { return find; }, timeoutMs);                       \
    if (!variable)                                                                                           \
    FAIL() << "not shown within " << (timeoutMs) / 1000.0 << " s: " << what

#define WALK_EXPECT_SHOWN(test, timeoutMs, what)                                                             \
    if (!walk::waitUntil([&]() -> bool { return test; }, timeoutMs))                                         \
    FAIL() << "not shown within " << (timeoutMs) / 1000.0 << " s: " << what
