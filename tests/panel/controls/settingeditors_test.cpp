/*
 * Checks the panel's setting editors in both directions: a state pushed in must be shown, and an
 * edit must go out with the right value. The first tests use bare widgets, pushing a SettingState
 * and counting signals with QSignalSpy. The fixture tests bind editors to the model on the
 * simulator through SettingsWidget, change them, and read the result back from the engine. Edits
 * are written asynchronously, so the reading helpers wait for pending writes first. The model is
 * borrowed and outlives each test body, so editors must be taken off it before the panel destroys
 * them.
 */
#include "simulatormodel.h"

#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/settingswidget.h"
#include "controls/spinboxsetting.h"
#include "plots/plotdoublespinbox.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using signalAnalyzer::SettingState;
using testsupport::simulatorModel;
using testsupport::turnEventLoop;

namespace {

// ----- editors on their own -----

TEST(ComboBoxSettingTest, ItemsCarryTheirEnumerationIndexAndInsertingIsRefused)
{
    // Both ways of appending are mixed on purpose: the numbering must run on from the three items
    // of addItems to the fourth from addItem, giving the data 0, 1, 2, 3.
    ComboBoxSetting combo;
    combo.addItems({"rect", "hann", "hamming"});
    combo.addItem(QIcon(), "flattop");
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.itemData(i, Qt::UserRole).toInt(), i);

    // Inserting in the middle would shift positions away from the numbers stored as item data, so
    // the three overloads must refuse, and with the same text.
    const std::function<void()> inserts[] = {
        [&] { combo.insertItem(0, QString("x")); },
        [&] { combo.insertItem(0, QIcon(), QString("x")); },
        [&] {
            combo.insertItems(0, {"x", "y"});
        },
    };
    for (const auto &insert : inserts) {
        try {
            insert();
            // ADD_FAILURE records the failure without leaving the test, so the remaining overloads
            // are still tried.
            ADD_FAILURE() << "inserting must throw";
        } catch (const std::logic_error &error) {
            EXPECT_STREQ(error.what(), "ComboBoxSetting::insertItem not supported");
        }
    }
    // The three refused inserts must leave the list as it was: 3 + 1 items.
    EXPECT_EQ(combo.count(), 4);
}

// A window list whose items 1..7 and 10 were removed: positions and values differ.
struct ComboPushCase
{
    long pushed;
    // -1 means that no item carries the pushed value, so the combo must show no selection.
    int expectedIndex;
};

class ComboBoxSettingPush : public ::testing::TestWithParam<ComboPushCase>
{
};

TEST_P(ComboBoxSettingPush, PushedValueSelectsItemByDataAndSendsNothing)
{
    ComboBoxSetting combo;
    for (int i = 0; i <= 10; ++i)
        combo.addItem(QString("window %1").arg(i));
    // Each item is looked up by its data, so positions that have already shifted do not matter.
    // What stays is 0, 8 and 9, at positions 0, 1 and 2.
    for (int value : {10, 7, 6, 5, 4, 3, 2, 1})
        combo.removeItem(combo.findData(value));
    ASSERT_EQ(combo.count(), 3);
    // The starting selection is fixed before the spy is attached, so whatever the spy counts can
    // come only from setState.
    combo.setCurrentIndex(0);
    QSignalSpy sent(&combo, &ComboBoxSetting::setCurrentValue);

    combo.setState(SettingState(GetParam().pushed));
    EXPECT_EQ(combo.currentIndex(), GetParam().expectedIndex);
    EXPECT_EQ(sent.count(), 0) << "a shown engine value is not sent back";
}

// The values 8 and 9 sit at positions 1 and 2. The values 4 and 10 were removed, so they clear the
// selection instead of falling back to a neighbouring item.
INSTANTIATE_TEST_SUITE_P(Values, ComboBoxSettingPush,
                         ::testing::Values(ComboPushCase{8, 1}, ComboPushCase{9, 2}, ComboPushCase{0, 0},
                                           ComboPushCase{4, -1}, ComboPushCase{10, -1}));

