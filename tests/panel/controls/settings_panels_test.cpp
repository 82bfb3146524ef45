/*
 * Tests the settings panels of the measurement pages against a model on the simulator. Most tests
 * build a panel with makePanel, find an editor by the setting name the model knows it under, act
 * on the editor or activate the page, and then read the engine's value. Build and activation are
 * separate steps: building makes the folders and editors, while setActive lets a page write its
 * measurement type, span or window. Writes and signals may be queued, so reads wait for pending
 * writes and the tests process events before they look at widgets.
 */
#include "simulator_fixture.h"

#include "controls/collapsepanetitle.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/foldingwidget.h"
#include "controls/iq_settings_widget.h"
#include "controls/modulation_view_settings_widget.h"
#include "controls/panel_folders.h"
#include "controls/panorama_settings.h"
#include "controls/phase_noise_settings.h"
#include "controls/vna_settings_widget.h"
#include "exceptions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// Adds to the simulator fixture the steps shared by the panel tests. The panels and the model are
// linked by setting names, so the editors are found through the model and not through members of
// the panels.
class SettingsPanelsTest : public SimulatorFixture
{
protected:
    // Binds the panel and builds its folders as the model's configuration signal does.
    template <typename Panel> std::unique_ptr<Panel> makePanel()
    {
        // The model has to be set before onUpdateModel, which builds the folders from it. The
        // events are then processed so that queued work is done before a test looks at the panel.
        auto panel = std::make_unique<Panel>();
        panel->setModel(&model);
        panel->onUpdateModel();
        QCoreApplication::processEvents();
        return panel;
    }

    // Asks the model for the name of each editor of the given kind below the panel. The result is
    // null when none is bound under the key, so callers check it before use.
    template <typename Editor> Editor *editor(QWidget *panel, const QString &key)
    {
        for (Editor *candidate : panel->findChildren<Editor *>()) {
            if (model.getName(candidate) == key)
                return candidate;
        }
        return nullptr;
    }

    static QStringList folderTitles(const SettingsWidget &panel)
    {
        QStringList titles;
        for (FoldingWidget *folder : panel.folders())
            titles << folder->title()->text();
        return titles;
    }

    // The engine's present value, not the model's cache, once the edits on their way are
    // written.
    long longSetting(const QString &key)
    {
        EXPECT_TRUE(testsupport::settingsWritten(model));
        const signalAnalyzer::SettingHolder holder = model.info(key);
        // A missing setting gives -1, which no test here expects as a value.
        return holder ? holder->state().longValue : -1;
    }
    long measurementType() { return longSetting("meas_type"); }
    double doubleSetting(const QString &key)
    {
        EXPECT_TRUE(testsupport::settingsWritten(model));
        const signalAnalyzer::SettingHolder holder = model.info(key);
        return holder ? holder->state().doubleValue : -1.0;
    }

    // Finishes an edit of a double editor as the operator does.
    static void finishEdit(DoubleSpinBoxSetting *editor, double value)
    {
        // Qt does not raise editingFinished when a value is set from code, so the signal is
        // emitted by hand to stand for the operator leaving the field.
        editor->setValue(value);
        emit editor->editingFinished();
        QCoreApplication::processEvents();
    }
};

TEST_F(SettingsPanelsTest, FoldersOfEachPanelUnderTheSimulator)
{
    struct Case
    {
        const char *panel;
        // A function and not a finished list, so each panel is built when its case runs and
        // destroyed again before the next one is made.
        std::function<QStringList()> titles;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"spectrum",
         [&] { return folderTitles(*makePanel<PanoramaSettings>()); },
         {"Frequency", "Resolution", "Amplitude", "Markers", "Simulator"}},
        {"IQ",
         [&] { return folderTitles(*makePanel<IQsettingsWidget>()); },
         {"Frequency", "Resolution", "Amplitude", "Simulator"}},
        {"modulation",
         [&] { return folderTitles(*makePanel<ModulationViewSettingsWidget>()); },
         {"Modulation", "Resolution", "Amplitude", "Simulator"}},
        {"phase noise",
         [&] { return folderTitles(*makePanel<PhaseNoiseSettings>()); },
         {"Sweep settings", "Simulator"}},
        {"network analyser",
         [&] { return folderTitles(*makePanel<VNAsettingsWidget>()); },
         {"Frequency", "Resolution", "Amplitude", "Simulator"}},
    };
    // The lists are compared whole, so an extra folder or a changed order fails as surely as a
    // missing one.
    for (const Case &c : cases)
        EXPECT_EQ(c.titles(), c.expected) << c.panel;
}

