#include "base/moduledescription.h"
#include "schemes/iinstrument.h"

#include "schemetestsupport.h"

namespace {

struct ModuleNamesCase {
    int type;
    const char *model;
    const char *display;
    const char *icon;
};

TEST(ModuleTypesTest, NameTablesGiveModelDisplayAndIconNames)
{
    const ModuleNamesCase cases[] = {
        {0, "Unknown", "UnknownModule", ""},
        {1, "VXM7", "VXM7", "multimeter"},
        {2, "VSC9", "VSC9", "oscilloscope"},
        {3, "VSC8", "VSC8", "oscilloscope"},
        {4, "VSA3", "VSA3", "oscilloscope"},
        {5, "VSA4", "VSA4", "oscilloscope"},
        {6, "VCARR", "VCARR", "vcarr_icon"},
        {7, "VP920", "VP920", "vp920_icon"},
        {8, "ATT", "ATT", "att_icon"},
        {9, "VFS6", "VFS6", "vfs6_icon"},
        {10, "VXD12", "DOWNCONVERTER VXD12", "downconverter"},
        {11, "VXD4", "DOWNCONVERTER VXD4", "downconverter IR"},
        {12, "VNX8", "VNX-8", ""},
        {13, "RSSMB", "RSSMB", ""},
        {14, "VQG5", "VQG5", ""},
        {15, "N9020", "N9020", ""},
        {16, "", "unsupported", ""},
        {-1, "", "unsupported", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const auto type = static_cast<ModuleTypes>(c.type);
        EXPECT_EQ(moduleTypeToString(type), QString(c.model));
        EXPECT_EQ(moduleTypeToDisplayString(type), QString(c.display));
        EXPECT_EQ(moduleIconName(type), QString(c.icon));
    }
}

TEST(InstrumentTypeTest, NameTablesGiveFixedAndDisplayNames)
{
    const struct {
        int type;
        const char *name;
        const char *display;
    } cases[] = {
        {0, "Unknown", "Unknown instrument type"},
        {1, "Primary", "Primary"},
        {2, "Frequency transfer", "Frequency transfer"},
        {3, "Reference frequency source", "Reference frequency source"},
        {4, "Attenuation", "Attenuation"},
        {5, "InstrSchemeCreator", "Instrument scheme creator"},
        {6, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(instrumentTypeToString(static_cast<InstrumentType>(c.type)), QString(c.name));
        EXPECT_EQ(instrumentTypeToDisplayString(static_cast<InstrumentType>(c.type)), QString(c.display));
    }
}

TEST(ModuleDescriptionTest, EqualityComparesPathIgnoringCaseAndEveryOtherFieldExactly)
{
    const ModuleDescription base(ModuleTypes::VSA3, "SIM::1::INSTR", 1, 2);
    const struct {
        const char *what;
        ModuleDescription other;
        bool equal;
    } cases[] = {
        {"same", ModuleDescription(ModuleTypes::VSA3, "SIM::1::INSTR", 1, 2), true},
        {"path case", ModuleDescription(ModuleTypes::VSA3, "sim::1::instr", 1, 2), true},
        {"path", ModuleDescription(ModuleTypes::VSA3, "SIM::2::INSTR", 1, 2), false},
        {"position", ModuleDescription(ModuleTypes::VSA3, "SIM::1::INSTR", 3, 2), false},
        {"slot", ModuleDescription(ModuleTypes::VSA3, "SIM::1::INSTR", 1, 3), false},
        {"type", ModuleDescription(ModuleTypes::VSC9, "SIM::1::INSTR", 1, 2), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(base != c.other, !c.equal);
    }
}

TEST(ModuleDescriptionTest, EmptyMeansUnknownKindWhateverTheOtherFields)
{
    const ModuleDescription none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.toString(), "ModuleDescription(type: Unknown, path: , pos: -1, slot: -1)");
    EXPECT_TRUE(ModuleDescription(ModuleTypes::Unknown, "SIM::1::INSTR", 1, 1).isEmpty());
    EXPECT_FALSE(ModuleDescription(ModuleTypes::VXM7, "", -1, -1).isEmpty());
}

TEST(ModuleDescriptionTest, MapRoundTripKeepsEveryField)
{
    const QHash<QString, QVariant> map{{"ModuleTypes", 10}, {"Path", "PXI0::5::INSTR"}, {"Position", 1}, {"Slot", 2}};
    ModuleDescription description;
    ASSERT_TRUE(description.deserialize(map));
    EXPECT_EQ(description, ModuleDescription(ModuleTypes::VXD12, "PXI0::5::INSTR", 1, 2));
    EXPECT_EQ(description.serialize(), map);
}

TEST(ModuleDescriptionTest, NumbersReadFromJsonDoublesAndTypesOutsideTheTableStay)
{
    ModuleDescription description;
    ASSERT_TRUE(description.deserialize({{"ModuleTypes", 42.0}, {"Position", 3.0}, {"Slot", 4.0}}));
    EXPECT_EQ(static_cast<int>(description.type), 42);
    EXPECT_EQ(description.position, 3);
    EXPECT_EQ(moduleTypeToString(description.type), QString());
}

TEST(ModuleDescriptionTest, UnknownKeyOnlyWarnsAndNonNumericKindFails)
{
    LogRecorder log;
    ModuleDescription description;
    EXPECT_TRUE(description.deserialize({{"Colour", "blue"}}));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "unknown valueName: Colour"));

    EXPECT_FALSE(description.deserialize({{"ModuleTypes", "VSA3"}}));
    EXPECT_TRUE(description.isEmpty());
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "not managed to deserialize parameter: ModuleTypes"));
}

} // namespace
