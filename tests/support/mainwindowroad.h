#pragma once

// The main window on the operator's road: "Done" on the start page, the page buttons, the
// side bars' editors; the simulated module search and the engine's simulator stand in for
// the hardware, in a home of the test's own.

#include "startpagetestsupport.h"

#include "operatortyping.h"
#include "qtwaits.h"

#include "app/mainwindow.h"
#include "app/screencollection.h"
#include "app/screenfactory.h"
#include "app/stdtoplinewidget.h"
#include "base/applicationoptions.h"
#include "base/icontentwidget.h"
#include "base/savequeue.h"
#include "controls/doublespinboxsetting.h"
#include "engine/instrumentmodel.h"
#include "startpage/instrumentselectionwidget.h"
#include "startpage/schemedisplaywidget.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

class MainWindowRoad : public SchemeTest
{
protected:
    static constexpr int searchTimeoutMs = testsupport::scaledMs(10000);
    static constexpr int configurationTimeoutMs = testsupport::scaledMs(30000);

    static void SetUpTestSuite()
    {
        ScreenFactory::registerProgramScreens();
        processHome();
    }
    // A home of the test process's own, kept to its end: the program keeps paths into it
    // (the plot colours' file) for the life of the process.
    static PrivateHome &processHome()
    {
        static PrivateHome home;
        return home;
    }

    void SetUp() override
    {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        removeConfigurations();
        Options options = load_from_cache();
        options.demoMode = false;
        options.mainwindow_geometry.clear();
        options.full_screen_on_start = false;
        save_to_cache(options);
    }

    // Only the configuration files go: the program's own folders beside them stay, as
    // the program made them at its start.
    void removeConfigurations() const
    {
        for (const QString &file : configFiles(folder))
            QFile::remove(folder + "/" + file);
    }

    static InstrumentSelectionWidget *startPage(MainWindow &window)
    {
        return window.collection().instrumentSelectionWidget();
    }
    static QPushButton *action(MainWindow &window)
    {
        return startPage(window)->findChild<QPushButton *>("action_pushButton");
    }
    static QString currentName(MainWindow &window)
    {
        const SchemeConfiguration *current =
            startPage(window)->findChild<SchemeDisplayWidget *>()->currentSchemeConfig();
        return current ? current->configName() : QString();
    }

    // The top line's Preset.
    static QPushButton *presetButton(MainWindow &window)
    {
        StdTopLineWidget *topLine = window.collection().stdToolbarWidget();
        return topLine ? topLine->presetButton() : nullptr;
    }
    static bool pressDone(MainWindow &window)
    {
        QPushButton *button = action(window);
        return QTest::qWaitFor([&] { return button->isVisible() && button->text() == "Done"; },
                               searchTimeoutMs) &&
               (QTest::mouseClick(button, Qt::LeftButton), true);
    }
    static bool shown(MainWindow &window, ContentWidgetType type)
    {
        return QTest::qWaitFor([&] { return window.collection().currentType() == type; },
                               configurationTimeoutMs);
    }
    // "Done" on the start page: the spectrum page comes first, and measures.
    static bool measuresOnTheSpectrum(MainWindow &window)
    {
        return pressDone(window) && shown(window, SpectrumContent) && runs(window);
    }
    // The window shown and the start page left with "Done": the spectrum page comes first.
    static bool openedOnTheSimulator(MainWindow &window)
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window) && pressDone(window) && shown(window, SpectrumContent);
    }
    // The operator's click on a page's button in the top line.
    static bool show(MainWindow &window, ContentWidgetType type)
    {
        window.collection().onChangeContentWidgetType(type);
        return shown(window, type);
    }
    // The saves asked for (a switch's of the configuration left, a removal) are done, on the
    // worker while the window answers, and what follows them has run.
    static bool savesDone()
    {
        return QTest::qWaitFor([] { return !SaveQueue::isBusy(); }, configurationTimeoutMs);
    }
    static bool runs(MainWindow &window)
    {
        return QTest::qWaitFor(
            [&] {
                InstrumentModel *model = window.collection().model();
                return model->isOk() && !model->isBusy() && model->isStarted();
            },
            configurationTimeoutMs);
    }

    // The menu's controls, as the operator uses them.
    static void createNewConfiguration(MainWindow &window)
    {
        QTest::mouseClick(startPage(window)->findChild<QPushButton *>("createNewConfig_pushButton"),
                          Qt::LeftButton);
    }
    static void rename(MainWindow &window, const QString &name)
    {
        auto *field = startPage(window)->findChild<QLineEdit *>("configName_lineEdit");
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static bool chooseSaved(MainWindow &window, const QString &name)
    {
        auto *list = startPage(window)->findChild<QListWidget *>("availableSchemes_listWidget");
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            if (item->data(Qt::UserRole).toString() != name)
                continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(item).center());
            return QTest::qWaitFor([&] { return currentName(window) == name; }, searchTimeoutMs);
        }
        return false;
    }

    // The amplitude unit of the options (0 dBm, 1 V, 2 W), as the next window reads it.
    static void setPowerUnitOption(int option)
    {
        Options options = load_from_cache();
        options.power_unit = option;
        save_to_cache(options);
    }
    // The window closed as the operator closes it, and gone.
    static void closeWindow(std::unique_ptr<MainWindow> &window)
    {
        if (window)
            window->close();
        window.reset();
        runDeferredDeletes();
    }

    // The settings page's amplitude unit box, as the operator picks an entry (0 dBm, 1 V, 2 W).
    static bool pickAmplitudeUnit(MainWindow &window, int option)
    {
        if (!show(window, SettingsContent))
            return false;
        auto *box =
            window.collection().page(SettingsContent)->widget()->findChild<QComboBox *>("powerUnitsCombo");
        if (!box || !box->isEnabled())
            return false;
        box->setCurrentIndex(option);
        return true;
    }
    // That entry picked, and back to the spectrum page, until it shows the unit.
    static bool chooseAmplitudeUnit(MainWindow &window, int option, const std::function<bool()> &shownInIt)
    {
        return pickAmplitudeUnit(window, option) && show(window, SpectrumContent) &&
               testsupport::processEventsUntil(shownInIt);
    }

    // The editor of the page's side bar bound to that engine setting.
    static DoubleSpinBoxSetting *editorOf(MainWindow &window, ContentWidgetType type, const QString &key)
    {
        IContentWidget *page = window.collection().page(type);
        InstrumentModel *model = window.collection().model();
        if (!page || !page->settingsWidget())
            return nullptr;
        for (auto *editor : page->settingsWidget()->findChildren<DoubleSpinBoxSetting *>())
            if (model->getName(editor) == key)
                return editor;
        return nullptr;
    }
    // The engine's value, once the edits on their way are written.
    static double engineValue(MainWindow &window, const char *key)
    {
        EXPECT_TRUE(testsupport::settingsWritten(*window.collection().model()));
        const signalAnalyzer::SettingHolder holder = window.collection().model()->info(key);
        return holder ? holder->state().doubleValue : -1.0;
    }

    QString folder;
};
