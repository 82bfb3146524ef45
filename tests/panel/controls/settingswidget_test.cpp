/*
 * Exercises a SettingsWidget against an InstrumentModel that runs on a simulator, comparing what
 * the panel shows with what the model holds. Editors are created by setting key into a grid
 * layout, the model records them under that key, and its signals then refresh or reset them. Edits
 * go the other way, from an editor to the engine. The model and the engine come from shared
 * accessors while a panel lives for one test, so several tests put back what they changed.
 */
#include "simulatormodel.h"

#include "base/axisstep.h"
#include "base/translationloader.h"
#include "controls/activechannelselectioncombobox.h"
#include "controls/channelselectionwidget.h"
#include "controls/checkboxsetting.h"
#include "controls/collapsepanetitle.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/foldingwidget.h"
#include "controls/settingswidget.h"
#include "controls/spinboxsetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::simulatorModel;
using testsupport::turnEventLoop;

namespace {

class PanelOnSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = &simulatorModel();
        // A fatal failure here leaves SetUp() with panel still null; the test body is then
        // skipped, TearDown() still runs, and deleting null does nothing.
        ASSERT_TRUE(model->isOk());
        panel = new SettingsWidget;
        panel->setModel(model);
        // isVisible() is true only when the parents are shown too, so without this showsContents()
        // would be false for an open folder as well.
        panel->show();
    }

    void TearDown() override
    {
        // The panel unregisters what is left before it goes.
        delete panel;
    }

    static bool showsContents(FoldingWidget *folder) { return folder->contentsWidget()->isVisible(); }

    InstrumentModel *model = nullptr;
    SettingsWidget *panel = nullptr;
};

TEST_F(PanelOnSimulator, OneEditorPerKeyByKindRegisteredUnderTheKey)
{
    auto *grid = new QGridLayout;
    CheckBoxSetting *cycle = panel->createBoolControl("cycle", grid);
    ComboBoxSetting *window = panel->createEnumControl("window", grid);
    SpinBoxSetting *points = panel->createLongControl("display_block_size", grid);
    DoubleSpinBoxSetting *low = panel->createDoubleControl("F0", grid);
    panel->createFolder("spectrum", grid);

    const std::vector<std::pair<const ISettingWidget *, QString>> editors{
        {cycle, "cycle"}, {window, "window"}, {points, "display_block_size"}, {low, "F0"}};
    for (const auto &[editor, key] : editors) {
        ASSERT_NE(editor, nullptr) << key.toStdString();
        EXPECT_EQ(model->getName(editor), key);
    }
    // Each editor sits under its label at full width.
    for (QWidget *editor : std::initializer_list<QWidget *>{window, points, low}) {
        // indexOf() finds the editor's item and getItemPosition() turns it into row, column and
        // spans. An editor in row 3 must start in column 0, span two columns and have its QLabel
        // at row 2, column 0.
        const int index = grid->indexOf(editor);
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(columnSpan, 2);
        auto *label = qobject_cast<QLabel *>(grid->itemAtPosition(row - 1, 0)->widget());
        ASSERT_NE(label, nullptr);
    }
    // The long setting is not mutable: the box stays enabled; the displayed count is editable.
    EXPECT_TRUE(points->isEnabled());
    EXPECT_FALSE(points->isReadOnly());
}

// A refusal must be complete. One key is unknown and the others exist but are of another kind,
// since window is an enum and F0 a double. The calls return null, and the item count of 0 shows
// that no label was left behind either.
TEST_F(PanelOnSimulator, UnknownKeyOrOtherKindGivesNoEditor)
{
    auto *grid = new QGridLayout;
    EXPECT_EQ(panel->createDoubleControl("no_such_setting", grid), nullptr);
    EXPECT_EQ(panel->createBoolControl("window", grid), nullptr);
    EXPECT_EQ(panel->createEnumControl("F0", grid), nullptr);
    EXPECT_EQ(panel->createLongControl("F0", grid), nullptr);
    EXPECT_EQ(grid->count(), 0);
    // This grid went into no folder and no widget, so nothing else would delete it.
    delete grid;
}

