/*
 * Checks how a ParameterScaleController sorts parameters by name and scale, and which of them may
 * be used together. The fixture fills the fake engine with five scaled parameters and one unscaled
 * one, then hands their ids to the controller, which has to happen before a lookup can succeed.
 * The tests then query that one catalogue by pair, by name, by set of used ids and by id. The last
 * one swaps the collection to see what survives.
 */
#include "modelfixture.h"

#include "engine/parameterscalecontroller.h"

#include <map>

using namespace signalAnalyzer;

namespace {

// The id joins name and scale with an underscore, so scaled("S21", "log") is found as "S21_log".
ParameterInfo scaled(const std::string &name, const std::string &scale)
{
    return ParameterInfo(ParameterInfo::Array, name + "_" + scale, name, "Hz", "dB", scale, name, -100, 0,
                         10);
}

ParameterInfo plain(const std::string &id)
{
    return ParameterInfo(ParameterInfo::Array, id, id, "Hz", "dBm", -100, 0, 10);
}

} // namespace

class ScaleControllerTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        const std::map<std::string, ParameterInfo> catalogue{
            {"S21_log", scaled("S21", "log")},   {"S21_phase", scaled("S21", "phase")},
            {"S21_real", scaled("S21", "real")}, {"S21_imaginary", scaled("S21", "imaginary")},
            {"S11_log", scaled("S11", "log")},   {"spectrum", plain("spectrum")}};
        for (const auto &entry : catalogue)
            engine->parameterIds.push_back(entry.first);
        // Captures the map by copy, since the local catalogue is gone once SetUp returns while the
        // engine keeps the function. An id outside the catalogue makes at() throw
        // std::out_of_range.
        engine->infoFor = [catalogue](const std::string &id) { return catalogue.at(id); };
        controller = model->paramsScaleController();
        QSignalSpy changed(controller, &ParameterScaleController::scaledParamsChanged);
        controller->setParameterCollection(engine->parameterIds);
        EXPECT_EQ(changed.count(), 1);
    }

    ParameterScaleController *controller = nullptr;
};

TEST_F(ScaleControllerTest, ScalesFitWhenEqualOrGrouped)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool consistent;
    };
    // Real and imaginary fit each other although their scales differ, whereas log and phase of the
    // same name do not. An unscaled parameter does not even fit itself, so equal ids are not
    // enough.
    const Case cases[] = {
        {"S21_real", "S21_imaginary", true}, {"S21_log", "S11_log", true},    {"S21_log", "S21_phase", false},
        {"S21_log", "spectrum", false},      {"spectrum", "spectrum", false}, {"S21_log", "unknown", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(controller->checkParamsScaleConsistency(QString(c.a), QString(c.b)), c.consistent)
            << c.a << " " << c.b;
        EXPECT_EQ(controller->checkParamsScaleConsistency(std::string(c.b), std::string(c.a)), c.consistent)
            << c.b << " " << c.a;
    }
}

TEST_F(ScaleControllerTest, AvailableScalesOfAName)
{
    struct Case
    {
        const char *what;
        QSet<QString> used;
        bool force;
        QSet<QString> scales;
    };
    // Without force a single used id may be swapped, so S21_log still leaves phase, real and
    // imaginary. With force the result must fit what is used: S21_real leaves only imaginary.
    // S21_real and S11_log together leave nothing.
    const Case cases[] = {
        {"nothing used", {}, false, {"log", "phase", "real", "imaginary"}},
        {"one used: any may replace it", {"S21_log"}, false, {"phase", "real", "imaginary"}},
        {"one used, forced", {"S21_real"}, true, {"imaginary"}},
        {"two used", {"S21_real", "S11_log"}, false, {}},
        {"unscaled used, forced", {"spectrum"}, true, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(controller->getAvailableScales("S21", c.used, c.force), c.scales) << c.what;
}

TEST_F(ScaleControllerTest, FilterAvailableParams)
{
    // Five of the six ids: "spectrum" has no scale and is left out. In the calls below, the used
    // id itself is not offered again.
    EXPECT_EQ(controller->filterAvailableParams({}).size(), 5);
    EXPECT_EQ(controller->filterAvailableParams({"S21_real"}), QSet<QString>{"S21_imaginary"});
    EXPECT_EQ(controller->filterAvailableParams({"S21_log"}), QSet<QString>{"S11_log"});
    EXPECT_TRUE(controller->filterAvailableParams({"spectrum"}).isEmpty());
}

TEST_F(ScaleControllerTest, LookupsByIdAndByNameAndScale)
{
    EXPECT_EQ(controller->scaledParamsIds().size(), 5);
    EXPECT_FALSE(controller->scaledParamsIds().contains("spectrum"));
    EXPECT_EQ(controller->getParamName(QString("S21_phase")), "S21");
    EXPECT_EQ(controller->getScaleName(std::string("S21_phase")), "phase");
    EXPECT_EQ(controller->getParamId(QString("S21"), QString("phase")), "S21_phase");
    // An unscaled parameter is found by its name with an empty scale.
    EXPECT_EQ(controller->getParamId(std::string("spectrum"), std::string()), "spectrum");
    EXPECT_TRUE(controller->getParamId(QString("S21"), QString("SWR")).isEmpty());
    EXPECT_TRUE(controller->getParamInfo(QString("missing")).isEmpty());
}

TEST_F(ScaleControllerTest, NewCollectionReplacesScaledButKeepsAll)
{
    QSignalSpy changed(controller, &ParameterScaleController::scaledParamsChanged);
    controller->setParameterCollection({"spectrum"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(controller->scaledParams().isEmpty());
    EXPECT_TRUE(controller->getAvailableScales("S21", {}, false).isEmpty());
    EXPECT_EQ(controller->getParamName(QString("S21_log")), "S21"); // seen before, still known
}
