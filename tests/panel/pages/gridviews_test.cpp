/*
 * Checks how the model stores, hands out and keeps grid layouts, which it serializes under
 * "gridViewCollection" by the name of each grid. A layout reaches its grid by two roads: when the
 * grid is added after the model was deserialized, or when the model is configured with the grid
 * already added. A grid does not report that it read a layout, so the tests give it one with a bad
 * row and count the complaints in the log. The last test covers stored data that belongs to no
 * existing grid.
 */
#include "modelfixture.h"

#include "logger.h"
#include "pages/grid_view.h"
#include "plots/annotatedplot.h"

#include <memory>

namespace {

// Counts the logger's records that contain a text.
class LogCounter : public QObject
{
public:
    LogCounter()
    {
        // Only records logged after construction are counted, so a test creates the counter just
        // before the step it measures. With this as the context object, the connection ends with
        // the counter.
        connect(&Logger::instance(), &Logger::logged, this,
                [this](const QString &message, LoggerMessageType) { messages << message; });
    }
    int count(const QString &fragment) const
    {
        int n = 0;
        for (const QString &m : messages)
            n += m.contains(fragment) ? 1 : 0;
        return n;
    }
    QStringList messages;
};

// A layout whose one row the grid refuses, saying so each time it reads the layout: its row
// number is not a number.
VariantHash refusedLayout()
{
    return VariantHash{{GridView::kPlacementKey, VariantHash{{"first", QVariantList{1}}}}};
}

// One record with this text stands for one reading of refusedLayout(), whose row is keyed "first".
const QString layoutRead = QStringLiteral("left out row first");

} // namespace

class GridViewsTest : public ModelTest
{
protected:
    std::unique_ptr<GridView> makeView(ContentWidgetType page)
    {
        return std::make_unique<GridView>(4, false, page, QList<GridWidgetType>());
    }
};

TEST_F(GridViewsTest, LayoutsAreWrittenUnderTheGridNames)
{
    auto spectrum = makeView(SpectrumContent);
    auto iq = makeView(IqContent);
    model->addGridView(spectrum.get());
    model->addGridView(iq.get());
    configure();
    const VariantHash layouts = model->serialize().value("gridViewCollection").toHash();
    QStringList names = layouts.keys();
    // Hash keys come in no fixed order, so both lists are sorted before they are compared.
    names.sort();
    QStringList expected{spectrum->serializableObjectName(), iq->serializableObjectName()};
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(layouts.value(spectrum->serializableObjectName()).toHash(), spectrum->serialize());

    // After the reset the model must have dropped its pointer to the grid: the next save lists the
    // spectrum's name alone.
    iq.reset(); // a page may go before the model
    EXPECT_EQ(model->serialize().value("gridViewCollection").toHash().keys(),
              QStringList{spectrum->serializableObjectName()});
}

TEST_F(GridViewsTest, LateGridGetsItsStoredLayoutOnce)
{
    configure();
    auto view = makeView(ModulationContent);
    const QString name = view->serializableObjectName();
    // The model's own output serves as the base and only the layouts are replaced, so the rest of
    // the hash is what the model itself writes.
    VariantHash hash = model->serialize();
    hash["gridViewCollection"] = VariantHash{{name, refusedLayout()}};
    ASSERT_TRUE(model->deserialize(hash));

    LogCounter log;
    model->addGridView(view.get());
    EXPECT_EQ(log.count(layoutRead), 1);
    // The second add of the same grid is refused with a message and must not read the layout
    // again: the count of readings stays at 1.
    model->addGridView(view.get());
    EXPECT_EQ(log.count("already added to InstrumentModel"), 1);
    EXPECT_EQ(log.count(layoutRead), 1);

    // A grid without stored data is only mentioned.
    auto other = makeView(IqContent);
    model->addGridView(other.get());
    EXPECT_EQ(log.count("ain't found in the collection"), 1);
}

TEST_F(GridViewsTest, ConfigurationAppliesLayoutsAgainEvenToDeserializedGrids)
{
    auto view = makeView(SpectrumContent);
    model->addGridView(view.get());
    VariantHash hash = model->serialize(); // empty: not configured yet
    hash["instrument_1"] = VariantHash{
        {"osc", VariantHash{{"type", "oscSim"}, {"visaAddressString", "simulator"}, {"channel", 0}}}};
    hash["gridViewCollection"] = VariantHash{{view->serializableObjectName(), refusedLayout()}};
    ASSERT_TRUE(model->deserialize(hash));
    // The flag marks the grid as already holding its layout. The direct call below then succeeds
    // without reading anything, while configure() reads the layout in spite of the flag.
    view->setDeserialized(true);

    LogCounter log;
    EXPECT_TRUE(model->deserializeGridViews(hash.value("gridViewCollection").toHash(), false));
    EXPECT_EQ(log.count(layoutRead), 0);
    configure();
    EXPECT_EQ(log.count(layoutRead), 1);
}

TEST_F(GridViewsTest, StoredLayoutsAndTraceListsOfUnbuiltPagesSurviveASave)
{
    configure();
    auto view = makeView(SpectrumContent);
    model->addGridView(view.get());
    VariantHash hash = model->serialize();
    const VariantHash otherLayout{{GridView::kPlacementKey, VariantHash{{"0", QVariantList{2}}}}};
    const VariantHash traces{{"0", VariantHash{{"paramId", "S21_log"}}}};
    // No grid or trace list of these names exists in the test, so the model can only write them
    // back from what it was given.
    hash["gridViewCollection"] = VariantHash{{"AdjustableGridView_ModulationView", otherLayout}};
    hash["traceInfoWidgetCollection"] = VariantHash{{"PlotTraceInfoWidget_IQ", traces}};
    ASSERT_TRUE(model->deserialize(hash));

    // A plot whose trace list sits in no grid has no name to be saved under.
    AnnotatedPlot plot;
    ASSERT_TRUE(plot.addTraceInfoWidget(nullptr, 2, 2));
    model->subscribeDataForPlot(&plot, "spectrum", 1);

    const VariantHash written = model->serialize();
    const VariantHash layouts = written.value("gridViewCollection").toHash();
    // The save merges two sources: the stored layout of the absent page, unchanged, and the
    // current state of the grid that was added.
    EXPECT_EQ(layouts.value("AdjustableGridView_ModulationView").toHash(), otherLayout);
    EXPECT_EQ(layouts.value(view->serializableObjectName()).toHash(), view->serialize());
    EXPECT_EQ(written.value("traceInfoWidgetCollection").toHash(),
              (VariantHash{{"PlotTraceInfoWidget_IQ", traces}}));
    // Saving must also leave the stored trace lists in place, so that a further save would still
    // have them.
    EXPECT_EQ(model->deserializedTraceInfosCollection(), (VariantHash{{"PlotTraceInfoWidget_IQ", traces}}));
}
