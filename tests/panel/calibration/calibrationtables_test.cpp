// Kinds, steps, engine names, channel codes, run kinds' words and the run presets.
#include "calibration/calibrationconnectionscollection.h"
#include "calibration/calibrationsettings.h"
#include "calibration/calibrationtypename.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Steps = QList<int>;

// Plain numbers let a row list its steps as 0 to 6 and make a failed comparison print them
// readably.
Steps asInts(const QList<CalibrationConnectionType> &list)
{
    Steps ints;
    for (CalibrationConnectionType c : list)
        ints << c;
    return ints;
}

// One kind and direction with what the collection must return for the pair: the steps in order,
// the engine's name and the channel code.
struct KindRow
{
    CalibrationStype type;
    CalibrationStypeDetails details;
    Steps steps;
    std::string engineName;
    int code;
};

TEST(CalibrationKindsTest, StepsEngineNamesAndCodesPerKindAndDirection)
{
    // In these rows the direction's number sits in the second-lowest byte of the code, above a
    // constant 0xFF, and the kind's in the bits above that. Two ports from 1 to 2, direction 3,
    // gives 0x203FF. The name is less strict: one port without a direction gets "port_2", and two
    // ports without one gets "two_port_direct_2_1".
    const KindRow rows[] = {
        {CalibrationStypeOnePort, CalibrationStypeDetailsPort1, {0, 1, 2}, "port_1", 0x1FF},
        {CalibrationStypeOnePort, CalibrationStypeDetailsPort2, {3, 4, 5}, "port_2", 0x2FF},
        {CalibrationStypeNormalization, CalibrationStypeDetailsNone, {6}, "normalization", 0x100FF},
        {CalibrationStypeTwoPort,
         CalibrationStypeDetailsPort1To2,
         {0, 1, 2, 6},
         "two_port_direct_1_2",
         0x203FF},
        {CalibrationStypeTwoPort,
         CalibrationStypeDetailsPort2To1,
         {3, 4, 5, 6},
         "two_port_direct_2_1",
         0x204FF},
        {CalibrationStypeTwoPortFull,
         CalibrationStypeDetailsNone,
         {0, 1, 2, 3, 4, 5, 6},
         "two_port_full",
         0x300FF},
        // Pairs outside the table have no steps.
        {CalibrationStypeOnePort, CalibrationStypeDetailsNone, {}, "port_2", 0xFF},
        {CalibrationStypeTwoPort, CalibrationStypeDetailsNone, {}, "two_port_direct_2_1", 0x200FF},
        {CalibrationStypeTwoPortFull, CalibrationStypeDetailsPort1To2, {}, "two_port_full", 0x303FF},
    };
    for (const KindRow &row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << "/" << row.details);
        EXPECT_EQ(asInts(CalibrationConnectionsCollection::connections(row.type, row.details)), row.steps);
        EXPECT_EQ(CalibrationConnectionsCollection::engineName(row.type, row.details), row.engineName);
        EXPECT_EQ(CalibrationConnectionsCollection::channelCode(row.type, row.details), row.code);
    }
    // An unknown kind gets an empty name here, whereas info() throws for the same value.
    EXPECT_TRUE(CalibrationConnectionsCollection::engineName(static_cast<CalibrationStype>(4),
                                                             CalibrationStypeDetailsNone)
                    .empty());
}

// The three faces of a connection step agree: the operator's prompt, the name the engine
// measures it under and the port the step uses all name the same standard on the same port.
TEST(CalibrationKindsTest, PromptEngineNameAndPortNameTheSameConnection)
{
    const char *standards[] = {"open", "short", "match", "through"};
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        const auto type = static_cast<CalibrationConnectionType>(c);
        const QString prompt = CalibrationConnectionsCollection::message(type);
        const QString engineName =
            QString::fromStdString(CalibrationConnectionsCollection::connectionEngineName(type));
        int named = 0;
        for (const char *standard : standards) {
            const bool inPrompt = prompt.contains(QString(standard).toUpper());
            // Prompts write the standard in capitals and engine names in small letters. Comparing
            // both answers for each standard also catches a text that holds an extra one.
            EXPECT_EQ(inPrompt, engineName.contains(standard)) << standard;
            named += inPrompt;
        }
        // Agreement alone would pass if neither text named a standard, so exactly one has to be
        // found.
        EXPECT_EQ(named, 1) << prompt.toStdString();
        // Ports count from 0, so port 0 reads "port 1" in the texts. The value 2 stands for the
        // through connection, which joins both ports and therefore names none.
        const int port = connectionPort(type);
        if (port == 2) {
            EXPECT_FALSE(prompt.contains("port")) << prompt.toStdString();
            EXPECT_EQ(engineName, "through");
        } else {
            const QString onPort = QString("port %1").arg(port + 1);
            EXPECT_TRUE(prompt.endsWith("to " + onPort)) << prompt.toStdString();
            EXPECT_TRUE(engineName.startsWith(onPort + " ")) << engineName.toStdString();
        }
    }
    // Values past the last step and below the first must throw in both lookups rather than return
    // a text.
    for (int bad : {7, 8, -1}) {
        const auto type = static_cast<CalibrationConnectionType>(bad);
        EXPECT_THROW(CalibrationConnectionsCollection::message(type), std::out_of_range);
        EXPECT_THROW(CalibrationConnectionsCollection::connectionEngineName(type), std::out_of_range);
    }
}