TEST_F(PanelOnSimulator, ThreeFoldersShowOneAfterTheEventLoopTurns)
{
    for (const char *title : {"first", "second", "third"}) {
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(title));
        panel->createFolder(title, grid);
    }
    const QVector<FoldingWidget *> folders = panel->folders();
    ASSERT_EQ(folders.size(), 3);
    folders[0]->expand();
    turnEventLoop();
    // The first folder is open by now, so the click has something to close. It goes to the title,
    // as a user's would, which covers more than expand().
    QTest::mouseClick(folders[1]->title(), Qt::LeftButton);
    turnEventLoop();
    EXPECT_FALSE(showsContents(folders[0]));
    EXPECT_TRUE(showsContents(folders[1]));
    EXPECT_FALSE(showsContents(folders[2]));
}

TEST_F(PanelOnSimulator, ResetUnregistersEveryEditorAndLaterRefreshReachesNone)
{
    std::vector<const ISettingWidget *> editors;
    std::vector<QPointer<QWidget>> widgets;
    for (const QStringList &keys : {QStringList{"F0", "F1"}, QStringList{"window", "cycle"}}) {
        auto *grid = new QGridLayout;
        for (const QString &key : keys) {
            QWidget *editor = key == "window" ? static_cast<QWidget *>(panel->createEnumControl(key, grid))
                              : key == "cycle"
                                  ? static_cast<QWidget *>(panel->createBoolControl(key, grid))
                                  : static_cast<QWidget *>(panel->createDoubleControl(key, grid));
            ASSERT_NE(editor, nullptr);
            // The cast reads the object's type at run time, so it has to be done while the editor
            // is still alive.
            editors.push_back(dynamic_cast<const ISettingWidget *>(editor));
            widgets.emplace_back(editor);
        }
        panel->createFolder(keys.join(","), grid);
    }
    // An inactive panel gets no refresh anyway, so it must be active for the refresh after the
    // reset to prove anything.
    panel->setActive(true);

    // No event loop turns between this signal and the checks, so the editors have to be
    // unregistered and destroyed by the time the emit returns; a deleteLater() would still leave
    // the QPointers set.
    emit model->resetModel();
    EXPECT_TRUE(panel->folders().isEmpty());
    for (const ISettingWidget *editor : editors)
        EXPECT_TRUE(model->getName(editor).isEmpty());
    for (const auto &widget : widgets)
        EXPECT_TRUE(widget.isNull());

    // A refresh and a pushed state after the reset find nothing to touch.
    emit model->updateControl();
    turnEventLoop();
    model->info("F0");
    panel->setActive(false);
}

TEST_F(PanelOnSimulator, RefreshReachesEditorsOnlyWhileActive)
{
    auto *grid = new QGridLayout;
    ComboBoxSetting *window = panel->createEnumControl("window", grid);
    panel->createFolder("window", grid);
    ASSERT_NE(window, nullptr);
    // Changed behind the editor's back (not a cached setting: no pushed state).
    model->updateSetting<long>(QString("window"), 3L);

    emit model->updateControl();
    turnEventLoop();
    EXPECT_NE(window->currentData().toInt(), 3) << "an inactive panel gets no refresh";

    panel->setActive(true);
    emit model->updateControl();
    turnEventLoop();
    EXPECT_EQ(window->currentData().toInt(), 3);
    panel->setActive(false);
    // Written back because the model outlives this test; the value 3 would otherwise remain in it.
    model->updateSetting<long>(QString("window"), 0L);
}

// Settings the simulator does not have, answered by the scripted engine door.
class PanelWithScriptedSettings : public PanelOnSimulator
{
protected:
    void SetUp() override
    {
        PanelOnSimulator::SetUp();
        signalAnalyzer::SettingLong points(signalAnalyzer::Setting("sweep_points", "sweep points", ""));
        points.setRange(2, 100000);
        points.setValue(401);
        points.setEditable(false);
        signalAnalyzer::SettingDouble phase(
            signalAnalyzer::Setting("phase_offset", "phase offset", "offset"));
        phase.setRange(-180.0, 180.0);
        phase.setUnit("degree");
        phase.setValue(45.0);
        signalAnalyzer::SettingDouble level(signalAnalyzer::Setting("level", "level", ""));
        level.setUnit("Hz");
        auto &engine = testsupport::simulatorEngine();
        engine.extraSettings["sweep_points"] = signalAnalyzer::SettingHolder(&points);
        engine.extraSettings["phase_offset"] = signalAnalyzer::SettingHolder(&phase);
        engine.extraSettings["level"] = signalAnalyzer::SettingHolder(&level);
        // Tests compare the whole list of edits, so it has to start empty.
        engine.extraEdits.clear();
        grid = new QGridLayout;
        // Installing the grid on a child of the panel gives it an owner without createFolder():
        // widgets added to it get a parent at once and go when the panel is deleted.
        holder = new QWidget(panel);
        holder->setLayout(grid);
    }