TEST_F(SettingsPanelsTest, FirstFolderIsOpenAfterABuild)
{
    auto panel = makePanel<PanoramaSettings>();
    // Stops here when there are no folders, since first() must not be called on an empty list.
    ASSERT_FALSE(panel->folders().isEmpty());
    EXPECT_TRUE(panel->folders().first()->title()->isChecked());
    for (int i = 1; i < panel->folders().size(); ++i)
        EXPECT_FALSE(panel->folders().at(i)->title()->isChecked()) << i;
}

TEST_F(SettingsPanelsTest, ActivationPutsTheEngineIntoThePagesMeasurementType)
{
    struct Case
    {
        const char *panel;
        // Gives the panel back as its base class, so pages of different types can share one table
        // and one loop.
        std::function<std::unique_ptr<SettingsWidget>()> make;
        long expected; // -1: the panel writes nothing
    };
    const std::vector<Case> cases{
        {"spectrum", [&] { return std::unique_ptr<SettingsWidget>(makePanel<PanoramaSettings>()); }, 0},
        {"IQ", [&] { return std::unique_ptr<SettingsWidget>(makePanel<IQsettingsWidget>()); }, 1},
        {"network analyser", [&] { return std::unique_ptr<SettingsWidget>(makePanel<VNAsettingsWidget>()); },
         2},
        // Both measure the signal itself: another page's S parameters must not carry over.
        {"modulation",
         [&] { return std::unique_ptr<SettingsWidget>(makePanel<ModulationViewSettingsWidget>()); }, 0},
        {"phase noise", [&] { return std::unique_ptr<SettingsWidget>(makePanel<PhaseNoiseSettings>()); }, 0},
    };
    for (const Case &c : cases) {
        auto panel = c.make();
        // Start from a type no page writes last, so any write shows.
        const long before = c.expected == 1 ? 0 : 1;
        // IQ expects type 1 and so starts from 0. The others expect 0 or 2 and start from 1. The
        // value before activation thus differs from the expected one in each case.
        model.updateSetting<long>("meas_type", before);
        // Reading the type back also waits for the write, so the starting value is in place before
        // the page is activated.
        ASSERT_EQ(measurementType(), before) << c.panel;
        panel->setActive(true);
        EXPECT_EQ(measurementType(), c.expected < 0 ? before : c.expected) << c.panel;
        panel->setActive(false);
        // Written after deactivation and read back, this shows that the page no longer puts its
        // own type in place. It also leaves type 0 for the next case.
        model.updateSetting<long>("meas_type", 0);
        EXPECT_EQ(measurementType(), 0) << c.panel << ": deactivation writes nothing";
    }
}

// The modulation page keeps the type the operator chose on it, whatever other pages set
// in between.
TEST_F(SettingsPanelsTest, ModulationPageComesBackToItsOwnMeasurementType)
{
    auto panel = makePanel<ModulationViewSettingsWidget>();
    panel->setActive(true);
    // Type 1 is set while the page is active and becomes the page's own. Type 2 is set while it is
    // inactive and must not replace it, so the return brings back 1 and neither 2 nor the 0 of a
    // first activation.
    model.updateSetting<long>("meas_type", 1);
    panel->setActive(false);
    model.updateSetting<long>("meas_type", 2);
    panel->setActive(true);
    EXPECT_EQ(measurementType(), 1);
}

