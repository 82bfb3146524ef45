// The operator's walk between scheme configurations in the main window: creating one,
// renaming one, going back to one and running it again with "Done", on the simulated module
// search and the engine's simulator.
#include "mainwindowroad.h"
#include "messageboxanswer.h"

#include "controls/activechannelselectioncombobox.h"
#include "engine/parametersmodel.h"
#include "pages/grid_view.h"
#include "pages/panorama_view.h"
#include "pages/parameters_table.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/instrumentschemedisplaywidget.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"
#include "startpage/schemedisplaywidget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>

#include <cmath>

namespace {

class ConfigurationSwitchTest : public MainWindowRoad
{
protected:
    QJsonObject savedContent(const QString &name) const
    {
        QFile file(folder + "/" + name + ".json");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(name).toObject();
    }
    QByteArray savedBytes(const QString &name) const
    {
        QFile file(folder + "/" + name + ".json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // "Create new scheme" pressed on the start page and the new scheme's empty tile chosen, for
    // a found module to be placed on it. The configuration's schemes, the new one last.
    static QList<IInstrumentScheme *> chooseTileOfANewScheme(MainWindow &window)
    {
        QTest::mouseClick(startPage(window)->findChild<QPushButton *>("createNewScheme_pushButton"),
                          Qt::LeftButton);
        const QList<IInstrumentScheme *> schemes =
            startPage(window)->findChild<SchemeDisplayWidget *>()->currentSchemeConfig()->instrumentSchemes();
        IPrimaryInstrument *primary = schemes.isEmpty() ? nullptr : schemes.last()->primaryInstrument();
        EXPECT_TRUE(primary && primary->isPlaceholder());
        if (primary && primary->isPlaceholder())
            clickTile(qobject_cast<InstrumentPlaceholderWidget *>(primary->instrWidget(0)));
        return schemes;
    }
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
    typeInto(span, "2 MHz");
    ASSERT_DOUBLE_EQ(engineValue(window, "Fspan"), 2e6);
    ASSERT_TRUE(show(window, PhaseNoiseContent));
    ASSERT_TRUE(show(window, IqContent));

    // Renamed on the start page, then left for a new one: its file carries the pages.
    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    rename(window, "Bench A");
    ASSERT_EQ(currentName(window), "Bench A");
    createNewConfiguration(window);
    ASSERT_NE(currentName(window), "Bench A");
    ASSERT_TRUE(savesDone());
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

// The configuration that runs is dropped with its entry's close button while another is
// current; that one is filled by a new search and run: the window goes on with it.
TEST_F(ConfigurationSwitchTest, DroppedRunningConfigurationMakesWayForTheNextOne)
{
    MainWindow window;
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(shown(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    ASSERT_TRUE(show(window, NetworkAnalyzerContent));
    ASSERT_TRUE(runs(window));

    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    createNewConfiguration(window);
    // The switch saved the configuration it left on the worker: its file is there once that
    // save is done.
    ASSERT_TRUE(savesDone());
    const QString next = currentName(window);
    auto *list = startPage(window)->findChild<QListWidget *>("availableSchemes_listWidget");
    QPushButton *close = nullptr;
    for (auto *button : list->findChildren<QPushButton *>("CloseButton"))
        if (button->property("scheme_config_name").toString() == "VSA3 config")
            close = button;
    ASSERT_NE(close, nullptr);
    // Asked first: "No" keeps the configuration and its file.
    QString question;
    testsupport::answerNextMessageBox(QMessageBox::No, &question);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(question.contains("\"VSA3 config\"")) << question.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/VSA3 config.json"));
    testsupport::answerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_EQ(currentName(window), next);
    ASSERT_TRUE(savesDone());
    EXPECT_FALSE(QFile::exists(folder + "/VSA3 config.json"));

    QTest::mouseClick(startPage(window)->findChild<QPushButton *>("restartSearch_pushButton"),
                      Qt::LeftButton);
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(shown(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    for (ContentWidgetType type : {NetworkAnalyzerContent, CalibrationContent, ModulationContent}) {
        ASSERT_TRUE(show(window, type));
        EXPECT_TRUE(window.collection().model()->isOk());
    }
    window.close();
}

// Create new, then "Restart instrument search": the search went over to the saved
// configuration of the same modules, named as the new one would be, and dropped the new
// one; the operator's next changes went into the saved one. The new configuration is filled
// under a name of its own and starts from its scheme; the saved one keeps its entry and its
// file, byte for byte.
TEST_F(ConfigurationSwitchTest, RestartedSearchFillsTheNewConfigurationUnderANameOfItsOwn)
{
    MainWindow window;
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    const double freshSpan = engineValue(window, "Fspan");
    typeInto(editorOf(window, SpectrumContent, "Fspan"), "7 MHz");
    ASSERT_DOUBLE_EQ(engineValue(window, "Fspan"), 7e6);

    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    createNewConfiguration(window);
    ASSERT_TRUE(savesDone());
    const QByteArray saved = savedBytes("VSA3 config");
    ASSERT_FALSE(saved.isEmpty());
    QTest::mouseClick(startPage(window)->findChild<QPushButton *>("restartSearch_pushButton"),
                      Qt::LeftButton);
    ASSERT_TRUE(pressDone(window));
    EXPECT_EQ(currentName(window).toStdString(), "VSA3 config 1");
    auto *list = startPage(window)->findChild<QListWidget *>("availableSchemes_listWidget");
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->data(Qt::UserRole).toString();
    EXPECT_EQ(names.join(", ").toStdString(), "VSA3 config, VSA3 config 1");

    ASSERT_TRUE(shown(window, SpectrumContent) && runs(window));
    EXPECT_DOUBLE_EQ(engineValue(window, "Fspan"), freshSpan);
    EXPECT_TRUE(testsupport::closeAndWait(window));
    EXPECT_TRUE(savedBytes("VSA3 config") == saved) << "the saved configuration was written over";
    EXPECT_TRUE(QFile::exists(folder + "/VSA3 config 1.json"));
}

// A module placed on the empty scheme of a new configuration left the status "The scheme is
// empty" beside the "Done" it made possible; the scheme removed again left "ready, you may
// proceed" and "Done" for an empty scheme. The status and the action follow the scheme.
TEST_F(ConfigurationSwitchTest, StatusAndActionFollowTheSchemeAsAModuleIsPlacedAndRemoved)
{
    MainWindow window;
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    ASSERT_TRUE(show(window, InstrumentSelectionContent));
    createNewConfiguration(window);
    auto *status = startPage(window)->findChild<QLabel *>("instrumentTableHeader_label");
    ASSERT_EQ(status->text().toStdString(), "The scheme is empty: place a found instrument on it to proceed");

    ASSERT_EQ(chooseTileOfANewScheme(window).size(), 1);
    SchemeConfiguration *current =
        startPage(window)->findChild<SchemeDisplayWidget *>()->currentSchemeConfig();
    EXPECT_EQ(status->text().toStdString(), "The scheme is empty: place a found instrument on it to proceed");
    auto *table = startPage(window)->findChild<QTableWidget *>("foundInstruments_tableWidget");
    ASSERT_GE(table->rowCount(), 1);
    ASSERT_EQ(table->item(0, 0)->text(), "VSA3");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(0, 0)).center());

    ASSERT_EQ(action(window)->text(), "Done");
    EXPECT_FALSE(action(window)->isHidden());
    EXPECT_EQ(status->text().toStdString(), "Instrument scheme is ready, you may proceed");

    // The scheme removed again: no "Done" for the empty one, and the hint is back.
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(
        current->instrumentSchemes().first()->instrumentSchemeWidget());
    ASSERT_NE(frame, nullptr);
    testsupport::answerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(frame->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    ASSERT_TRUE(startPage(window)->findChild<SchemeDisplayWidget *>()->isCurrentConfigEmpty());
    EXPECT_TRUE(action(window)->isHidden());
    EXPECT_EQ(status->text().toStdString(), "The scheme is empty: place a found instrument on it to proceed");
    window.close();
}

// The spectrum page's reading of the tone's level ("A"), in dBm.
double toneLevelShown(MainWindow &window)
{
    auto *grid = qobject_cast<GridView *>(window.collection().page(SpectrumContent)->widget());
    auto *spectrum = grid ? dynamic_cast<PanoramaView *>(grid->getWidget(SpectrumPanoramaGrid)) : nullptr;
    if (!spectrum)
        return std::nan("");
    for (const ParametersModel::Param &p : spectrum->parametersTable()->model()->parameters())
        if (p.name == "amplitude" && !p.text.isEmpty())
            return p.value;
    return std::nan("");
}

// A second scheme (the found VSC9) made channels 3 and 4; channel 4 active, then the scheme
// taken out of the configuration again. The model kept channel 4 active in a configuration of two
// channels: the active-channel box stood empty, the results line read another channel's
// levels (A -53 dBm for the tone's +4 dBm) and the side bar's edits went to channel 4; a new
// start read channel 4 back from the file. The first channel is active then.
TEST_F(ConfigurationSwitchTest, AChannelOfASchemeTakenOutIsNoLongerActive)
{
    const auto activeChannelBox = [](MainWindow &window) {
        return window.collection()
            .page(SpectrumContent)
            ->settingsWidget()
            ->findChild<ActiveChannelSelectionComboBox *>();
    };
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        ASSERT_TRUE(show(window, InstrumentSelectionContent));
        ASSERT_EQ(chooseTileOfANewScheme(window).size(), 2);
        auto *table = startPage(window)->findChild<QTableWidget *>("foundInstruments_tableWidget");
        ASSERT_GE(table->rowCount(), 1);
        ASSERT_EQ(table->item(0, 0)->text(), "VSC9");
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(0, 0)).center());
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        InstrumentModel *model = window.collection().model();
        ASSERT_EQ(model->channelCount(), 4);
        ActiveChannelSelectionComboBox *box = activeChannelBox(window);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 4);
        box->setCurrentIndex(3);
        ASSERT_EQ(model->activeChannel(), 4);
        ASSERT_TRUE(runs(window));

        ASSERT_TRUE(show(window, InstrumentSelectionContent));
        SchemeConfiguration *current =
            startPage(window)->findChild<SchemeDisplayWidget *>()->currentSchemeConfig();
        auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(
            current->instrumentSchemes().last()->instrumentSchemeWidget());
        ASSERT_NE(frame, nullptr);
        testsupport::answerNextMessageBox(QMessageBox::Yes);
        QTest::mouseClick(frame->findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
        ASSERT_EQ(current->instrumentSchemes().size(), 1);
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));

        EXPECT_EQ(model->channelCount(), 2);
        EXPECT_EQ(model->activeChannel(), 1);
        for (int channel : model->enabledChannels())
            EXPECT_LE(channel, 2);
        EXPECT_EQ(activeChannelBox(window)->currentText().toStdString(), "1");
        double level = std::nan("");
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::fabs((level = toneLevelShown(window)) - 3.979) < 1.0; },
                                    configurationTimeoutMs))
            << "the tone reads " << level << " dBm";
        window.close();
    }
    runDeferredDeletes();

    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    EXPECT_EQ(window.collection().model()->activeChannel(), 1) << "read back from the file";
    window.close();
}

} // namespace