    void TearDown() override
    {
        // simulatorEngine() gives access to the same engine from test to test, so scripted
        // settings left in it would still be there for the next one.
        testsupport::simulatorEngine().extraSettings.clear();
        PanelOnSimulator::TearDown();
    }

    // Returns the QLabel that starts in column 1 of the editor's row, or null when there is none.
    // The editor starts in column 0, and its title label sits a row higher, so neither is taken by
    // mistake. Other widgets drop out because qobject_cast yields null for them.
    QLabel *labelBeside(QWidget *editor) const
    {
        int editorRow, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(editor), &editorRow, &column, &rowSpan, &columnSpan);
        // The unit label shares the editor's row, over its right half.
        for (int i = 0; i < grid->count(); ++i) {
            int row;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            auto *label = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
            if (label && row == editorRow && column == 1)
                return label;
        }
        return nullptr;
    }

    QGridLayout *grid = nullptr;
    QWidget *holder = nullptr;
};

TEST_F(PanelWithScriptedSettings, ReadOnlyLongShowsAndSendsNothing)
{
    SpinBoxSetting *points = panel->createLongControl("sweep_points", grid);
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(points->isReadOnly());
    EXPECT_TRUE(points->isEnabled());
    EXPECT_EQ(points->maximum(), 100000);
    points->onUpdate(model);
    EXPECT_EQ(points->value(), 401);
    // Emits the editor's own signal as though 500 had been typed in, which a read-only box would
    // not let a user do. The refusal to send is thus checked apart from the read-only state.
    emit points->editingFinishedWithChanges(500);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_TRUE(testsupport::simulatorEngine().extraEdits.empty());
}

TEST_F(PanelWithScriptedSettings, UnitOutsideTheTableGetsAUnitLabel)
{
    DoubleSpinBoxSetting *phase = panel->createDoubleControl("phase_offset", grid);
    ASSERT_NE(phase, nullptr);
    QLabel *unit = labelBeside(phase);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), "degree");
    EXPECT_EQ(phase->toolTip(), "offset");

    DoubleSpinBoxSetting *level = panel->createDoubleControl("level", grid);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(labelBeside(level), nullptr) << "hertz is a known unit";

    phase->onUpdate(model);
    EXPECT_DOUBLE_EQ(phase->value(), 45.0);
    // onUpdate() has already put 45 into the box, and 90 follows as a change to send. The list
    // must hold exactly one phase_offset, so showing the model's value does not count as an edit
    // while changing it does.
    phase->setValue(90.0);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    EXPECT_EQ(testsupport::simulatorEngine().extraEdits, std::vector<std::string>{"phase_offset"});
}

// Three signals are expected: one from moving the combo off Sample to index 2 and one from each
// reset click. The clicks send although the choice has not changed, which the combo alone would
// not do.
TEST_F(PanelOnSimulator, HoldResetSendsTheCurrentHoldAgain)
{
    auto *grid = new QGridLayout;
    auto *holder = new QWidget(panel);
    holder->setLayout(grid);
    panel->createHolderCombo(grid);
    auto *combo = holder->findChild<QComboBox *>();
    auto *reset = holder->findChild<QPushButton *>("FlatButton");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), "Sample");

    QSignalSpy holds(panel, &SettingsWidget::setHoldType);
    combo->setCurrentIndex(2);
    reset->click();
    reset->click();
    ASSERT_EQ(holds.count(), 3);
    for (const auto &emitted : holds)
        EXPECT_EQ(emitted.at(0).toString(), "MaxHold");
}

TEST_F(PanelOnSimulator, HoldNamesAreShownTranslatedAndSentAsTheEngineNames)
{
    TranslationLoader::instance()->load(QStringLiteral("ru"));
    auto *grid = new QGridLayout;
    auto *holder = new QWidget(panel);
    holder->setLayout(grid);
    panel->createHolderCombo(grid);
    auto *combo = holder->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    const QStringList engineNames{"Sample", "MinHold", "MaxHold", "AvgHold"};
    ASSERT_EQ(combo->count(), engineNames.size());
    QSignalSpy holds(panel, &SettingsWidget::setHoldType);
    for (int i = 0; i < combo->count(); ++i) {
        EXPECT_NE(combo->itemText(i), engineNames[i]) << "shown in Russian";
        EXPECT_EQ(combo->itemData(i).toString(), engineNames[i]);
    }
    combo->setCurrentIndex(2);
    // English is put back ahead of the remaining checks, so a failure in them cannot leave Russian
    // to later tests. The count of 1 also shows that changing the language sends no hold of its
    // own.
    TranslationLoader::instance()->load(QStringLiteral("en"));
    ASSERT_EQ(holds.count(), 1);
    EXPECT_EQ(holds.at(0).at(0).toString(), "MaxHold") << "the stored name is unchanged";
}

