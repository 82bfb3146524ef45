/*
 * Checks ParametersModel against the engine's simulator: the layout of title and value cells,
 * their texts, the subscriptions behind them and the polling for readings. The tests get their
 * table from makeModel, which puts a fatal model tester on it before it has any content, so a
 * wrong row count or signal ends the run at once. Tests that need a reading call
 * measureUntilAValueCame, which activates the table, starts the fixture's instrument model, polls
 * and stops it again. The tables are locals of the test bodies, so they go before the instrument
 * model they were given.
 */
#include "simulator_fixture.h"

#include "engine/parametersmodel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

using ParamInfo = ParametersModel::ParamInfo;

class ParametersModelTest : public SimulatorFixture
{
protected:
    // Returns an inactive table: its subscriptions stay disabled until setActive(true). The caller
    // owns it, while the fixture keeps the tester.
    std::unique_ptr<ParametersModel> makeModel(int columns, const std::vector<ParamInfo> &infos)
    {
        auto parameters = std::make_unique<ParametersModel>(&model);
        // A second call in the same test replaces the tester, so from then on only the newest
        // table is checked.
        tester = std::make_unique<QAbstractItemModelTester>(
            parameters.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The width goes first, so that the values are laid out once, at their final width; a
        // changed width afterwards would reset the model again.
        parameters->setMaxColumns(columns);
        parameters->setParamsInfo(infos);
        return parameters;
    }
    // Starts a measurement, polls the table as the drive widget's ticks do until it reports
    // a value, and stops; true when a value came.
    bool measureUntilAValueCame(ParametersModel &parameters)
    {
        // Made here, so that a change reported before this run does not count as its value.
        QSignalSpy changed(&parameters, &QAbstractItemModel::dataChanged);
        parameters.setActive(true);
        model.onCycle(true);
        model.onStart();
        // EXPECT and not ASSERT: ASSERT returns without a value and would not compile in a
        // function that returns bool.
        EXPECT_TRUE(model.isStarted());
        const bool measured =
            tickUntil([&] { parameters.updateValues(); }, [&] { return changed.count() > 0; }, 5000);
        // Reached after a timeout too, so no test goes on with a running engine.
        model.onStop();
        return measured;
    }

    // Kept in the fixture because it has to watch the table after makeModel returns.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Each value takes a title cell and a value cell, so a row holds columns / 2 values and the last
// row is rounded up: three values in four columns are two to a row, hence two rows.
TEST_F(ParametersModelTest, LaysValuesOutAsTitleAndValuePairs)
{
    const ParamInfo frequency("frequency", 6, "F", UnitHertzToMega);
    const ParamInfo amplitude("amplitude", 2, "A", ParametersModel::kEngineUnit);
    const ParamInfo power("power", 2, "Power", ParametersModel::kEngineUnit);
    const ParamInfo variance("variance", 6, "variance", ParametersModel::kEngineUnit);
    // The engine has no parameter of this name, so its subscription fails.
    const ParamInfo bogus("no_such_parameter", 2, "X", ParametersModel::kEngineUnit);
    struct Case
    {
        const char *name;
        int columns;
        std::vector<ParamInfo> infos;
        int rows;
        int columnCount;
    };
    // Failing values differ from none at all: two bogus ones still leave one row of full width,
    // while an empty list gives a table of 0 by 0.
    const std::vector<Case> cases{
        {"four values in four columns", 4, {frequency, amplitude, power, variance}, 2, 4},
        {"one value in two columns", 2, {frequency}, 1, 2},
        {"three values in one row of six", 6, {frequency, amplitude, power}, 1, 6},
        {"a partial last row keeps the full width", 4, {frequency, amplitude, power}, 2, 4},
        {"every subscription failing", 6, {bogus, bogus}, 1, 6},
        {"no values", 6, {}, 0, 0},
    };
    for (const Case &c : cases) {
        auto parameters = makeModel(c.columns, c.infos);
        EXPECT_EQ(parameters->rowCount(), c.rows) << c.name;
        EXPECT_EQ(parameters->columnCount(), c.columnCount) << c.name;
    }
}

// With four columns the fourth value (index 3) stands in row 3 / 2 = 1, its title in column (3 %
// 2) * 2 = 2 and its reading in column 3.
TEST_F(ParametersModelTest, CellsShowTitlesAndFormattedValues)
{
    auto parameters = makeModel(4, {{"frequency", 6, "F", UnitHertzToMega},
                                    {"amplitude", 2, "A", ParametersModel::kEngineUnit},
                                    {"power", 2, "Power", ParametersModel::kEngineUnit},
                                    {"variance", 6, "variance", ParametersModel::kEngineUnit}});
    EXPECT_EQ(parameters->data(parameters->index(0, 0)).toString(), "F");
    EXPECT_EQ(parameters->data(parameters->index(1, 2)).toString(), "variance");
    EXPECT_EQ(parameters->parameter(parameters->index(1, 3)).name, "variance");
    EXPECT_TRUE(parameters->data(parameters->index(1, 3)).toString().isEmpty())
        << "no reading before the first";
    // Roles without a text of their own must give an invalid variant, not the display text.
    EXPECT_FALSE(parameters->data(parameters->index(0, 0), Qt::EditRole).isValid());
    EXPECT_FALSE(parameters->data(parameters->index(0, 0), Qt::ToolTipRole).isValid());

    // A failed subscription takes no cell: its place shows the default entry.
    auto failing = makeModel(6, {{"no_such_parameter", 2, "X", ParametersModel::kEngineUnit}});
    // The index is valid because one row remains; the default entry is told from a real one by its
    // row of -1.
    EXPECT_EQ(failing->data(failing->index(0, 0)).toString(), "");
    EXPECT_EQ(failing->parameter(failing->index(0, 1)).row, -1);
}

// In Russian a unit that has no prefix steps ("dBm") shows its translation, while the
// engine's "Hz" keeps selecting the frequency unit with its prefixes.
TEST_F(ParametersModelTest, EngineUnitsShowTranslated)
{
    QTranslator engineTexts;
    // Looked up beside the test program, so the working directory does not matter.
    ASSERT_TRUE(engineTexts.load(
        QDir(QCoreApplication::applicationDirPath()).filePath("translations/conv_measurecore_ru.qm")));
    QCoreApplication::installTranslator(&engineTexts);
    auto parameters = makeModel(4, {{"frequency", 6, "F", ParametersModel::kEngineUnit},
                                    {"amplitude", 2, "A", ParametersModel::kEngineUnit}});
    // Removed before the checks: the scales took their unit texts while the table was built and
    // keep them.
    QCoreApplication::removeTranslator(&engineTexts);
    ASSERT_EQ(parameters->parameters().size(), 2u);
    EXPECT_EQ(parameters->parameters()[0].scale.unitType(), UnitHertz);
    EXPECT_EQ(parameters->parameters()[1].scale.unitName(), QString::fromUtf8("\u0434\u0411\u043c"));
}

TEST_F(ParametersModelTest, RebuildTellsViewsAboutTheNewShape)
{
    auto parameters = makeModel(6, {{"frequency", 6, "F", UnitHertzToMega}});
    // Made after makeModel, so the resets of the first build are not counted.
    QSignalSpy reset(parameters.get(), &QAbstractItemModel::modelReset);
    parameters->setMaxColumns(2);
    EXPECT_EQ(reset.count(), 1);
    parameters->setMaxColumns(2);
    EXPECT_EQ(reset.count(), 1) << "an unchanged budget rebuilds nothing";
}

// An order belongs to one channel, so a switch has to replace the orders; whether they were
// enabled must carry over, or an active table would stop getting values.
TEST_F(ParametersModelTest, ChannelSwitchRenewsEverySubscriptionWithTheOldEnabledState)
{
    ASSERT_GT(model.channelCount(), 1);
    auto parameters = makeModel(
        4, {{"frequency", 6, "F", UnitHertzToMega}, {"power", 2, "P", ParametersModel::kEngineUnit}});
    ASSERT_EQ(parameters->parameters().size(), 2u);
    for (const auto &param : parameters->parameters()) {
        EXPECT_EQ(param.order.channel(), 1);
        EXPECT_FALSE(param.order.isEnabled()) << "new subscriptions start disabled";
    }
    parameters->setActive(true);
    // Takes an index from zero, while channels count from one: index 1 selects channel 2.
    model.onSetActiveChannel(1);
    ASSERT_EQ(model.activeChannel(), 2);
    ASSERT_EQ(parameters->parameters().size(), 2u);
    // The list is read afresh, since the switch renewed its entries.
    for (const auto &param : parameters->parameters()) {
        EXPECT_EQ(param.order.channel(), 2);
        EXPECT_TRUE(param.order.isEnabled());
    }
}

TEST_F(ParametersModelTest, PollingReportsNewValuesOnlyWhenTheyCame)
{
    auto parameters = makeModel(6, {{"frequency", 6, "F", UnitHertzToMega}});
    QSignalSpy changed(parameters.get(), &QAbstractItemModel::dataChanged);
    // A poll without a new reading must emit nothing, or views would repaint at every tick.
    parameters->updateValues();
    EXPECT_EQ(changed.count(), 0) << "nothing measured yet";

    ASSERT_TRUE(measureUntilAValueCame(*parameters));
    EXPECT_GT(parameters->parameters().front().value, 0.0);
    const QString shown = parameters->data(parameters->index(0, 1)).toString();
    // Prefixed forms such as MHz contain "Hz" as well, so the check does not depend on the prefix
    // chosen.
    EXPECT_TRUE(shown.contains("Hz")) << shown.toStdString();
}

// A value's prefix follows the values as they come, not how often a view repaints: the
// table repainted before the first value and many times after it keeps one text.
TEST_F(ParametersModelTest, RepaintsLeaveTheShownValueAlone)
{
    // No reset follows, so the index taken below stays valid for the whole test.
    auto parameters = makeModel(2, {{"variance", 6, "variance", ParametersModel::kEngineUnit}});
    const QModelIndex valueCell = parameters->index(0, 1);
    for (int paint = 0; paint < 3; ++paint)
        parameters->data(valueCell);

    // The engine works out the variance of the blocks that a spectrum needs.
    signalAnalyzer::SubscriptionOrder spectrum = model.subscribeData("spectrum", model.activeChannel());
    ASSERT_FALSE(spectrum.isEmpty());
    spectrum.setEnabled(true);
    const bool measured = measureUntilAValueCame(*parameters);
    // Given back before the ASSERT, which would otherwise leave the order behind when no value
    // came.
    model.unsubscribeData(spectrum);
    ASSERT_TRUE(measured);
    ASSERT_GT(parameters->parameters().front().value, 0.0);

    const std::string first = parameters->data(valueCell).toString().toStdString();
    // Twice the limit of factor updates: if a repaint counted as an update, the count would run
    // out inside this loop and the prefix could change.
    for (int paint = 0; paint < 2 * UnitScale::defaultMaxFactorUpdates; ++paint)
        EXPECT_EQ(parameters->data(valueCell).toString().toStdString(), first) << "repaint " << paint;
}

} // namespace
