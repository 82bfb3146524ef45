// The operator's walk between scheme configurations in the main window: creating one,
// renaming one, going back to one and running it again with "Done", on the simulated module
// search and the engine's simulator.
#include "startpagetestsupport.h"

#include "app/mainwindow.h"
#include "app/screencollection.h"
#include "app/screenfactory.h"
#include "base/applicationoptions.h"
#include "base/icontentwidget.h"
#include "controls/doublespinboxsetting.h"
#include "engine/instrumentmodel.h"
#include "startpage/instrumentselectionwidget.h"
#include "startpage/schemedisplaywidget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int searchTimeoutMs = 10000;
constexpr int configurationTimeoutMs = 30000;

class ConfigurationSwitchTest : public SchemeTest
{
protected:
    static void SetUpTestSuite() { ScreenFactory::registerProgramScreens(); }

    void SetUp() override
    {
        folder = freshConfigFolder();
        Options options = load_from_cache();
        options.demoMode = false;
        options.mainwindow_geometry.clear();
        options.full_screen_on_start = false;
        save_to_cache(options);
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
    // The operator's click on a page's button in the top line.
    static bool show(MainWindow &window, ContentWidgetType type)
    {
        window.collection().onChangeContentWidgetType(type);
        return shown(window, type);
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
    static void type(DoubleSpinBoxSetting *editor, const QString &text)
    {
        editor->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Enter);
        QCoreApplication::processEvents();
    }
    static double engineValue(MainWindow &window, const char *key)
    {
        const signalAnalyzer::SettingHolder holder = window.collection().model()->info(key);
        return holder ? holder->state().doubleValue : -1.0;
    }

    QJsonObject savedContent(const QString &name) const
    {
        QFile file(folder + "/" + name + ".json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(name).toObject();
    }

    PrivateHome home;
    QString folder;
};

// Rename the configuration that ran, create another one, go back to the first and press
// "Done": the engine is configured again for it with every page taking part (the
// calibration page was never opened), and the configuration comes back whole under its new
// name.
TEST_F(ConfigurationSwitchTest, RenamedConfigurationComesBackWholeAfterAnotherWasCreated)
{
    MainWindow window;
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(shown(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    const QString firstName = currentName(window);
    ASSERT_EQ(firstName, "VSA3 config");

    // The modulation page gets a span of its own, typed into its side bar.
    ASSERT_TRUE(show(window, ModulationContent));
    ASSERT_TRUE(runs(window));
    DoubleSpinBoxSetting *span = editorOf(window, ModulationContent, "Fspan");
    ASSERT_NE(span, nullptr);
    type(span, "2 MHz");
    ASSERT_DOUBLE_EQ(engineValue(window, "Fspan"), 2e6);
    ASSERT_TRUE(show(window, PhaseNoiseContent));
    ASSERT_TRUE(show(window, IqContent));

    // Renamed on the start page, then left for a new one: its file carries the pages.
    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    rename(window, "Bench A");
    ASSERT_EQ(currentName(window), "Bench A");
    createNewConfiguration(window);
    ASSERT_NE(currentName(window), "Bench A");
    EXPECT_FALSE(QFile::exists(folder + "/" + firstName + ".json"));
    const QJsonObject saved = savedContent("Bench A");
    const QJsonObject settings = saved.value("simulatorSettings").toObject();
    EXPECT_TRUE(settings.contains("gridViewCollection")) << saved.keys().join(", ").toStdString();
    EXPECT_TRUE(settings.contains("page_1")) << settings.keys().join(", ").toStdString();

    // Back to it and "Done": the modulation page measures with its own span again.
    ASSERT_TRUE(chooseSaved(window, "Bench A"));
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(shown(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    ASSERT_TRUE(show(window, ModulationContent));
    ASSERT_TRUE(runs(window));
    EXPECT_DOUBLE_EQ(engineValue(window, "Fspan"), 2e6);

    // Once more without a rename, and the calibration page opens on the running scheme.
    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    createNewConfiguration(window);
    ASSERT_TRUE(chooseSaved(window, "Bench A"));
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(shown(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    ASSERT_TRUE(show(window, CalibrationContent));
    window.close();
}

} // namespace
