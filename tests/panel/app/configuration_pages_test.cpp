// The pages and the scheme configurations in the main window, on the simulated module search
// and the engine's simulator: pages asked for while a configuration is applied, and the
// pages' own settings of each configuration.
#include "mainwindowroad.h"

#include "app/stdtoplinewidget.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class ConfigurationPagesTest : public MainWindowRoad
{
protected:
    // The impatient operator: the measurement pages asked for one after the other as long
    // as the configuration is applied, by a click where the page's button is shown, else
    // by the request the top line's buttons send; the last one asked for.
    static ContentWidgetType askForPagesWhileConfiguring(MainWindow &window)
    {
        const QList<ContentWidgetType> pages{ModulationContent, IqContent, SpectrumContent,
                                             PhaseNoiseContent};
        InstrumentModel *model = window.collection().model();
        ContentWidgetType last = ContentWidgetTypeNone;
        QElapsedTimer timer;
        timer.start();
        for (int press = 0; model->isBusy() && timer.elapsed() < configurationTimeoutMs; ++press) {
            last = pages.at(press % pages.size());
            StdTopLineWidget *topLine = window.collection().stdToolbarWidget();
            QPushButton *button = topLine ? topLine->pageButton(last) : nullptr;
            if (button && button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
            else
                window.collection().onChangeContentWidgetType(last);
            QCoreApplication::processEvents();
        }
        return last;
    }
    // The measurement pages that hold the engine now: only the shown one may.
    static QList<ContentWidgetType> activePages(MainWindow &window)
    {
        QList<ContentWidgetType> active;
        for (ContentWidgetType type : window.collection().pageTypes())
            if (window.collection().page(type)->isActive())
                active << type;
        return active;
    }
};

// "Done" for a configuration, then the page buttons at once, again and again, until the
// configuration is applied: the engine is replaced meanwhile, so the window waits for it
// and then shows the page asked for last, measuring there, on a configuration switch and on
// the first configuration of a window (the engine ran another one before).
TEST_F(ConfigurationPagesTest, PagesAskedForWhileAConfigurationIsAppliedFollowIt)
{
    for (const bool switching : {true, false}) {
        SCOPED_TRACE(switching ? "configuration switch" : "first configuration of a window");
        {
            MainWindow window;
            window.show();
            if (switching) {
                ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
                const QString running = currentName(window);
                ASSERT_TRUE(show(window, InstrumentSelectionContent));
                createNewConfiguration(window);
                ASSERT_TRUE(chooseSaved(window, running));
            }
            ASSERT_TRUE(pressDone(window));
            ASSERT_TRUE(window.collection().model()->isBusy()) << "no configuration applied";
            const ContentWidgetType last = askForPagesWhileConfiguring(window);

            EXPECT_TRUE(shown(window, last));
            EXPECT_TRUE(runs(window));
            EXPECT_EQ(activePages(window), QList<ContentWidgetType>{last});
            window.close();
        }
        runDeferredDeletes();
    }
}

// Two configurations of the same scheme, in their files and without stored settings. The
// pages of the first one get settings of their own; the second one's pages start from the
// scheme's settings all the same, and the first one's pages come back with theirs.
class ConfigurationPageSettingsTest : public ConfigurationPagesTest
{
protected:
    void writeConfiguration(const QString &name) const
    {
        QFile scheme(RFC_TEST_SOURCE_DIR "/panel/app/data/VSA3 config.json");
        ASSERT_TRUE(scheme.open(QIODevice::ReadOnly));
        QJsonObject content =
            QJsonDocument::fromJson(scheme.readAll()).object().value("VSA3 config").toObject();
        ASSERT_FALSE(content.isEmpty());
        content.insert("isConfigNameNotAutoChangeable", true);
        QFile file(folder + "/" + name + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{name, content}}).toJson());
    }

    // Runs the configuration with "Done" and waits for its default page.
    static bool run(MainWindow &window, const QString &name)
    {
        return show(window, InstrumentSelectionContent) && chooseSaved(window, name) && pressDone(window) &&
               shown(window, SpectrumContent) && runs(window);
    }

    // What the pages' side bars show for the settings typed on them, and the engine runs.
    std::string pageSettings(MainWindow &window)
    {
        QStringList settings;
        for (const auto &[type, key] : typed) {
            if (!show(window, type) || !runs(window))
                return "page not shown";
            DoubleSpinBoxSetting *editor = editorOf(window, type, key);
            settings << QString("%1 %2: side bar %3, engine %4")
                            .arg(contentWidgetTypeToString(type), key)
                            .arg(editor ? editor->value() : -1.0)
                            .arg(engineValue(window, key.toLatin1().constData()));
        }
        return settings.join("; ").toStdString();
    }

    const QList<QPair<ContentWidgetType, QString>> typed{{IqContent, "RBW"}, {ModulationContent, "Fspan"}};
};

TEST_F(ConfigurationPageSettingsTest, AnotherConfigurationsPagesStartFromTheirSchemesSettings)
{
    writeConfiguration("Bench A");
    writeConfiguration("Bench B");
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action(window)->isVisible(); }, searchTimeoutMs));

    ASSERT_TRUE(run(window, "Bench A"));
    const std::string schemes = pageSettings(window);
    ASSERT_TRUE(show(window, IqContent) && runs(window));
    typeInto(editorOf(window, IqContent, "RBW"), "100");
    ASSERT_TRUE(show(window, ModulationContent) && runs(window));
    typeInto(editorOf(window, ModulationContent, "Fspan"), "2 MHz");
    const std::string benchA = pageSettings(window);
    ASSERT_NE(benchA, schemes);

    ASSERT_TRUE(run(window, "Bench B"));
    EXPECT_EQ(pageSettings(window), schemes);

    ASSERT_TRUE(run(window, "Bench A"));
    EXPECT_EQ(pageSettings(window), benchA);
    window.close();
}

} // namespace
