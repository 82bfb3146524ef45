// The marker model: slots, codes sent to the plot, the table and its visibility,
// and the tool bar that mirrors it.
#include "fake_plot_model.h"
#include "fakeengine.h"
#include "qtwaits.h"

#include "base/translationloader.h"
#include "engine/instrumentmodel.h"
#include "plots/markertoolbar.h"
#include "plots/markertoolbarmodel.h"
#include "plots/regularplotdata.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A marker model on channel 1 of a configured (scripted) instrument model, with one
// curve of 101 samples at x 0 .. 100.
class MarkerModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_shared<FakeEngine>();
        instrument = std::make_unique<InstrumentModel>(engine);
        QSignalSpy finished(instrument.get(), &InstrumentModel::schemeLoadFinished);
        instrument->setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
        QCoreApplication::processEvents();
        plotModel.setInstrumentModel(instrument.get());

        std::vector<float> y(101, -50.0f);
        data.alloc(101);
        data.setX0(0.0);
        data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));

        markers = std::make_unique<MarkerToolBarModel>(&plotModel);
        tester = std::make_unique<QAbstractItemModelTester>(
            markers.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        markers->setUsePeaks(false);
        markers->addCurve(1, &data, false);
        markers->onXaxisScaleChanged(0.0, 100.0);
    }

    void add(int n)
    {
        for (int i = 0; i < n; ++i)
            markers->onAddMarker();
    }

    std::shared_ptr<FakeEngine> engine;
    std::unique_ptr<InstrumentModel> instrument;
    FakePlotModel plotModel{0.0, 100.0, -100.0, 0.0};
    RegularPlotData data;
    std::unique_ptr<MarkerToolBarModel> markers;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(MarkerModelTest, TableReportsAtLeastThreeRows)
{
    EXPECT_EQ(markers->rowCount(), 3);
    EXPECT_EQ(markers->columnCount(), 3);
    EXPECT_FALSE(markers->data(markers->index(0, 1)).toString().size() > 0);
    add(5);
    EXPECT_EQ(markers->rowCount(), 5);
    EXPECT_EQ(markers->headerData(0, Qt::Horizontal).toString(), "M");
    EXPECT_EQ(markers->flags(markers->index(0, 1)) & Qt::ItemIsEditable, Qt::ItemIsEditable);
    EXPECT_EQ(markers->flags(markers->index(0, 2)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

// The column titles are the operator's language, the marker-number column's too.
TEST_F(MarkerModelTest, ColumnTitlesAreTranslated)
{
    TranslationLoader::instance()->load(QStringLiteral("ru"));
    const QStringList russian{markers->headerData(0, Qt::Horizontal).toString(),
                              markers->headerData(1, Qt::Horizontal).toString(),
                              markers->headerData(2, Qt::Horizontal).toString()};
    TranslationLoader::instance()->load(QStringLiteral("en"));
    EXPECT_EQ(russian, QStringList({QString::fromUtf8("\u2116"), QString::fromUtf8("Частота"),
                                    QString::fromUtf8("Амплитуда")}));
    EXPECT_EQ(markers->headerData(0, Qt::Horizontal).toString(), "M");
}

TEST_F(MarkerModelTest, DeletedSlotIsReusedWithItsCodes)
{
    add(3);
    markers->onSetActiveMarker(1);
    QSignalSpy hidden(markers.get(), &MarkerToolBarModel::hideMarker);
    markers->onDeleteMarker();
    ASSERT_EQ(hidden.count(), 2);
    EXPECT_EQ(hidden[0][0].toInt(), 2);
    EXPECT_EQ(hidden[1][0].toInt(), 3);
    EXPECT_EQ(markers->markersCount(), 2);

    QSignalSpy shown(markers.get(), &MarkerToolBarModel::showMarker);
    QSignalSpy appended(markers.get(), &MarkerToolBarModel::addMarker);
    markers->onAddMarker();
    EXPECT_EQ(appended.count(), 0);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last()[0].toInt(), 2);
    EXPECT_EQ(markers->markers().size(), 3u);
    EXPECT_EQ(markers->activeMarkerIndex(), 1);
    EXPECT_EQ(markers->getPrevMarkerIndex(0), -1);
    EXPECT_EQ(markers->getNextMarkerIndex(2), -1);
}

// On a plot without peak lists a new marker stands on the trace's highest point no other marker
// stands on; on a flat trace, which has none, in the middle of the visible range.
TEST_F(MarkerModelTest, NewMarkerLandsOnTheHighestPointOrInTheMiddleOfAFlatTrace)
{
    add(1);
    EXPECT_EQ(markers->activeMarker().currentState().position, QPointF(50, -50));
    std::vector<float> y(101, -50.0f);
    y[20] = -10.0f;
    y[80] = -20.0f;
    data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
    add(2);
    EXPECT_EQ(markers->markers()[1].currentState().position, QPointF(20, -10));
    EXPECT_EQ(markers->markers()[2].currentState().position, QPointF(80, -20));
}

// The marker put on the highest point follows it from picture to picture, and does so again once
// stored and restored; the one put on the next highest point, and the first once moved by hand,
// stand where they were put.
TEST_F(MarkerModelTest, TheMarkerOnTheHighestPointFollowsIt)
{
    std::vector<float> y(101, -50.0f);
    const auto picture = [&](std::initializer_list<std::pair<int, float>> lines) {
        y.assign(101, -50.0f);
        for (const auto &[at, level] : lines)
            y[static_cast<size_t>(at)] = level;
        data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
    };
    picture({{20, -10.0f}, {80, -20.0f}});
    add(2);
    picture({{60, -5.0f}, {80, -20.0f}});
    markers->onUpdate();
    EXPECT_EQ(markers->markers()[0].currentState().position, QPointF(60, -5));
    EXPECT_EQ(markers->markers()[1].currentState().position, QPointF(80, -20));

    MarkerToolBarModel restored(&plotModel);
    restored.setUsePeaks(false);
    restored.addCurve(1, &data, false);
    restored.onXaxisScaleChanged(0.0, 100.0);
    ASSERT_TRUE(restored.deserialize(markers->serialize()));
    picture({{40, -3.0f}, {80, -20.0f}});
    restored.onUpdate();
    EXPECT_EQ(restored.markers()[0].currentState().position, QPointF(40, -3));
    EXPECT_EQ(restored.markers()[1].currentState().position, QPointF(80, -20));

    markers->onMarkerPositionChanged(0, QPointF(30, -50), 1);
    picture({{10, -1.0f}, {80, -20.0f}});
    markers->onUpdate();
    EXPECT_EQ(markers->markers()[0].currentState().position, QPointF(30, -50));
}

TEST_F(MarkerModelTest, TableShowsItselfAtThreeAndTheOperatorsHideSticks)
{
    QSignalSpy shows(markers.get(), &MarkerToolBarModel::showTable);
    add(2);
    EXPECT_FALSE(markers->isTableShown());
    add(1);
    EXPECT_TRUE(markers->isTableShown());
    EXPECT_EQ(shows.count(), 1);

    markers->onDeleteMarker();
    EXPECT_FALSE(markers->isTableShown());
    add(1);
    EXPECT_TRUE(markers->isTableShown());

    markers->onShowMarkersTable(); // the operator hides it
    add(1);
    EXPECT_FALSE(markers->isTableShown());
}

TEST_F(MarkerModelTest, EditingXMovesAndDetachesOtherColumnsChangeNothing)
{
    add(3);
    const QModelIndex cell = markers->index(0, 1);
    EXPECT_TRUE(markers->setData(cell, 20.0));
    EXPECT_EQ(markers->markers()[0].currentState().position, QPointF(20, -50));
    EXPECT_FALSE(markers->markers()[0].isConnectedToPeak());
    EXPECT_TRUE(markers->setData(markers->index(0, 2), 3.0));
    EXPECT_EQ(markers->markers()[0].currentState().position, QPointF(20, -50));
    EXPECT_EQ(markers->data(cell, Qt::EditRole).toString(), "20");
}

TEST_F(MarkerModelTest, UpdatesStopWhileACellIsEditedAndResumeAfterward)
{
    add(3);
    const QModelIndex cell = markers->index(0, 1);
    ASSERT_FALSE(markers->data(cell).toString().isEmpty());
    markers->onBlockTableUpdates(true, cell);
    EXPECT_TRUE(markers->data(cell).toString().isEmpty());

    std::vector<float> y(101, -20.0f);
    data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
    markers->onUpdate();
    EXPECT_EQ(markers->markers()[0].currentState().position.y(), -50.0);

    markers->onBlockTableUpdates(false, QModelIndex()); // Esc
    markers->onUpdate();
    EXPECT_EQ(markers->markers()[0].currentState().position.y(), -20.0);
    EXPECT_FALSE(markers->data(cell).toString().isEmpty());
}

struct UnitChangeCase
{
    const char *from;
    const char *to;
    float anchor;    // the curve's level where the delta marker is anchored, in `from`
    double expected; // the anchor's level afterwards, in `to`
};

// A delta marker anchored in one y unit: after the plot's y unit changes, its anchor is a
// level of the new unit. Amplitude levels are converted at once (W and V across 50 ohm);
// for other units the anchor takes the curve's level at its x from the next data.
TEST_F(MarkerModelTest, DeltaAnchorTakesANewYUnit)
{
    const float nextLevel = 7.0f;
    const UnitChangeCase cases[] = {
        {"dBm", "W", 10.0f, 0.01},
        {"W", "V", 0.02f, 1.0},
        {"V", "dBm", 1.0f, 10.0 * std::log10(1.0 / 50.0) + 30.0},
        {"W", "dBm", 0.0f, 10.0 * std::log10(DBL_MIN) + 30.0},
        {"rad", "degree", 1.5f, nextLevel},
    };
    for (const UnitChangeCase &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        MarkerToolBarModel model(&plotModel);
        model.setUsePeaks(false);
        model.addCurve(1, &data, false);
        model.onXaxisScaleChanged(0.0, 100.0);
        model.onYunitChanged(c.from, 0);
        std::vector<float> y(101, c.anchor);
        data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
        model.onAddMarker();
        model.onSetDistanceMarker(true);
        ASSERT_FLOAT_EQ(model.markers()[0].currentState().refPosition.y(), c.anchor);

        model.onYunitChanged(c.to, 0);
        y.assign(101, nextLevel);
        data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
        model.onUpdate();
        const MarkerData &marker = model.markers()[0];
        EXPECT_NEAR(marker.currentState().refPosition.y(), c.expected, 1e-6 * std::abs(c.expected));
        EXPECT_EQ(marker.currentState().refPosition.x(), 50.0);
        EXPECT_EQ(marker.currentState().position.y(), nextLevel);

        // The same unit again changes nothing, and later data leave the anchor alone.
        model.onYunitChanged(c.to, 0);
        y.assign(101, -nextLevel);
        data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
        model.onUpdate();
        EXPECT_NEAR(model.markers()[0].currentState().refPosition.y(), c.expected,
                    1e-6 * std::abs(c.expected));
    }
}

// The table's levels keep their prefix against a reading that jitters about a prefix's edge,
// but a marker whose level moved well past it (from the noise, 800 fW, onto a line of 4.87 pW)
// reads in the prefix of its new level at the next tick, never as "4870.000 fW".
TEST_F(MarkerModelTest, TableReadsALevelThatMovedOnInItsOwnPrefix)
{
    markers->onYunitChanged("W", 0);
    add(3);
    ASSERT_TRUE(markers->isTableShown());
    const auto levelAfterTick = [&](float level) {
        std::vector<float> y(101, level);
        data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
        markers->onUpdate();
        return markers->data(markers->index(0, 2)).toString().simplified().toStdString();
    };
    ASSERT_EQ(levelAfterTick(800e-15f), "800.000 fW");
    EXPECT_EQ(levelAfterTick(1.02e-12f), "1020.000 fW") << "held just past the edge";
    EXPECT_EQ(levelAfterTick(4.87e-12f), "4.870 pW");
    EXPECT_EQ(levelAfterTick(0.99e-12f), "0.9900 pW") << "held just below the edge";
    EXPECT_EQ(levelAfterTick(300e-15f), "300.000 fW");
}

// A free marker put beside a line reads the trace where it stands, not the line; the
// configuration keeps where it was put.
TEST_F(MarkerModelTest, FreeMarkerIsStoredWhereItWasPut)
{
    std::vector<float> y(101, -50.0f);
    y[30] = -10.0f;
    data.setData(IPlotData::PlotData(y.data(), 101, nullptr, 0.0, 1.0));
    add(1);
    markers->onMarkerPositionChanged(0, QPointF(29.7, -50.0), 1);
    ASSERT_EQ(markers->markers()[0].currentState().position.x(), 29.7);
    ASSERT_NEAR(markers->markers()[0].currentState().position.y(), -22.0, 1e-9);

    MarkerToolBarModel restored(&plotModel);
    restored.setUsePeaks(false);
    restored.addCurve(1, &data, false);
    restored.onXaxisScaleChanged(0.0, 100.0);
    ASSERT_TRUE(restored.deserialize(markers->serialize()));
    restored.onUpdate();
    const MarkerData &marker = restored.markers()[0];
    EXPECT_EQ(marker.placeX(), 29.7);
    EXPECT_EQ(marker.currentState().position.x(), 29.7);
    EXPECT_NEAR(marker.currentState().position.y(), -22.0, 1e-9);
    EXPECT_EQ(restored.serialize(), markers->serialize());
}

TEST_F(MarkerModelTest, HideAllClearsRowsAndCommandsWithoutMarkerActOnNothing)
{
    add(4);
    QSignalSpy hideAll(markers.get(), &MarkerToolBarModel::hideAllMarkers);
    markers->onHideMarkers();
    EXPECT_EQ(hideAll.count(), 1);
    EXPECT_EQ(markers->markersCount(), 0);
    EXPECT_EQ(markers->rowCount(), 3);
    EXPECT_FALSE(markers->hasActiveMarker());
    markers->onMoveToRightPeak();
    markers->onSetDistanceMarker(true);
    EXPECT_FALSE(markers->markers()[0].isEnabled());
}

TEST_F(MarkerModelTest, ToolBarEnablementFollowsTheModel)
{
    MarkerToolBar bar;
    bar.connectModel(markers.get());
    struct Case
    {
        int markers;
        bool active;
        bool addEnabled;
        bool tableVisible;
    };
    auto check = [&](const Case &c) {
        const QList<QAction *> actions = bar.markerActions();
        for (int i : {0, 1, 2, 3, 4, 5, 7, 8})
            EXPECT_EQ(actions[i]->isEnabled(), c.active) << c.markers << " action " << i;
        EXPECT_EQ(actions[6]->isEnabled(), c.addEnabled) << c.markers;
        EXPECT_EQ(actions[9]->isVisible(), c.tableVisible) << c.markers;
    };
    check({0, false, true, false});
    add(2);
    check({2, true, true, false});
    add(1);
    check({3, true, true, true});
    bar.setMaxMarkers(40);
    add(36);
    check({39, true, true, true});
    add(1);
    check({40, true, false, true});

    bar.onSetUsePeaks(false);
    for (int i : {0, 1, 2, 3, 4})
        EXPECT_FALSE(bar.markerActions()[i]->isVisible()) << i;
    EXPECT_TRUE(bar.markerActions()[5]->isVisible());

    MarkerToolBarModel other(&plotModel);
    bar.connectModel(&other);
    EXPECT_EQ(bar.model(), markers.get());
    bar.connectModel(nullptr);
    bar.connectModel(&other);
    EXPECT_EQ(bar.model(), &other);
}

} // namespace

#include "plots/markerstable.h"

#include <QApplication>
#include <QFile>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

TEST_F(MarkerModelTest, MarkersTableFollowsTheModel)
{
    MarkersTable table;
    table.setModel(markers.get());
    EXPECT_EQ(table.objectName(), "MarkersTable");
    EXPECT_TRUE(table.isHidden());
    add(3);
    EXPECT_FALSE(table.isHidden());
    table.setCurrentIndex(markers->index(1, 0));
    EXPECT_EQ(markers->activeMarkerIndex(), 1);
    markers->onSetActiveMarker(2);
    EXPECT_EQ(table.currentIndex().row(), 2);
    table.onXunitChanged("s");
    markers->onDeleteMarker();
    EXPECT_TRUE(table.isHidden());
}

// Under either theme (whose style sheet gives the table a large font when it is polished)
// every reading fits its column whole, also in the longer unit of a phase-noise plot:
// nothing is elided.
TEST_F(MarkerModelTest, MarkersTableShowsReadingsWhole)
{
    markers->onXunitChanged("Hz");
    for (const char *theme : {":/stylesheets/dark_large.theme", ":/stylesheets/light_large.theme"}) {
        SCOPED_TRACE(theme);
        QFile sheet(theme);
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        MarkersTable table;
        table.setModel(markers.get());
        if (markers->markersCount() < 3)
            add(3);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

        for (const char *unit : {"dBm", "dBc/Hz"}) {
            SCOPED_TRACE(unit);
            markers->onYunitChanged(unit, 0);
            markers->onUpdate();
            QStyleOptionViewItem option;
            option.initFrom(table.viewport());
            option.font = table.font();
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    const QModelIndex index = markers->index(row, column);
                    const QString text = index.data().toString();
                    ASSERT_FALSE(text.trimmed().isEmpty());
                    const int needed = table.itemDelegate(index)->sizeHint(option, index).width();
                    EXPECT_LE(needed, table.columnWidth(column))
                        << "\"" << text.toStdString() << "\" in column " << column;
                }
            }
        }
    }
    qApp->setStyleSheet(QString());
}

} // namespace