TEST_F(PanelOnSimulator, AxisTypeComboForwardsChoicesAndShowsThePlotsType)
{
    auto *grid = new QGridLayout;
    auto *holder = new QWidget(panel);
    holder->setLayout(grid);
    panel->createYaxisTypeCombo(grid);
    auto *combo = holder->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);

    QSignalSpy requests(panel, &SettingsWidget::setYaxisType);
    combo->setCurrentIndex(0);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toInt(), 0);

    emit panel->updatetYaxisType(1);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(PanelOnSimulator, DestroyedPanelLeavesNoEditorInTheModel)
{
    auto *grid = new QGridLayout;
    DoubleSpinBoxSetting *low = panel->createDoubleControl("F0", grid);
    panel->createFolder("band", grid);
    ASSERT_FALSE(model->getName(low).isEmpty());
    delete panel;
    // Keeps TearDown() from deleting the panel a second time.
    panel = nullptr;
    EXPECT_TRUE(model->getName(low).isEmpty());
    // A pushed state of that setting now reaches no deleted editor.
    model->updateSetting<double>(QString("F0"), model->state("F0").doubleValue + 1.0);
}

// A panel that shows a channel selector, as the measurement panels do.
class PanelWithChannels : public SettingsWidget
{
public:
    PanelWithChannels()
    {
        selector = new ChannelSelectionWidget(this);
        setChannelSelectionWidget(selector);
    }
    ChannelSelectionWidget *selector = nullptr;
};

TEST(SettingsWidgetChannelsTest, ActivePanelSyncsItsSelectorAndForwardsChannelRequests)
{
    InstrumentModel &model = simulatorModel();
    model.onSetActiveChannel(0);
    PanelWithChannels panel;
    panel.setModel(&model);
    EXPECT_EQ(panel.selector->activeChannelComboBox()->count(), 0);
    panel.setActive(true);
    EXPECT_EQ(panel.selector->activeChannelComboBox()->count(), model.channelCount());

    // The combo shows channel 2 without having told the model; a restored page asks
    // the selectors to send their channel again.
    {
        // Blocks the combo's signals until the closing brace, so the model can learn of the new
        // index only through the setChannel signal.
        const QSignalBlocker blocker(panel.selector->activeChannelComboBox());
        panel.selector->activeChannelComboBox()->setCurrentIndex(1);
    }
    emit model.setChannel();
    // The combo counts from 0 and the channels from 1, so index 1 gives channel 2.
    EXPECT_EQ(model.activeChannel(), 2);

    panel.setActive(false);
    {
        const QSignalBlocker blocker(panel.selector->activeChannelComboBox());
        // Index 2 would give channel 3 if the panel still answered; the model has to stay at 2.
        panel.selector->activeChannelComboBox()->setCurrentIndex(2);
    }
    emit model.setChannel();
    EXPECT_EQ(model.activeChannel(), 2) << "an inactive panel does not answer";
    model.onSetActiveChannel(0);
}

TEST(AxisStepTest, StepTableAndDefault)
{
    EXPECT_EQ(axisStep::ySteps(), (QVector<double>{2, 5, 10, 15, 20}));
    EXPECT_DOUBLE_EQ(axisStep::yStepValue(axisStep::yStepDefaultIndex()), 10.0);
    // The table has indexes 0 to 4: -1 lies just before it, 5 just past it and 100 far out. They
    // fall back to the default step of 10.
    for (int outside : {-1, 5, 100})
        EXPECT_DOUBLE_EQ(axisStep::yStepValue(outside), 10.0);
    SettingsWidget panel;
    QSignalSpy steps(&panel, &SettingsWidget::setYstep);
    panel.onYstepChanged(4);
    EXPECT_DOUBLE_EQ(steps.at(0).at(0).toDouble(), 20.0);
}

} // namespace