// A value the spectrum panel cannot take is never changed without a word: typed beyond an
// editor's range it becomes the nearest bound and the operator is told which; an editor
// whose setting cannot be edited is read-only and offers no step buttons.
TEST_F(SettingsPanelsTest, SpectrumPanelTellsWhenATypedValueIsBoundedAndShowsFixedFieldsAsFixed)
{
    auto panel = makePanel<PanoramaSettings>();
    panel->setActive(true);
    // The keys below need a field that can take the focus, so the panel must be shown and its
    // folders opened. After a build just the first folder is open.
    panel->show();
    QCoreApplication::processEvents();
    for (FoldingWidget *folder : panel->folders())
        folder->expand();
    QCoreApplication::processEvents();

    DoubleSpinBoxSetting *span = editor<DoubleSpinBoxSetting>(panel.get(), "Fspan");
    ASSERT_NE(span, nullptr);
    // One entry below the range, one above it and one inside it. The last is typed with a unit
    // prefix and must reach the engine as 2e6.
    const struct
    {
        const char *typed;
        bool bounded;
    } cases[] = {{"-5 MHz", true}, {"1e12", true}, {"2 MHz", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A tooltip left from the case before would be read as the message of this one.
        QToolTip::hideText();
        span->setFocus();
        // Selects the old text so that the typed characters replace it and do not add to it.
        span->selectAll();
        QTest::keyClicks(span, c.typed);
        QTest::keyClick(span, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Read through the helper that waits for pending writes, so this is the value after the
        // entry and not the one before it.
        const double engineSpan = doubleSetting("Fspan");
        // The text counts only while a tooltip is showing. A hidden one stands for an operator who
        // was told nothing.
        const QString told = QToolTip::isVisible() ? QToolTip::text() : QString();
        if (c.bounded) {
            // The message names the value the field shows, which is the engine's.
            EXPECT_TRUE(told.contains(QStringLiteral("\"%1\"").arg(c.typed))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("the value is %1").arg(span->text().trimmed())))
                << told.toStdString() << " / " << span->text().toStdString();
            // The engine must hold the bounded value the field shows, not the number that was
            // typed.
            EXPECT_NEAR(engineSpan, span->value(), 1.0);
        } else {
            EXPECT_FALSE(told.contains(c.typed)) << told.toStdString();
            EXPECT_DOUBLE_EQ(engineSpan, 2e6);
        }
    }

    // These two settings cannot be edited, so the field must both refuse input and look fixed. The
    // span is checked afterwards as the counterexample.
    for (const char *fixed : {"attenuation", "T"}) {
        DoubleSpinBoxSetting *field = editor<DoubleSpinBoxSetting>(panel.get(), fixed);
        ASSERT_NE(field, nullptr) << fixed;
        EXPECT_TRUE(field->isReadOnly()) << fixed;
        EXPECT_EQ(field->buttonSymbols(), QAbstractSpinBox::NoButtons) << fixed;
        EXPECT_EQ(field->property("readOnly").toBool(), true) << fixed;
    }
    EXPECT_FALSE(span->isReadOnly());
}

// The reference level is a level against 1 mW; the reference offset and the peak
// excursion are differences of levels, in dB.
TEST_F(SettingsPanelsTest, SpectrumPanelNamesLevelsAndDifferencesByTheirUnits)
{
    auto panel = makePanel<PanoramaSettings>();
    panel->setActive(true);
    QCoreApplication::processEvents();
    // The threshold is an absolute level like the reference level, so it is in dBm. The excursion
    // is a difference and so is in dB, like the offset.
    const struct
    {
        const char *key;
        UnitType unit;
        const char *suffix;
    } cases[] = {{"ref_level", UnitDbm, " dBm"},
                 {"ref_offset", UnitDb, " dB"},
                 {"peak_excurse", UnitDb, " dB"},
                 {"peak_threshold", UnitDbm, " dBm"}};
    for (const auto &c : cases) {
        DoubleSpinBoxSetting *field = editor<DoubleSpinBoxSetting>(panel.get(), c.key);
        ASSERT_NE(field, nullptr) << c.key;
        // Refreshes the field from the model first, so that the unit and text checked below belong
        // to the bound setting.
        field->onUpdate(&model);
        EXPECT_EQ(field->unitType(), c.unit) << c.key;
        // A text ending in " dBm" does not end in " dB", so the suffix tells the two units apart
        // in both directions.
        EXPECT_TRUE(field->text().endsWith(c.suffix)) << c.key << ": " << field->text().toStdString();
    }
}

TEST_F(SettingsPanelsTest, SpectrumPanelWritesNothingBeforeItsFirstBuild)
{
    // Built by hand because makePanel would call onUpdateModel. With the folders built, activation
    // would turn type 1 into 0, but without them it must leave the 1 alone.
    PanoramaSettings panel;
    panel.setModel(&model);
    model.updateSetting<long>("meas_type", 1);
    panel.setActive(true);
    EXPECT_EQ(measurementType(), 1);
}

TEST_F(SettingsPanelsTest, IqActivationShowsTheTypeEditorAndSetsAOneMegahertzSpan)
{
    auto panel = makePanel<IQsettingsWidget>();
    // isVisible is true only when the parents are shown too, so the panel must be shown before the
    // editor is checked.
    panel->show();
    ASSERT_NE(panel->measurementTypeEditor(), nullptr);
    EXPECT_TRUE(panel->measurementTypeEditor()->isVisible());
    // A span other than the one the page sets, so that the write made by activation can be seen.
    model.updateSetting<double>("Fspan", 250000.0);
    panel->setActive(true);
    EXPECT_DOUBLE_EQ(doubleSetting("Fspan"), IQsettingsWidget::kIqSpan);
    // A second build shows the same single editor.
    QWidget *first = panel->measurementTypeEditor();
    // Resets and builds again, as happens when the model is configured anew. The editor must be
    // the same object and not a second one beside it.
    panel->onResetModel();
    panel->onUpdateModel();
    EXPECT_EQ(panel->measurementTypeEditor(), first);
}

TEST_F(SettingsPanelsTest, SimulatorEditsPullTheMeasuredBandAlong)
{
    // One edit and the setting it must pull along: key is the field being edited, coupled is the
    // setting read afterwards.
    struct Case
    {
        const char *panel;
        std::function<std::unique_ptr<SettingsWidget>()> make;
        const char *key;
        double value;
        const char *coupled;
        double expected;
    };
    // The span follows the modulation frequency by a factor of 30: 1000 gives 30000 and 2000 gives
    // 60000. The centre takes the simulator's frequency unchanged, so 100e6 gives 100e6.
    const std::vector<Case> cases{
        {"modulation span",
         [&] { return std::unique_ptr<SettingsWidget>(makePanel<ModulationViewSettingsWidget>()); },
         "sim_Fmodulation", 1000.0, "Fspan", 30000.0},
        {"IQ span", [&] { return std::unique_ptr<SettingsWidget>(makePanel<IQsettingsWidget>()); },
         "sim_Fmodulation", 1000.0, "Fspan", 30000.0},
        {"network analyser span",
         [&] { return std::unique_ptr<SettingsWidget>(makePanel<VNAsettingsWidget>()); }, "sim_Fmodulation",
         2000.0, "Fspan", 60000.0},
        {"modulation centre",
         [&] { return std::unique_ptr<SettingsWidget>(makePanel<ModulationViewSettingsWidget>()); }, "sim_F",
         100e6, "Fcenter", 100e6},
        {"IQ centre", [&] { return std::unique_ptr<SettingsWidget>(makePanel<IQsettingsWidget>()); }, "sim_F",
         90e6, "Fcenter", 90e6},
    };
    for (const Case &c : cases) {
        auto panel = c.make();
        auto *edited = editor<DoubleSpinBoxSetting>(panel.get(), c.key);
        ASSERT_NE(edited, nullptr) << c.panel;
        // Finishes the edit instead of just setting the number, because the coupling has to work
        // for an edit as the operator makes it.
        finishEdit(edited, c.value);
        EXPECT_NEAR(doubleSetting(c.coupled), c.expected, 1.0) << c.panel;
    }
}

TEST_F(SettingsPanelsTest, ModulationPanelNamesItsSpanTheRfSpan)
{
    auto panel = makePanel<ModulationViewSettingsWidget>();
    QStringList labels;
    for (QLabel *label : panel->findChildren<QLabel *>())
        labels << label->text();
    // The expected label goes through the same translation context as the panel's text, so the
    // test does not depend on the language in use.
    EXPECT_TRUE(
        labels.contains(QCoreApplication::translate("ModulationViewSettingsWidget", "RF frequency span")));
}

TEST_F(SettingsPanelsTest, PhaseNoisePanelOffersThreeWindows)
{
    auto panel = makePanel<PhaseNoiseSettings>();
    auto *window = editor<ComboBoxSetting>(panel.get(), "window");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->count(), 3);
    // Items 0, 1 and 2 carry the engine's window numbers 0, 8 and 9. Choosing position 1 must
    // therefore write 8, as checked below.
    EXPECT_EQ(window->itemData(0).toInt(), 0);
    EXPECT_EQ(window->itemData(1).toInt(), 8);
    EXPECT_EQ(window->itemData(2).toInt(), 9);
    window->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(longSetting("window"), 8);
}

