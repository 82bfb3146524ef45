// The measurement pages in the main window, on the simulator standing in for the start
// page's scheme (a two-channel VSA3), as the operator uses them: the channel switches and
// the measurement type of the side bars, the readings beside the curves, the add-graph
// list, read-only values and the colours of stored traces.
#include "simulatorstart.h"

#include "app/screencollection.h"
#include "app/screenfactory.h"
#include "app/stdtoplinewidget.h"
#include "base/applicationoptions.h"
#include "base/icontentwidget.h"
#include "base/iplotdata.h"
#include "chartpane.h"
#include "controls/activechannelselectioncombobox.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/drivewidget.h"
#include "controls/enabledchanselectioncheckbox.h"
#include "controls/foldingwidget.h"
#include "controls/settingswidget.h"
#include "engine/instrumentmodel.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_base.h"
#include "pages/grid_widget_creator.h"
#include "plots/annotatedplot.h"
#include "plots/plot_trace_info_widget.h"
#include "plots/readablecolor.h"
#include "qtwaits.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPushButton>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class SettingsRoadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ScreenFactory::registerProgramScreens(); }

    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(startSimulator(window));
        model = window.collection().model();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->isStartedCycle(); }, configurationTimeoutMs));
    }

    QWidget *panel(ContentWidgetType type) { return window.collection().page(type)->settingsWidget(); }
    // Waits for the given number of the run-control bar's ticks: data has come in between.
    bool ticks(int count)
    {
        QSignalSpy tick(window.collection().driveWidget(), &DriveWidget::updateSignal);
        return QTest::qWaitFor([&] { return tick.count() >= count; }, testsupport::scaledMs(5000));
    }

    // Where the operator clicks a check box: on its box.
    static QPoint indicatorOf(QCheckBox *box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }

    MainWindow window;
    InstrumentModel *model = nullptr;
};

// Ticking and unticking a channel switch pauses the cycle for the change and resumes it:
// the measurement never ends by itself.
TEST_F(SettingsRoadTest, SwitchingAChannelKeepsMeasuring)
{
    const auto switches = panel(SpectrumContent)->findChildren<EnabledChanSelectionCheckBox *>();
    ASSERT_GE(switches.size(), 2);
    EnabledChanSelectionCheckBox *second = switches.at(1);
    for (int click = 0; click < 10; ++click) {
        SCOPED_TRACE(click);
        ASSERT_TRUE(ticks(2)) << "the run-control bar does not tick";
        const bool wasChecked = second->isChecked();
        QTest::mouseClick(second, Qt::LeftButton, {}, indicatorOf(second));
        ASSERT_NE(second->isChecked(), wasChecked);
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->isStartedCycle(); }, testsupport::scaledMs(3000)))
            << "the measurement stopped at a click on channel 2";
        if (!model->isStartedCycle())
            return;
    }
}

// A single measurement with both channels switched on: each Start ended with the first
// channel's record, and the second channel's results still on their way were lost, its spectrum
// empty or its AM waveform begun half way. Its first blocks had been dropped as well, as only
// the first block after a stop told the processors that the stop was over. Every channel's
// curve on every graph of the page is now whole after each Start.
TEST_F(SettingsRoadTest, ASingleMeasurementMeasuresEveryChannelSwitchedOn)
{
    DriveWidget *drive = window.collection().driveWidget();
    auto *cycle = drive->findChild<QCheckBox *>();
    QPushButton *start = nullptr;
    for (auto *button : drive->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Start"))
            start = button;
    ASSERT_NE(cycle, nullptr);
    ASSERT_NE(start, nullptr);
    const auto ended = [&] {
        return QTest::qWaitFor([&] { return !model->isStarted() && start->isEnabled(); },
                               testsupport::scaledMs(30000));
    };
    for (ContentWidgetType type : {SpectrumContent, ModulationContent, IqContent}) {
        window.collection().onChangeContentWidgetType(type);
        SCOPED_TRACE(window.collection().page(type)->widgetTitle().toStdString());
        const auto switches = panel(type)->findChildren<EnabledChanSelectionCheckBox *>();
        ASSERT_EQ(switches.size(), 2);
        if (!switches.at(1)->isChecked())
            QTest::mouseClick(switches.at(1), Qt::LeftButton, {}, indicatorOf(switches.at(1)));
        ASSERT_TRUE(switches.at(1)->isChecked());
        if (!cycle->isChecked())
            QTest::mouseClick(cycle, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->isStartedCycle(); }, testsupport::scaledMs(5000)));
        ASSERT_TRUE(ticks(3));
        QTest::mouseClick(cycle, Qt::LeftButton);
        ASSERT_TRUE(ended()) << "the cycle goes on after the cycle box was cleared";

        const QList<AnnotatedPlot *> plots =
            window.collection().page(type)->widget()->findChildren<AnnotatedPlot *>();
        ASSERT_FALSE(plots.isEmpty());
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            QTest::mouseClick(start, Qt::LeftButton);
            ASSERT_TRUE(ended());
            for (AnnotatedPlot *plot : plots) {
                ASSERT_EQ(plot->curvesChannels().size(), 2);
                const IPlotData *first = plot->data(1);
                const IPlotData *second = plot->data(2);
                ASSERT_TRUE(first && second);
                EXPECT_GT(first->dataSize(), 2u);
                EXPECT_EQ(second->dataSize(), first->dataSize()) << "channel 2's curve is not whole";
                if (second->dataSize() > 0 && first->dataSize() > 0) {
                    EXPECT_DOUBLE_EQ(second->dataSample(0).x(), first->dataSample(0).x());
                }
            }
        }
    }
}

