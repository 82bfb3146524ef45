// Two edits typed into the main window's side bar one right after the other, faster than the
// real engine answers while it measures on the simulator: the settings the engine changes in
// answer to the first (start and stop with a centre, the record time with a resolution) show
// what it took while the second is still on its way, and the final values once that is taken.
// A switch the engine keeps off shows off.
#include "mainwindowroad.h"
#include "qtwaits.h"

#include "controls/checkboxsetting.h"
#include "controls/drivewidget.h"
#include "controls/foldingwidget.h"
#include "engine/instrumentmodel.h"
#include "logger.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int refreshTimeoutMs = testsupport::scaledMs(30000);

struct TypedEntry
{
    const char *key;
    const char *text;
};

struct CoupledCase
{
    const char *what;
    // Typed and written one by one: where the case starts.
    std::vector<TypedEntry> start;
    TypedEntry first;
    TypedEntry second;
    // Settings the engine changes with the first entry.
    std::vector<const char *> coupled;
};

// The side bar shows a value to the editor's decimals.
bool shownAs(double shown, double engine)
{
    return std::abs(shown - engine) <= 1e-3 * std::abs(engine);
}

class CoupledSettingsWindowTest : public MainWindowRoad
{
protected:
    void SetUp() override
    {
        MainWindowRoad::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(openedOnTheSimulator(*window));
        ASSERT_TRUE(runs(*window));
        model = window->collection().model();
        // The line of edits to the engine: its outcomes are told in the order of the edits.
        writes = model->findChild<SettingWriteQueue *>();
        ASSERT_NE(writes, nullptr);
    }
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        runDeferredDeletes();
    }

    DoubleSpinBoxSetting *editor(const char *key) const
    {
        return editorOf(*window, SpectrumContent, QString::fromLatin1(key));
    }
    // The folder of the side bar that holds the editor, opened as the operator opens it.
    static bool openFolderOf(QWidget *editor)
    {
        for (QWidget *w = editor; w; w = w->parentWidget()) {
            if (auto *folder = qobject_cast<FoldingWidget *>(w)) {
                folder->expand();
                break;
            }
        }
        return testsupport::processEventsUntil([&] { return editor->isVisible(); });
    }
    // The entry finished with Enter; nothing else happens before the next key, as when the
    // operator types on before the engine has answered.
    void enter(const TypedEntry &entry) const
    {
        DoubleSpinBoxSetting *field = editor(entry.key);
        ASSERT_NE(field, nullptr) << entry.key;
        field->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(entry.text));
        QTest::keyClick(field, Qt::Key_Enter);
    }
    void enterWritten(const TypedEntry &entry) const
    {
        ASSERT_NO_FATAL_FAILURE(enter(entry));
        ASSERT_TRUE(testsupport::settingsWritten(*model)) << entry.key << " " << entry.text;
    }
    std::map<std::string, double> engineValues(const std::vector<const char *> &keys) const
    {
        std::map<std::string, double> values;
        for (const char *key : keys)
            values[key] = engineValue(*window, key);
        return values;
    }
    std::map<std::string, double> shownValues(const std::vector<const char *> &keys) const
    {
        std::map<std::string, double> values;
        for (const char *key : keys)
            values[key] = editor(key)->value();
        return values;
    }
    bool showsAll(const std::map<std::string, double> &expected) const
    {
        for (const auto &value : expected) {
            if (!shownAs(editor(value.first.c_str())->value(), value.second))
                return false;
        }
        return true;
    }

    std::unique_ptr<MainWindow> window;
    InstrumentModel *model = nullptr;
    SettingWriteQueue *writes = nullptr;
};