// The engine's default window (Blackman) is not among the page's windows: the page starts
// with Blackman-Nuttall and its window box shows it, never a blank box. A window the page
// offers stays as it is.
TEST_F(SettingsPanelsTest, PhaseNoisePanelStartsWithAWindowItOffers)
{
    const struct
    {
        // The first three start from windows that the page lacks and end at 9. The last three
        // start from the windows it offers and must come through unchanged.
        long before;
        long after;
    } cases[] = {{6, 9}, {1, 9}, {10, 9}, {0, 0}, {8, 8}, {9, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        // The window is set before the panel exists, so the page meets a value it did not choose
        // itself.
        model.updateSetting<long>("window", c.before);
        ASSERT_EQ(longSetting("window"), c.before);
        auto panel = makePanel<PhaseNoiseSettings>();
        panel->setActive(true);
        emit model.updateControl();
        // Handling one event may queue another, so several rounds are run to let the refresh and
        // the writes it causes settle.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(longSetting("window"), c.after);
        auto *window = editor<ComboBoxSetting>(panel.get(), "window");
        ASSERT_NE(window, nullptr);
        // A negative index is a blank box. It is checked first because currentData would then have
        // nothing to return.
        ASSERT_GE(window->currentIndex(), 0) << "blank window box";
        EXPECT_EQ(window->currentData().toLongLong(), c.after);
        panel->setActive(false);
    }
}

TEST_F(SettingsPanelsTest, WindowSubsetRemovesByTheEnginesPositions)
{
    struct Case
    {
        int items;
        QStringList kept;
    };
    // With 11 items 0, 8 and 9 are left. With 5 there is no 8 or 9, so just 0 stays, and an empty
    // list must stay empty without an error.
    for (const Case &c : {Case{11, {"0", "8", "9"}}, Case{5, {"0"}}, Case{1, {"0"}}, Case{0, {}}}) {
        QComboBox combo;
        // The text records the position an item had at first, so after the removal it still tells
        // which items were kept.
        for (int i = 0; i < c.items; ++i)
            combo.addItem(QString::number(i));
        PhaseNoiseSettings::keepWindowSubset(&combo);
        QStringList kept;
        for (int i = 0; i < combo.count(); ++i)
            kept << combo.itemText(i);
        EXPECT_EQ(kept, c.kept) << c.items;
    }
}

TEST_F(SettingsPanelsTest, RefreshWithAWindowOutsideTheSubsetWritesNothing)
{
    // Here window 4 is set after activation, so the refresh must leave it alone. The replacement
    // by 9 in the test above belongs to the start of the page and not to each refresh.
    auto panel = makePanel<PhaseNoiseSettings>();
    panel->setActive(true);
    model.updateSetting<long>("window", 4);
    ASSERT_EQ(longSetting("window"), 4);
    emit model.updateControl();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(longSetting("window"), 4);
}

TEST_F(SettingsPanelsTest, OffsetRangeChangesAreAnnounced)
{
    auto panel = makePanel<PhaseNoiseSettings>();
    // Attached after the build, so signals raised while the combo boxes are filled are not
    // counted.
    QSignalSpy border(panel.get(), &PhaseNoiseSettings::borderChanged);
    auto *start = editor<ComboBoxSetting>(panel.get(), "phase_noise_F0");
    auto *stop = editor<ComboBoxSetting>(panel.get(), "phase_noise_F1");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(stop, nullptr);
    // The change below needs a second item to switch to.
    ASSERT_GT(start->count(), 1);
    // Moves to an item that is certainly not the present one: from 0 to 1, and from any other to
    // 0.
    start->setCurrentIndex(start->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(border.count(), 1);
    // Sets the index the box already has. That is no change, so the count must stay at 1.
    stop->setCurrentIndex(stop->currentIndex());
    EXPECT_EQ(border.count(), 1) << "an unchanged item announces nothing";
    stop->setCurrentIndex(stop->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(border.count(), 2);
}

TEST_F(SettingsPanelsTest, NetworkAnalyserFoldersCloseOnlyTheLaterOnes)
{
    auto panel = makePanel<VNAsettingsWidget>();
    // A reference into the panel's own list, which the lambdas below also use, so the panel must
    // live as long as they do.
    const auto &folders = panel->folders();
    ASSERT_EQ(folders.size(), 4);
    // Expanding one folder may close others, so events are processed before anyone asks which
    // folders are open.
    auto open = [&](int index) {
        folders.at(index)->expand();
        QCoreApplication::processEvents();
    };
    auto openFolders = [&] {
        QList<int> result;
        for (int i = 0; i < folders.size(); ++i) {
            if (folders.at(i)->title()->isChecked())
                result << i;
        }
        return result;
    };
    // Folder 0 is open after the build. Opening 3 adds it, and opening 1 then closes 3 because it
    // comes later, but leaves 0, which gives 0 and 1.
    open(3);
    open(1);
    EXPECT_EQ(openFolders(), QList<int>({0, 1})) << "opening Resolution closes Simulator, not Frequency";
    // Folder 0 is closed first so that opening it again is a real change. It must then close the
    // later folders that were opened meanwhile.
    folders.at(0)->collapse();
    open(2);
    open(0);
    EXPECT_EQ(openFolders(), QList<int>({0})) << "opening Frequency closes all later folders";
    // Nothing comes after the last folder, so opening it leaves folder 0 open as well.
    open(3);
    EXPECT_EQ(openFolders(), QList<int>({0, 3})) << "opening Simulator closes none";
}

// A folder whose making fails ends there and tells the operator through the model's error
// road, the one of every panel: the engine's text as the engine gives it, the measurement
// stopped. The later folders are still made.
TEST_F(SettingsPanelsTest, AFolderThatFailsTellsTheOperatorThroughTheModel)
{
    SettingsWidget panel;
    panel.setModel(&model);
    // The measurement must be running beforehand, or the stop caused by the failure would mean
    // nothing.
    model.onStart();
    ASSERT_TRUE(model.isStarted());
    QSignalSpy messages(&model, &InstrumentModel::setMessage);
    QSignalSpy stops(&model, &InstrumentModel::stopCommand);
    const signalAnalyzer::Exception failure("no such generator port");
    using Row = panelFolders::FolderRow;
    // The first folder's only row throws while it is being made, and the second is an ordinary
    // double editor. The exception must end inside buildFolders, or the test would leave here and
    // the second folder would never be made.
    panelFolders::buildFolders(
        &panel, SettingsWidget::staticMetaObject,
        {{"Generator", {{Row::Custom, nullptr, [&](QWidget *, QGridLayout *) { throw failure; }}}},
         {"Resolution", {{Row::Double, "RBW"}}}});
    ASSERT_EQ(messages.count(), 1);
    // The text is compared whole, so a prefix or rewording added on the way to the operator would
    // fail here.
    EXPECT_EQ(messages.at(0).at(0).toString().toStdString(), failure.what());
    EXPECT_EQ(stops.count(), 1);
    // The failed folder keeps its place and title. What is lost is its content, not the folder
    // itself.
    EXPECT_EQ(folderTitles(panel), (QStringList{"Generator", "Resolution"}));
    // Found through the model by its name, which shows that the later folder's editor was not just
    // created but also bound.
    EXPECT_NE(editor<DoubleSpinBoxSetting>(&panel, "RBW"), nullptr);
    model.onStop();
}

} // namespace
