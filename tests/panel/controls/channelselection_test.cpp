/*
 * Checks the channel controls from the row layout up to two selection panels that share one
 * simulator model. The fixture's tests act on panel 0 or its widgets, then read the outcome from
 * the model, from panel 0 itself or from panel 1. The model comes by reference from
 * simulatorModel(), so the fixture puts the active channel and the enabled list back before and
 * after a test; the test that overrides the engine's channel count clears that itself. Combo
 * entries and switches are addressed by index from 0, while the model numbers channels from 1.
 */
#include "simulatormodel.h"

#include "controls/activechannelselectioncombobox.h"
#include "controls/channelselectionwidget.h"
#include "controls/enabledchanselectioncheckbox.h"
#include "controls/enabledchanswitchwidget.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using testsupport::simulatorModel;
using testsupport::turnEventLoop;

namespace {

// The row sizes run from the first row down and add up to the channel count.
struct RowCase
{
    int channels;
    QList<int> rows;
};

class SwitchRows : public ::testing::TestWithParam<RowCase>
{
};

// The cases use as few rows as five per row allows, and the first rows take the remainder: 11
// channels need 3 rows, 3 each with 2 left over, hence 4, 4, 3.
TEST_P(SwitchRows, AtMostFivePerRowAsEvenAsPossible)
{
    EXPECT_EQ(EnabledChanSwitchWidget::switchRowSizes(GetParam().channels), GetParam().rows);
}

// 16 tells an even split from a greedy one, which would give 5, 5, 5, 1. Zero channels mean no row
// at all, not one empty row.
INSTANTIATE_TEST_SUITE_P(Counts, SwitchRows,
                         ::testing::Values(RowCase{0, {}}, RowCase{1, {1}}, RowCase{5, {5}},
                                           RowCase{6, {3, 3}}, RowCase{7, {4, 3}}, RowCase{11, {4, 4, 3}},
                                           RowCase{16, {4, 4, 4, 4}}));

// Closes the next modal colour dialog, choosing `color` or cancelling.
void answerColorDialog(const QColor &color, bool accept)
{
    // Call this before the click that opens the dialog. The click does not return while the modal
    // dialog is open, so the timer has to be waiting already and fires inside the dialog's own
    // event loop. The lambda captures copies because this function has returned by then.
    QTimer::singleShot(0, [color, accept] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (accept) {
            dialog->setCurrentColor(color);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

TEST(EnabledChanSelectionCheckBoxTest, RightClickChoosesColourWithoutToggling)
{
    EnabledChanSelectionCheckBox box(3);
    box.show();
    EXPECT_EQ(box.text(), "3");
    box.setChannelColor(Qt::red);
    QSignalSpy colors(&box, &EnabledChanSelectionCheckBox::channelColorChanged);

    answerColorDialog(Qt::blue, false);
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_EQ(colors.count(), 0) << "cancelled";
    EXPECT_FALSE(box.isChecked());

    // Red is still the box's colour, since the cancelled blue was not taken; accepting it again is
    // no change.
    answerColorDialog(Qt::red, true);
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_EQ(colors.count(), 0) << "same colour";

    answerColorDialog(Qt::blue, true);
    QTest::mouseClick(&box, Qt::RightButton);
    ASSERT_EQ(colors.count(), 1);
    // The signal carries the channel number given to the constructor, then the new colour.
    EXPECT_EQ(colors.at(0).at(0).toInt(), 3);
    EXPECT_EQ(colors.at(0).at(1).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(box.channelColor(), QColor(Qt::blue));
    EXPECT_FALSE(box.isChecked());

    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
}

class ChannelsOnSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = &simulatorModel();
        ASSERT_TRUE(model->isOk());
        // The active channel goes first because choosing a channel also enables it; the list
        // written next then drops whatever an earlier choice left enabled.
        model->onSetActiveChannel(0);
        model->setEnabledChannels({1});
        for (auto &panel : panels) {
            panel.setModel(model);
            panel.modelUpdated();
            panel.show();
        }
    }

    // GoogleTest runs this even after a failed assertion has ended the test body, so the next test
    // still starts from channel 1.
    void TearDown() override
    {
        model->onSetActiveChannel(0);
        model->setEnabledChannels({1});
    }

    // Works on its own copy, so lists compare by content whatever order the channels were enabled
    // in.
    static QList<int> sorted(QList<int> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    InstrumentModel *model = nullptr;
    ChannelSelectionWidget panels[2];
};

TEST_F(ChannelsOnSimulator, ComboShowsEveryChannelAndSwitchesFitOneRow)
{
    const int channels = static_cast<int>(model->channelCount());
    // The fixed indexes used by the fixture's tests, up to switch 3, rest on the simulator having
    // four channels.
    ASSERT_EQ(channels, 4);
    EXPECT_EQ(panels[0].activeChannelComboBox()->count(), channels);
    EXPECT_EQ(panels[0].activeChannelComboBox()->currentIndex(), 0);
    EXPECT_EQ(panels[0].switchWidget()->rowSizes(), QList<int>{4});
    EXPECT_TRUE(panels[0].switchWidget()->switches().at(0)->isChecked());
    EXPECT_FALSE(panels[0].switchWidget()->switches().at(1)->isChecked());
}

TEST_F(ChannelsOnSimulator, SwitchesAreRebuiltOnlyWhenTheChannelCountChanges)
{
    EnabledChanSwitchWidget *switches = panels[0].switchWidget();
    auto &engine = testsupport::simulatorEngine();
    // Each count differs from the one before it, starting from the simulator's 4, so every pass
    // has to rebuild, twice growing and once shrinking.
    const struct
    {
        int channels;
        QList<int> rows;
    } counts[] = {{7, {4, 3}}, {11, {4, 4, 3}}, {2, {2}}};
    for (const auto &count : counts) {
        engine.channelOverride = count.channels;
        switches->modelUpdated();
        turnEventLoop();
        EXPECT_EQ(switches->rowSizes(), count.rows) << count.channels;
        ASSERT_EQ(switches->switches().size(), count.channels);
        EXPECT_EQ(switches->switches().last()->channel(), count.channels);

        // The list holds pointers, so equality means the same widgets were kept, not that similar
        // ones were made.
        const auto before = switches->switches();
        switches->modelUpdated();
        EXPECT_EQ(switches->switches(), before) << "same count: no rebuild";
    }
    // Zero means no override: the count returns to the simulator's 4. Left at 2, it would reach
    // later tests through the shared engine.
    engine.channelOverride = 0;
    switches->modelUpdated();
    EXPECT_EQ(switches->rowSizes(), QList<int>{4});
}

TEST_F(ChannelsOnSimulator, ChoosingAChannelInOnePanelShowsItEverywhere)
{
    panels[0].activeChannelComboBox()->setCurrentIndex(2);
    EXPECT_EQ(model->activeChannel(), 3);
    EXPECT_EQ(sorted(model->enabledChannels()), (QList<int>{1, 3}));
    for (auto &panel : panels) {
        EXPECT_EQ(panel.activeChannelComboBox()->currentIndex(), 2);
        EXPECT_TRUE(panel.switchWidget()->switches().at(2)->isChecked());
    }
}

TEST_F(ChannelsOnSimulator, SwitchesWriteEnabledChannelsButNeverTheActiveOneOff)
{
    EnabledChanSwitchWidget *switches = panels[0].switchWidget();
    QSignalSpy changes(model, &InstrumentModel::enabledChannelsChanged);

    // Channel 1 is active, so the click must leave both its switch and the model's list as they
    // were.
    QTest::mouseClick(switches->switches().at(0), Qt::LeftButton);
    EXPECT_TRUE(switches->switches().at(0)->isChecked()) << "the active channel stays on";
    EXPECT_EQ(changes.count(), 0);

    QTest::mouseClick(switches->switches().at(3), Qt::LeftButton);
    EXPECT_EQ(sorted(model->enabledChannels()), (QList<int>{1, 4}));
    EXPECT_TRUE(panels[1].switchWidget()->switches().at(3)->isChecked());

    QTest::mouseClick(switches->switches().at(3), Qt::LeftButton);
    EXPECT_EQ(model->enabledChannels(), QList<int>{1});
    EXPECT_FALSE(panels[1].switchWidget()->switches().at(3)->isChecked());
}

TEST_F(ChannelsOnSimulator, SwitchColourGoesToTheModel)
{
    EnabledChanSelectionCheckBox *second = panels[0].switchWidget()->switches().at(1);
    second->setChannelColor(QColor(10, 20, 30));
    EXPECT_EQ(model->channelColor(2), QColor(10, 20, 30));
    // The update is called by hand, so this shows that a panel reads the colour when updated, not
    // that a colour change reaches it unasked.
    panels[1].modelUpdated();
    EXPECT_EQ(panels[1].switchWidget()->switches().at(1)->channelColor(), QColor(10, 20, 30));
}

TEST_F(ChannelsOnSimulator, SetChannelSendsTheShownChannelAgain)
{
    panels[0].activeChannelComboBox()->setCurrentIndex(1);
    ASSERT_EQ(model->activeChannel(), 2);
    QSignalSpy activeChanged(model, &InstrumentModel::activeChannelChanged);
    panels[0].setChannel();
    // The model ignores a repeated channel; the index still went out.
    EXPECT_EQ(model->activeChannel(), 2);
    EXPECT_EQ(activeChanged.count(), 0);
}

TEST(ChannelSwitchesWithoutConfiguration, ModelWithoutActiveChannelIsPassedOver)
{
    // Declared before the widget, so it outlives the widget that is given its address.
    InstrumentModel unconfigured(nullptr);
    ASSERT_LT(unconfigured.activeChannel(), 1);
    EnabledChanSwitchWidget switches;
    switches.setModel(&unconfigured);
    QSignalSpy changes(&unconfigured, &InstrumentModel::enabledChannelsChanged);
    // Emitted by hand to run the widget's handler while no channel is active. A handler that
    // enabled the active channel without looking would put its -1 into the list.
    emit unconfigured.activeChannelChanged();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(unconfigured.enabledChannels().contains(-1));
}

} // namespace