TEST(ComboBoxSettingTest, ChoosingAnItemSendsItsDataNeverAPosition)
{
    ComboBoxSetting combo;
    for (int i = 0; i <= 10; ++i)
        combo.addItem(QString("window %1").arg(i));
    for (int value : {10, 7, 6, 5, 4, 3, 2, 1})
        combo.removeItem(combo.findData(value));
    QSignalSpy sent(&combo, &ComboBoxSetting::setCurrentValue);

    // Position 1 holds the item with data 8, so the signal must carry 8. Sending 1 would select a
    // window that this list does not even offer.
    combo.setCurrentIndex(1);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toInt(), 8);

    combo.setCurrentIndex(-1);
    EXPECT_EQ(sent.count(), 1) << "no current item: nothing is sent";
}

TEST(SpinBoxSettingTest, EveryFinishedEditIsSentChangedOrNot)
{
    // Focus moves only between widgets of a shown, active window, so the spin box needs a real
    // parent window and a second widget that can take the focus from it.
    QWidget window;
    auto *spin = new SpinBoxSetting(&window);
    auto *other = new QLineEdit(&window);
    spin->setRange(0, 100000);
    // The value is pushed before the spy exists, so the one signal counted below comes from the
    // loss of focus.
    spin->setState(SettingState(8192L));
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy sent(spin, &SpinBoxSetting::editingFinishedWithChanges);

    spin->setFocus();
    // Leaving the field finishes the edit although nothing was typed, and the unchanged 8192 is
    // still sent.
    other->setFocus();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toInt(), 8192);
}

TEST(CheckBoxSettingTest, PushedStateChecksAndEchoesLikeAUserToggle)
{
    // A new check box is unchecked, so both pushes are real changes and toggled fires twice.
    // Unlike the combo box, this editor does not keep a pushed state silent.
    CheckBoxSetting box("cycle mode");
    QSignalSpy toggled(&box, &QCheckBox::toggled);
    box.setState(SettingState(true));
    EXPECT_TRUE(box.isChecked());
    box.setState(SettingState(false));
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(toggled.count(), 2);
}

TEST(DoubleSpinBoxSettingTest, PushedValueIsShownButNotCommitted)
{
    DoubleSpinBoxSetting spin;
    spin.setUnitType(QString("Hz"));
    // The range must cover both 1000 and 2500 before they are set, or the box would hold a bounded
    // value instead.
    spin.setRange(0, 1e9);
    // Sets the committed value that later edits are compared with. The push below moves the shown
    // value to 2500 and must leave this one at 1000.
    spin.fixValue(1000.0);
    QSignalSpy committed(&spin, &DoubleSpinBox::editingFinishedWithChanges);

    spin.setState(SettingState(2500.0));
    EXPECT_DOUBLE_EQ(spin.value(), 2500.0);
    EXPECT_EQ(committed.count(), 0);
    EXPECT_DOUBLE_EQ(spin.fixedValue(), 1000.0);

    // Enter without typing: the shown value differs from the committed one.
    spin.onEditingFinished();
    // With 2500 shown and 1000 committed, finishing the edit counts as a change and reports the
    // shown value once.
    ASSERT_EQ(committed.count(), 1);
    EXPECT_DOUBLE_EQ(committed.at(0).at(0).toDouble(), 2500.0);
}