TEST(CalibrationKindsTest, DirectionsOfEachKind)
{
    EXPECT_EQ(CalibrationStypeCollection::calibrationStypeDetails(CalibrationStypeOnePort),
              QStringList({"port 1", "port 2"}));
    EXPECT_EQ(CalibrationStypeCollection::calibrationStypeDetails(CalibrationStypeTwoPort),
              QStringList({"from port 1 to 2", "from port 2 to 1"}));
    EXPECT_TRUE(CalibrationStypeCollection::calibrationStypeDetails(CalibrationStypeTwoPortFull).isEmpty());
    EXPECT_EQ(CalibrationStypeCollection::info(CalibrationStypeTwoPort).name, "two port");
    EXPECT_THROW(CalibrationStypeCollection::info(static_cast<CalibrationStype>(4)), std::out_of_range);

    // A position is an index into the directions of a kind. -1 means nothing chosen and gives 0,
    // no direction. A position past the list throws, so normalization, which has none, already
    // throws at 0.
    struct ByIndex
    {
        CalibrationStype type;
        int position;
        int expected; // -1: throws
    } rows[] = {{CalibrationStypeOnePort, -1, 0},       {CalibrationStypeOnePort, 1, 2},
                {CalibrationStypeOnePort, 2, -1},       {CalibrationStypeNormalization, 0, -1},
                {CalibrationStypeNormalization, -1, 0}, {CalibrationStypeTwoPort, 0, 3}};
    for (const ByIndex &row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " at " << row.position);
        if (row.expected < 0) {
            EXPECT_THROW(CalibrationStypeCollection::calibrationStypeDetailsByIndex(row.type, row.position),
                         std::out_of_range);
        } else {
            EXPECT_EQ(CalibrationStypeCollection::calibrationStypeDetailsByIndex(row.type, row.position),
                      row.expected);
        }
    }
}

// A value outside the run kinds gives an empty string rather than an exception, so callers cannot
// rely on a throw.
TEST(CalibrationTypeNameTest, WordsOfTheRunKinds)
{
    EXPECT_EQ(CalibrationTypeName(CalibrationType::Verification, 0), "Verification");
    EXPECT_EQ(CalibrationTypeName(CalibrationType::Calibration, CalibrationTypeGenitive), "Calibration");
    EXPECT_TRUE(CalibrationTypeName(static_cast<CalibrationType>(2), 0).isEmpty());
}

// The expected values of one preset. The rows fill it by position, and seven doubles stand side by
// side, so two swapped members would still compile and compare the wrong fields.
struct PresetRow
{
    const CalibrationSettings *preset;
    double levelWindow, start, stop, level, step, span, rbw;
    bool useCalibration;
    int settleTime;
};

TEST(CalibrationSettingsTest, Presets)
{
    const PresetRow rows[] = {
        {&CalibrationSettings::calibrationSettingsSim, 1.0, 10e6, 10e9, -20, 5e6, 25e6, 10e3, true, 250},
        {&CalibrationSettings::calibrationSettingsSA, 1.0, 10e6, 10e9, -20, 5e6, 50e6, 10e3, false, 50},
        {&CalibrationSettings::calibrationSettingsSA_VSA3, 1.5, 9e3, 3e9, 0, 5e6, 5e6, 100e3, false, 0},
        {&CalibrationSettings::calibrationSettingsVNA, 16.0, 60e6, 6e9, 0, 100e6, 1e6, 10e3, true, 50},
    };
    for (const PresetRow &row : rows) {
        const CalibrationSettings &p = *row.preset;
        SCOPED_TRACE(row.start);
        EXPECT_EQ(p.levelWindow, row.levelWindow);
        EXPECT_EQ(p.startFrequency, row.start);
        EXPECT_EQ(p.stopFrequency, row.stop);
        EXPECT_EQ(p.level, row.level);
        EXPECT_EQ(p.step, row.step);
        EXPECT_EQ(p.span, row.span);
        EXPECT_EQ(p.rbw, row.rbw);
        EXPECT_EQ(p.useCalibration, row.useCalibration);
        EXPECT_EQ(p.settleTime, row.settleTime);
        // These fields have the same value in the four presets, so they are checked here and not
        // repeated in the rows.
        EXPECT_EQ(p.averagingCount, 1);
        EXPECT_EQ(p.channel, 1);
        EXPECT_EQ(p.measType, 1);
        EXPECT_EQ(p.ifBandwidth, 4e6);
        EXPECT_EQ(p.measurementTime, 0.0001);
        EXPECT_TRUE(p.cableCalibrationFile.isEmpty());
    }
}

TEST(CalibrationSettingsTest, NullModelGetsTheSimulatorPresetAndCopiesKeepEverything)
{
    CalibrationSettings s = CalibrationSettings::calibrationSettingsVNA;
    s.cableCalibrationFile = "cable.txt";
    s.referenceInstrument = "SIM::RSSMB";
    s.calibrationFile = "c.calibr";
    // The preset has this on; turning it off shows that the copies take the changed value and not
    // the preset's.
    s.useCalibration = false;
    CalibrationSettings copy(s);
    // Built first and assigned afterwards, because an initialiser would call the copy constructor
    // a second time and leave the assignment operator untested.
    CalibrationSettings assigned;
    assigned = s;
    for (const CalibrationSettings *c : {&copy, &assigned}) {
        EXPECT_EQ(c->cableCalibrationFile, "cable.txt");
        EXPECT_EQ(c->referenceInstrument, "SIM::RSSMB");
        EXPECT_EQ(c->calibrationFile, "c.calibr");
        EXPECT_FALSE(c->useCalibration);
        // A field that was not changed above has to come along as well; 16.0 is the value of the
        // copied preset.
        EXPECT_EQ(c->levelWindow, 16.0);
    }
    // Without an instrument model the simulator preset is taken: the span goes from 1 MHz to 25
    // MHz, and the cable file set above is cleared.
    s.resetDefaults(nullptr);
    EXPECT_EQ(s.span, 25e6);
    EXPECT_TRUE(s.cableCalibrationFile.isEmpty());
}

} // namespace
