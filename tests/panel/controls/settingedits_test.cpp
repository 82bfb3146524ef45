// Editor edits reach the instrument model by the setting name the editor is bound under.
#include "fakeengine.h"
#include "qtwaits.h"

#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/settingedits.h"
#include "controls/spinboxsetting.h"
#include "engine/instrumentmodel.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using signalAnalyzer::SettingState;

namespace {

// One write as the engine received it. Keeping the channel as well as the name lets a test notice
// an edit that went to the wrong channel.
struct Edit
{
    int channel;
    std::string name;
    SettingState value;
};

// Notes each checked write and then passes it on to FakeEngine, so the fake still stores the value
// and the model can read it back after the edit.
class EditRecordingEngine : public FakeEngine
{
public:
    void updateSettingCheckResult(int channel, const std::string &name, SettingState value,
                                  bool &changed) override
    {
        edits.push_back({channel, name, value});
        FakeEngine::updateSettingCheckResult(channel, name, value, changed);
    }

    std::vector<Edit> edits;
};

class SettingEditsTest : public ::testing::Test
{
protected:
    // Brings the model to a loaded state on the recording engine. Loading ends with a signal, so
    // SetUp waits for it and then processes what is still queued before it asks isOk.
    void SetUp() override
    {
        engine = std::make_shared<EditRecordingEngine>();
        model = std::make_unique<InstrumentModel>(engine);
        // The spy is attached before setScheme so that the finishing signal cannot be missed.
        QSignalSpy finished(model.get(), &InstrumentModel::schemeLoadFinished);
        model->setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(model->isOk());
        // Drops whatever was written while loading, so the tests count from zero.
        engine->edits.clear();
    }

    // Waits for pending writes before looking, since an edit still on its way would otherwise pass
    // for no edit.
    void expectNoEdit(const char *why)
    {
        ASSERT_TRUE(testsupport::settingsWritten(*model)) << why;
        EXPECT_TRUE(engine->edits.empty()) << why;
    }

    // Expects exactly one write, on the active channel, and then empties the record, so calls can
    // follow one another within a test without counting earlier edits again.
    void expectOneEdit(const std::string &name, const SettingState &value)
    {
        ASSERT_TRUE(testsupport::settingsWritten(*model)) << name;
        ASSERT_EQ(engine->edits.size(), 1u) << name;
        EXPECT_EQ(engine->edits[0].channel, model->activeChannel()) << name;
        EXPECT_EQ(engine->edits[0].name, name);
        EXPECT_TRUE(engine->edits[0].value.isEqual(value))
            << name << ": " << engine->edits[0].value.toString(true);
        engine->edits.clear();
    }

    // Shared with the model, so the record can still be read after a test has destroyed the model.
    std::shared_ptr<EditRecordingEngine> engine;
    std::unique_ptr<InstrumentModel> model;
};

TEST_F(SettingEditsTest, EveryEditorKindSendsItsValueUnderItsName)
{
    DoubleSpinBoxSetting span;
    CheckBoxSetting cycle("cycle");
    ComboBoxSetting window;
    SpinBoxSetting points;
    model->addSettingWidget("Fspan", &span);
    model->addSettingWidget("cycle", &cycle);
    model->addSettingWidget("window", &window);
    model->addSettingWidget("points", &points);
    // The template argument is the type the engine receives, not the type of the signal: the combo
    // and the spin box send int, and their edits must arrive as long.
    connectSettingEdits<double>(&span, &DoubleSpinBox::editingFinishedWithChanges, model.get());
    connectSettingEdits<bool>(&cycle, &QCheckBox::toggled, model.get());
    connectSettingEdits<long>(&window, &ComboBoxSetting::setCurrentValue, model.get());
    connectSettingEdits<long>(&points, &SpinBoxSetting::editingFinishedWithChanges, model.get());

    // The signals are emitted directly, so the test covers the road from signal to engine and does
    // not depend on what makes each widget emit.
    emit span.editingFinishedWithChanges(2e6);
    expectOneEdit("Fspan", SettingState(2e6));
    // The model's own state must follow the edit as well, not just the engine's record.
    EXPECT_TRUE(model->state("Fspan").isEqual(SettingState(2e6)));
    emit cycle.toggled(false);
    expectOneEdit("cycle", SettingState(false));
    emit window.setCurrentValue(3);
    expectOneEdit("window", SettingState(3L));
    emit points.editingFinishedWithChanges(7);
    expectOneEdit("points", SettingState(7L));
}

TEST_F(SettingEditsTest, AnEditGoesUnderTheNameBoundAtThatMomentAndOnce)
{
    DoubleSpinBoxSetting label;
    // Connected before it has a name. The name must therefore be looked up when the signal comes,
    // not when the connection is made.
    connectSettingEdits<double>(&label, &DoubleSpinBox::editingFinishedWithChanges, model.get());
    emit label.editingFinishedWithChanges(5.0);
    expectNoEdit("an editor bound under no name sends nothing");

    // A plot binds its axis label anew at every configuration, perhaps to another setting.
    model->addSettingWidget("AM_t0", &label);
    connectSettingEdits<double>(&label, &DoubleSpinBox::editingFinishedWithChanges, model.get());
    model->addSettingWidget("FM_t0", &label);
    // This is the third connect of the same editor and signal. One emission must still give one
    // write, under FM_t0, the latest name, and none under AM_t0.
    connectSettingEdits<double>(&label, &DoubleSpinBox::editingFinishedWithChanges, model.get());
    emit label.editingFinishedWithChanges(0.5);
    expectOneEdit("FM_t0", SettingState(0.5));

    // Nothing disconnects the signal here. Taking the name away must be enough to stop the edits.
    model->removeSettingWidget(&label);
    emit label.editingFinishedWithChanges(0.25);
    expectNoEdit("an unbound editor sends nothing");
}

TEST_F(SettingEditsTest, AnEditorOutlivingTheModelSendsNothing)
{
    DoubleSpinBoxSetting span;
    model->addSettingWidget("Fspan", &span);
    connectSettingEdits<double>(&span, &DoubleSpinBox::editingFinishedWithChanges, model.get());
    // The editor and its connection outlive the model, so the emission below must not touch the
    // deleted object. The record is read directly because expectNoEdit would use the model.
    model.reset();
    emit span.editingFinishedWithChanges(1e6);
    EXPECT_TRUE(engine->edits.empty());
}

} // namespace