TEST(PlotDoubleSpinBoxTest, ReportsEveryPushedValueEqualOrNot)
{
    PlotDoubleSpinBox label(nullptr, UnitHertz);
    EXPECT_EQ(label.buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(label.decimals(), 3);
    // Qt gives the name of the nearest class that declares Q_OBJECT, so this fails if the class
    // loses its own macro and falls back to its base's meta object.
    EXPECT_STREQ(label.metaObject()->className(), "PlotDoubleSpinBox");
    QSignalSpy reported(&label, &PlotDoubleSpinBox::settingsChanged);
    // The repeated 1e6 is the point: a push equal to the present value must be reported too, so
    // three pushes give three reports.
    for (double value : {1e6, 1e6, 2e6}) {
        label.setState(SettingState(value));
        EXPECT_DOUBLE_EQ(reported.last().at(0).toDouble(), value);
    }
    EXPECT_EQ(reported.count(), 3);
}

// ----- editors against the engine on the simulator -----

class EditorsOnSimulator : public ::testing::Test
{
protected:
    // Borrows the model and prepares a layout for the panel's editors. The fixture never deletes
    // the model, so whatever a test changes on it has to be undone by the test or by TearDown.
    void SetUp() override
    {
        model = &simulatorModel();
        ASSERT_TRUE(model->isOk());
        panel.setModel(model);
        grid = new QGridLayout;
        holder = new QWidget(&panel);
        // The holder takes ownership of the grid and is itself a child of the panel, so both go
        // when the panel does and need no delete.
        holder->setLayout(grid);
    }

    // Runs before the fixture's members are destroyed, so the editors still exist while the model
    // forgets them. In the other order the model would hold pointers to deleted widgets.
    void TearDown() override
    {
        for (const ISettingWidget *editor : registered)
            model->removeSettingWidget(editor);
        model->onSetActiveChannel(0);
    }

    // Notes an editor for removal in TearDown and hands it back, so creation can be wrapped in one
    // expression. A null is not noted but is still returned, which leaves the caller's ASSERT_NE
    // to report it.
    template <typename Editor> Editor *track(Editor *editor)
    {
        if (editor)
            registered.push_back(editor);
        return editor;
    }

    // The engine's values, once the edits on their way are written.
    double engineDouble(const QString &key)
    {
        // Without this wait the read could overtake an edit still on its way. It is an EXPECT
        // because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(testsupport::settingsWritten(*model));
        const signalAnalyzer::SettingHolder setting = model->info(key);
        const auto *value = setting.get<signalAnalyzer::SettingDouble>();
        // The result is -1 when the setting is missing or is not a double, so a wrong key shows up
        // as a failed comparison and not as a crash.
        return value ? value->value() : -1.0;
    }

    long engineEnum(const QString &key)
    {
        EXPECT_TRUE(testsupport::settingsWritten(*model));
        const signalAnalyzer::SettingHolder setting = model->info(key);
        const auto *value = setting.get<signalAnalyzer::SettingEnum>();
        return value ? value->value() : -1;
    }

    InstrumentModel *model = nullptr;
    SettingsWidget panel;
    QGridLayout *grid = nullptr;
    QWidget *holder = nullptr;
    std::vector<const ISettingWidget *> registered;
};

TEST_F(EditorsOnSimulator, EditReachesActiveChannelAndComesBackAsPushedState)
{
    // The slot takes an index from 0 while activeChannel counts from 1, so index 1 gives channel
    // 2.
    model->onSetActiveChannel(1); // channel 2
    ASSERT_EQ(model->activeChannel(), 2);
    // Visits the first channel just long enough to read its value, then returns to channel 2, so
    // the editor below is created and edited with channel 2 active.
    const double otherChannelBefore = [&] {
        model->onSetActiveChannel(0);
        const double value = engineDouble("sim_F");
        model->onSetActiveChannel(1);
        return value;
    }();

    DoubleSpinBoxSetting *editor = track(panel.createDoubleControl("sim_F", grid));
    ASSERT_NE(editor, nullptr);
    // Picks a value that differs from the present one, so the edit is a real change: 250000
    // becomes 260000, anything else becomes 250000.
    const double target = engineDouble("sim_F") == 250000.0 ? 260000.0 : 250000.0;
    editor->setValue(target);
    EXPECT_DOUBLE_EQ(engineDouble("sim_F"), target);

    model->onSetActiveChannel(0);
    EXPECT_DOUBLE_EQ(engineDouble("sim_F"), otherChannelBefore) << "only the active channel changes";

    // A cached setting comes back to every editor registered under it.
    DoubleSpinBoxSetting *span = track(panel.createDoubleControl("F1", grid));
    auto *axis = track(new PlotDoubleSpinBox(holder, UnitHertz));
    // The panel does not create this label, so it is bound by hand under the name the span editor
    // already uses. An edit in one must then reach the other.
    model->addSettingWidget("F1", axis);
    ASSERT_NE(span, nullptr);
    QSignalSpy axisFollows(axis, &PlotDoubleSpinBox::settingsChanged);
    const double newHigh = engineDouble("F1") * 0.5;
    span->setValue(newHigh);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    // More than one push may arrive for one edit, so the count is a lower bound and the last
    // report is the one compared with the engine.
    ASSERT_GE(axisFollows.count(), 1);
    EXPECT_NEAR(axisFollows.last().at(0).toDouble(), engineDouble("F1"), 1e-6);
}

TEST_F(EditorsOnSimulator, ComboWithRemovedItemsKeepsTheEngineValue)
{
    ComboBoxSetting *window = track(panel.createEnumControl("window", grid));
    ASSERT_NE(window, nullptr);
    // At least nine items are needed for the item with data 8 to exist.
    ASSERT_GE(window->count(), 9);

    // Another page chose window 4; this panel lacks that item.
    model->updateSetting<long>(QString("window"), 4L);
    for (int value : {4, 5, 6, 7})
        window->removeItem(window->findData(value));
    window->onUpdate(model);
    EXPECT_EQ(window->currentIndex(), -1);
    EXPECT_EQ(engineEnum("window"), 4) << "a refresh must not send 0 for a missing item";

    // With 4 to 7 gone, the item with data 8 stands at position 4. Sending the position would
    // write 4, which is what the engine already holds, so the check for 8 tells the two apart.
    window->setCurrentIndex(window->findData(8));
    EXPECT_EQ(engineEnum("window"), 8);
    window->onUpdate(model);
    EXPECT_EQ(window->itemData(window->currentIndex()).toInt(), 8);
    // TearDown restores the channel but not the settings, so the window is put back here for
    // whichever test uses the model next.
    model->updateSetting<long>(QString("window"), 0L);
}

TEST_F(EditorsOnSimulator, ReadOnlyDoubleSendsNothingAndRefreshKeepsStepAndRange)
{
    DoubleSpinBoxSetting *time = track(panel.createDoubleControl("T", grid));
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->isReadOnly());
    // This range and step are set by hand so that the refresh has something to overwrite. For a
    // read-only setting it must bring only the value and leave them alone.
    time->setRange(1.0, 2.0);
    time->setSingleStep(0.25);
    const double engineValue = engineDouble("T");

    time->onUpdate(model);
    EXPECT_DOUBLE_EQ(time->minimum(), 1.0);
    EXPECT_DOUBLE_EQ(time->maximum(), 2.0);
    EXPECT_DOUBLE_EQ(time->singleStep(), 0.25);
    EXPECT_DOUBLE_EQ(time->value(), engineValue);

    time->setValue(engineValue * 2);
    EXPECT_DOUBLE_EQ(engineDouble("T"), engineValue) << "no edit connection for a read-only setting";
}

TEST_F(EditorsOnSimulator, EditableDoubleRefreshTakesStepAndRangeFromTheEngine)
{
    DoubleSpinBoxSetting *frequency = track(panel.createDoubleControl("sim_F", grid));
    ASSERT_NE(frequency, nullptr);
    // A deliberately wrong range, which the refresh must replace. This is the opposite of the
    // read-only case above, where the range set by hand stays.
    frequency->setRange(1.0, 2.0);
    frequency->onUpdate(model);
    const signalAnalyzer::SettingHolder setting = model->info("sim_F");
    const auto *descriptor = setting.get<signalAnalyzer::SettingDouble>();
    // The expected bounds and step come from the engine's own description of the setting, so the
    // test holds no numbers that could drift from it.
    ASSERT_NE(descriptor, nullptr);
    EXPECT_DOUBLE_EQ(frequency->minimum(), descriptor->low());
    EXPECT_DOUBLE_EQ(frequency->maximum(), descriptor->high());
    EXPECT_DOUBLE_EQ(frequency->singleStep(), descriptor->increment());
}

} // namespace