// The VSA3 of the start page's scheme has two channels: the simulator's third and fourth
// are neither offered as switches nor as the active channel, on any page.
TEST_F(SettingsRoadTest, OnlyTheSchemesChannelsAreOffered)
{
    EXPECT_EQ(model->channelCount(), 2);
    for (ContentWidgetType type : {SpectrumContent, ModulationContent, IqContent, PhaseNoiseContent}) {
        window.collection().onChangeContentWidgetType(type);
        QCoreApplication::processEvents();
        SCOPED_TRACE(window.collection().page(type)->widgetTitle().toStdString());
        QStringList offered;
        for (auto *box : panel(type)->findChildren<EnabledChanSelectionCheckBox *>())
            offered << box->text();
        EXPECT_EQ(offered, (QStringList{"1", "2"}));
        auto *active = panel(type)->findChild<ActiveChannelSelectionComboBox *>();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->count(), 2);
    }
}

// The network analyser's "S parameter" type, chosen on the IQ page or set by the network
// analyser's page, stays there: the modulation and phase-noise pages, opened for the first
// time next, measure the simulator's signal.
TEST_F(SettingsRoadTest, AnotherPagesMeasurementTypeStaysOnItsPage)
{
    const struct
    {
        ContentWidgetType from;
        ContentWidgetType to;
    } roads[] = {{IqContent, ModulationContent},
                 {NetworkAnalyzerContent, ModulationContent},
                 {NetworkAnalyzerContent, PhaseNoiseContent}};
    for (const auto &road : roads) {
        SCOPED_TRACE(QString("%1 to %2").arg(road.from).arg(road.to).toStdString());
        window.collection().onChangeContentWidgetType(road.from);
        QCoreApplication::processEvents();
        if (road.from == IqContent) {
            ComboBoxSetting *type = nullptr;
            for (auto *editor : panel(IqContent)->findChildren<ComboBoxSetting *>())
                if (model->getName(editor) == "meas_type")
                    type = editor;
            ASSERT_NE(type, nullptr);
            type->setCurrentIndex(type->findText("S parameter"));
        }
        ASSERT_EQ(model->info("meas_type")->state().longValue, 2);
        window.collection().onChangeContentWidgetType(road.to);
        QCoreApplication::processEvents();
        EXPECT_EQ(model->info("meas_type")->state().longValue, 0);
    }
}

// The AM graph of the modulation page, opened after the IQ page measured S parameters,
// reads the simulator's 20 % depth and draws its curve.
TEST_F(SettingsRoadTest, ModulationPageAfterSParametersOnTheIqPageReadsTheSignal)
{
    window.collection().onChangeContentWidgetType(IqContent);
    QCoreApplication::processEvents();
    for (auto *editor : panel(IqContent)->findChildren<ComboBoxSetting *>())
        if (model->getName(editor) == "meas_type")
            editor->setCurrentIndex(editor->findText("S parameter"));
    ASSERT_TRUE(ticks(3));
    window.collection().onChangeContentWidgetType(ModulationContent);
    QWidget *page = window.collection().page(ModulationContent)->widget();
    QString index;
    const auto readsDepth = [&] {
        for (auto *table : page->findChildren<QAbstractItemView *>("ResultsTable")) {
            const QModelIndexList found = table->model()->match(table->model()->index(0, 0), Qt::DisplayRole,
                                                                "Modulation index", 1, Qt::MatchExactly);
            if (!found.isEmpty())
                index = found.first().siblingAtColumn(found.first().column() + 1).data().toString().trimmed();
        }
        return std::abs(index.section(' ', 0, 0).toDouble() - 20.0) < 1.0;
    };
    EXPECT_TRUE(QTest::qWaitFor(readsDepth, 8000)) << "shown " << index.toStdString();
    bool curve = false;
    for (auto *plot : page->findChildren<AnnotatedPlot *>())
        for (int channel : plot->curvesChannels())
            curve = curve || (plot->data(channel) && plot->data(channel)->dataSize() > 0);
    EXPECT_TRUE(curve) << "the modulation page's graphs draw nothing";
}

