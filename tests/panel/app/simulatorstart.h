#pragma once

// Starting the built-in simulator from the start page, as the operator does with "Done".
#include "app/mainwindow.h"
#include "app/screencollection.h"
#include "qtwaits.h"
#include "startpage/instrumentselectionwidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

constexpr int configurationTimeoutMs = testsupport::scaledMs(30000);

// Waits for the start page's module search to offer "Done", presses it and waits until the
// simulator runs and the default page is shown.
inline bool startSimulator(MainWindow &window)
{
    ScreenCollection &collection = window.collection();
    auto *done = collection.instrumentSelectionWidget()->findChild<QPushButton *>("action_pushButton");
    const auto offered = [&]() { return done->isVisible() && done->isEnabled(); };
    if (!done || !QTest::qWaitFor(offered, configurationTimeoutMs))
        return false;
    QSignalSpy loaded(&collection, &ScreenCollection::schemeLoadFinished);
    QTest::mouseClick(done, Qt::LeftButton);
    if (loaded.isEmpty() && !loaded.wait(configurationTimeoutMs))
        return false;
    return QTest::qWaitFor([&]() { return collection.currentType() == collection.defaultPage(); },
                           configurationTimeoutMs);
}