TEST_F(CoupledSettingsWindowTest, SettingsChangedWithAnEditShowWhatTheEngineTookWhileTheNextIsOnItsWay)
{
    const CoupledCase cases[] = {
        {"a resolution sets the record time",
         {{"RBW", "10 kHz"}},
         {"RBW", "20 kHz"},
         {"RBW", "40 kHz"},
         {"T"}},
        {"a centre moves start and stop",
         {{"Fcenter", "20 MHz"}, {"Fspan", "10 MHz"}},
         {"Fcenter", "30 MHz"},
         {"Fspan", "4 MHz"},
         {"F0", "F1"}},
        // The span the rules narrow with the centre is the one the operator types next: the
        // field shows what he typed, not the span the engine took with the centre.
        {"a centre near the band's edge narrows the span typed next",
         {{"Fcenter", "20 MHz"}, {"Fspan", "10 MHz"}},
         {"Fcenter", "3 MHz"},
         {"Fspan", "2 MHz"},
         {"F0", "F1", "Fspan"}},
    };
    for (const CoupledCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(editor(c.first.key), nullptr);
        ASSERT_TRUE(openFolderOf(editor(c.first.key)));
        std::vector<const char *> coupled = c.coupled;
        for (const char *key : coupled)
            ASSERT_NE(editor(key), nullptr) << key;
        // What the engine takes of each entry, each written on its own.
        for (const TypedEntry &entry : c.start)
            ASSERT_NO_FATAL_FAILURE(enterWritten(entry));
        const std::map<std::string, double> before = engineValues(coupled);
        ASSERT_NO_FATAL_FAILURE(enterWritten(c.first));
        const std::map<std::string, double> withFirst = engineValues(coupled);
        ASSERT_NO_FATAL_FAILURE(enterWritten(c.second));
        std::vector<const char *> all = coupled;
        all.push_back(c.second.key);
        const std::map<std::string, double> last = engineValues(all);
        for (const char *key : coupled)
            ASSERT_FALSE(shownAs(withFirst.at(key), before.at(key)))
                << key << " changes with the first entry";
        for (const TypedEntry &entry : c.start)
            ASSERT_NO_FATAL_FAILURE(enterWritten(entry));
        ASSERT_EQ(engineValues(coupled), before);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return showsAll(before); }, refreshTimeoutMs));

        // Both entries typed before the engine answers the first: what the side bar shows once
        // that answer is told, while the second is still on its way.
        std::map<std::string, double> shownWhileSecondOnItsWay;
        double secondShown = 0.0;
        bool secondOnItsWay = false;
        int answers = 0;
        const auto look = [&] {
            secondOnItsWay = !model->settingsWritten();
            shownWhileSecondOnItsWay = shownValues(coupled);
            secondShown = editor(c.second.key)->value();
        };
        // After the model has told the first answer, and what it posted for the side bar.
        const QMetaObject::Connection watch =
            QObject::connect(writes, &SettingWriteQueue::written, window.get(), [&] {
                if (answers++ == 0)
                    QMetaObject::invokeMethod(window.get(), look, Qt::QueuedConnection);
            });
        ASSERT_NO_FATAL_FAILURE(enter(c.first));
        ASSERT_NO_FATAL_FAILURE(enter(c.second));
        const double secondTyped = editor(c.second.key)->value();
        ASSERT_FALSE(model->settingsWritten());
        ASSERT_TRUE(testsupport::settingsWritten(*model));
        testsupport::turnEventLoop();
        QObject::disconnect(watch);
        ASSERT_EQ(answers, 2);
        ASSERT_TRUE(secondOnItsWay);
        for (const char *key : coupled) {
            if (std::string(key) == c.second.key)
                continue;
            EXPECT_TRUE(shownAs(shownWhileSecondOnItsWay.at(key), withFirst.at(key)))
                << key << " shown " << shownWhileSecondOnItsWay.at(key) << ", taken with the first entry "
                << withFirst.at(key) << ", before it " << before.at(key);
        }
        EXPECT_TRUE(shownAs(secondShown, secondTyped))
            << c.second.key << " shown " << secondShown << ", typed " << secondTyped;

        // Once it is taken, the engine's final values.
        EXPECT_EQ(engineValues(all), last);
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return showsAll(last); }, refreshTimeoutMs))
            << "shown " << ::testing::PrintToString(shownValues(all));
    }
}

// The simulator has no lowpass filter: its switch stays off whatever is asked. Ticked, the
// side bar's box stayed ticked while the notice said the rules had turned it off, and the
// engine measured without it. The box shows what the engine took.
TEST_F(CoupledSettingsWindowTest, ASwitchTheEngineKeepsOffShowsOff)
{
    CheckBoxSetting *lowpass = nullptr;
    QWidget *sideBar = window->collection().page(SpectrumContent)->settingsWidget();
    for (auto *box : sideBar->findChildren<CheckBoxSetting *>()) {
        if (model->getName(box) == QLatin1String("LPF"))
            lowpass = box;
    }
    ASSERT_NE(lowpass, nullptr);
    ASSERT_TRUE(openFolderOf(lowpass));
    ASSERT_FALSE(lowpass->isChecked());
    // The measurement under way, as the operator finds it.
    QSignalSpy ticks(window->collection().driveWidget(), &DriveWidget::updateSignal);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ticks.count() >= 2; }));
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);
    QStyleOptionButton option;
    option.initFrom(lowpass);
    const QPoint box =
        lowpass->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, lowpass).center();
    QTest::mouseClick(lowpass, Qt::LeftButton, Qt::NoModifier, box);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    // Nothing else asks for the setting meanwhile: a read of it would show it as well.
    EXPECT_TRUE(
        testsupport::processEventsUntil([&] { return !lowpass->isChecked(); }, testsupport::scaledMs(3000)))
        << "the box shows the switch on";
    EXPECT_FALSE(engineValue(*window, "LPF"));
    QStringList told;
    for (const QList<QVariant> &notice : qAsConst(notices))
        told << notice.at(0).toString();
    EXPECT_TRUE(
        told.contains("lowpass filter set to on; the setting rules changed lowpass filter: on \u2192 off"))
        << told.join('|').toStdString();
}

} // namespace