// The spectrum page makes its traces anew when it is shown again. Their hold went back to
// "Sample" while the side bar still read "MaxHold": after a visit to the settings page or
// another measuring page, the trace showed single records under a box that said otherwise.
// The traces hold as the box shows.
TEST_F(SettingsRoadTest, TheHoldTypeShownStaysTheTracesAfterAnotherPage)
{
    QComboBox *hold = nullptr;
    for (auto *box : panel(SpectrumContent)->findChildren<QComboBox *>()) {
        if (box->findText("MaxHold") >= 0)
            hold = box;
    }
    ASSERT_NE(hold, nullptr);
    hold->setCurrentIndex(hold->findText("MaxHold"));
    const auto spectrum = [&] {
        auto *grid = qobject_cast<GridView *>(window.collection().page(SpectrumContent)->widget());
        auto *view = dynamic_cast<GridWidgetBase *>(grid->getWidget(SpectrumPanoramaGrid));
        return view ? view->plot() : nullptr;
    };
    // Every bin of a spectrum held over a few records stands far above the noise's deepest
    // dips in a single one (-140 to -115 dBm here; the held ones -95 to -85 dBm).
    const auto lowest = [&] {
        const IPlotData *trace = spectrum() ? spectrum()->data(1) : nullptr;
        double low = 0.0;
        for (size_t i = 0; trace && i < trace->dataSize(); ++i)
            low = std::min(low, trace->dataSample(static_cast<unsigned>(i)).y());
        return low;
    };
    ASSERT_TRUE(ticks(6));
    ASSERT_GT(lowest(), -105.0) << "the trace holds";
    for (const ContentWidgetType other : {SettingsContent, PhaseNoiseContent}) {
        SCOPED_TRACE(other);
        window.collection().onChangeContentWidgetType(other);
        QCoreApplication::processEvents();
        window.collection().onChangeContentWidgetType(SpectrumContent);
        ASSERT_TRUE(ticks(6));
        EXPECT_EQ(hold->currentText().toStdString(), "MaxHold");
        EXPECT_GT(lowest(), -105.0) << "the trace holds as its box shows";
    }
}

// Graphs are added from the "+" list until the grid holds its most; the list then offers
// nothing more, and offers again once a graph is closed.
TEST_F(SettingsRoadTest, AFullGridOffersNoFurtherGraph)
{
    for (ContentWidgetType type : {ModulationContent, NetworkAnalyzerContent}) {
        window.collection().onChangeContentWidgetType(type);
        QCoreApplication::processEvents();
        SCOPED_TRACE(window.collection().page(type)->widgetTitle().toStdString());
        auto *grid = qobject_cast<GridView *>(window.collection().page(type)->widget());
        ASSERT_NE(grid, nullptr);
        GridWidgetCreator *creator = window.collection().stdToolbarWidget()->gridWidgetCreator();
        QListWidget *list = creator->gridWidgetsListWidget();
        while (grid->count() < grid->maxNumWidgets()) {
            QTest::mouseClick(creator->addWidgetButton(), Qt::LeftButton);
            ASSERT_TRUE(list->isVisible());
            ASSERT_GT(list->count(), 0) << "nothing offered with " << grid->count() << " graphs";
            const QRect first = list->visualItemRect(list->item(0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        }
        QTest::mouseClick(creator->addWidgetButton(), Qt::LeftButton);
        EXPECT_EQ(list->count(), 0) << "offered: " << list->item(0)->text().toStdString();
        list->hide();

        const auto closeButtons = grid->findChildren<QPushButton *>("FrameCloseButton");
        ASSERT_FALSE(closeButtons.isEmpty());
        QTest::mouseClick(closeButtons.last(), Qt::LeftButton);
        QTest::mouseClick(creator->addWidgetButton(), Qt::LeftButton);
        EXPECT_GT(list->count(), 0) << "nothing offered after a graph was closed";
        list->hide();
    }
}

// Under either theme a value the operator cannot edit (the measurement time) is drawn as
// text: no underline, also while the pointer rests on it.
TEST_F(SettingsRoadTest, ReadOnlyValuesShowNoUnderlineUnderThePointer)
{
    for (const char *theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        QFile sheet(QString(":/stylesheets/%1_large.theme").arg(theme));
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        int seen = 0;
        for (auto *folder : panel(SpectrumContent)->findChildren<FoldingWidget *>()) {
            folder->expand();
            QCoreApplication::processEvents();
            for (auto *value : folder->findChildren<DoubleSpinBoxSetting *>()) {
                if (!value->isReadOnly() || !value->isVisible())
                    continue;
                ++seen;
                SCOPED_TRACE(model->getName(value).toStdString());
                QTest::mouseMove(value);
                QCoreApplication::processEvents();
                const QImage picture = value->grab().toImage();
                const QRgb background = picture.pixel(0, 0);
                int underline = 0;
                for (int x = 0; x < picture.width(); ++x)
                    underline += picture.pixel(x, picture.height() - 1) != background ? 1 : 0;
                EXPECT_EQ(underline, 0) << "under the pointer: " << value->underMouse();
            }
        }
        EXPECT_GT(seen, 0) << "no read-only value on the spectrum page";
    }
    qApp->setStyleSheet(QString());
}

// Under the light theme a trace the stored trace list brings in a colour of the dark
// theme's palette (Cornsilk) is drawn, and named on the strip, readable on the white plot.
TEST_F(SettingsRoadTest, StoredPaleTraceIsReadableOnTheLightThemesPlot)
{
    Options options = load_from_cache();
    const Options kept = options;
    options.color_theme = 1;
    save_to_cache(options);
    window.collection().onChangeContentWidgetType(NetworkAnalyzerContent);
    QCoreApplication::processEvents();
    AnnotatedPlot *plot =
        window.collection().page(NetworkAnalyzerContent)->widget()->findChild<AnnotatedPlot *>();
    ASSERT_NE(plot, nullptr);
    PlotTraceInfoWidget *traces = plot->traceInfoWidget();
    ASSERT_NE(traces, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !traces->isEmpty(); }, testsupport::scaledMs(5000)));
    const QString parameter = traces->getTraceInfo(plot->curvesChannels().value(0)).paramId;
    const int index = plot->availableTraceIndex();
    emit traces->addPlotTraceRequest(index, parameter, QColor("Cornsilk"));
    QCoreApplication::processEvents();
    save_to_cache(kept);

    ASSERT_TRUE(traces->containsTraceInfo(index));
    const QColor shown = traces->getTraceInfo(index).color;
    EXPECT_GE(readableColor::contrast(shown, Qt::white), 3.0) << shown.name().toStdString();
    ASSERT_NE(plot->plotWidget()->curve(index), nullptr);
    EXPECT_EQ(plot->plotWidget()->curve(index)->pen().color(), shown);
}

// "S parameter" chosen on the IQ page gives its IQ spectrum no data: the graph then shows
// neither the old curve nor readings (no "A -200.00 dBm"); back to "IQ", both return.
TEST_F(SettingsRoadTest, IqGraphWithoutDataShowsNoReading)
{
    window.collection().onChangeContentWidgetType(IqContent);
    QWidget *page = window.collection().page(IqContent)->widget();
    ComboBoxSetting *type = nullptr;
    for (auto *editor : panel(IqContent)->findChildren<ComboBoxSetting *>())
        if (model->getName(editor) == "meas_type")
            type = editor;
    ASSERT_NE(type, nullptr);
    auto *table = page->findChild<QAbstractItemView *>("ResultsTable");
    AnnotatedPlot *plot = page->findChild<AnnotatedPlot *>();
    ASSERT_TRUE(table && plot);
    const auto reading = [&](const QString &name) {
        const QAbstractItemModel *cells = table->model();
        for (int row = 0; row < cells->rowCount(); ++row)
            for (int column = 0; column + 1 < cells->columnCount(); ++column)
                if (cells->index(row, column).data().toString().trimmed() == name)
                    return cells->index(row, column + 1).data().toString().trimmed();
        return QString("(none)");
    };
    const auto points = [&] {
        int count = 0;
        for (int channel : plot->curvesChannels())
            count += plot->data(channel) ? plot->data(channel)->dataSize() : 0;
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return points() > 0 && reading("A").endsWith("dBm"); },
                                testsupport::scaledMs(8000)))
        << points() << " A: " << reading("A").toStdString();

    type->setCurrentIndex(type->findText("S parameter"));
    ASSERT_TRUE(ticks(8));
    EXPECT_EQ(points(), 0);
    for (const char *name : {"F", "A", "Power"})
        EXPECT_EQ(reading(name).toStdString(), "") << name;

    type->setCurrentIndex(type->findText("IQ"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return points() > 0 && reading("A").endsWith("dBm"); },
                                testsupport::scaledMs(8000)))
        << "A: " << reading("A").toStdString();
}

} // namespace
