/*
 * Checks the lookup tables for module kinds and instrument roles, and how a ModuleDescription is
 * compared, saved and read back. A kind is stored as its enum number, so these tests also pin the
 * numbering: changing it would change the meaning of saved data. The tests share no fixture, and
 * most walk a table of cases with SCOPED_TRACE naming the row that failed.
 */
#include "base/iconprovider.h"
#include "base/moduledescription.h"
#include "base/panelresources.h"
#include "schemes/iinstrument.h"

#include <QFile>
#include <QSet>

#include "schemetestsupport.h"

namespace {

// Every kind has a model name of its own (the engine's module name) and a display name, and
// its stored number reads back as that kind. An icon name resolves in both themes or in
// neither: the resources hold pictures for the digitizers and the down-converter only.
TEST(ModuleTypesTest, EveryKindHasItsNamesAndReadsBackAndItsIconIsThemed)
{
    // The icon checks below look for files by path, so the resources have to be set up first.
    initPanelResources();
    const IconProvider light(1);
    const IconProvider dark(0);
    QSet<QString> models;
    // Counts through the numbers from Unknown to N9020, so the enum must have no gaps. A kind
    // added after N9020 is covered only once this bound and the outside value 16 below are moved.
    for (int value = static_cast<int>(ModuleTypes::Unknown); value <= static_cast<int>(ModuleTypes::N9020);
         ++value) {
        const auto type = static_cast<ModuleTypes>(value);
        SCOPED_TRACE(moduleTypeToString(type).toStdString());
        const QString model = moduleTypeToString(type);
        EXPECT_FALSE(model.isEmpty());
        // Two kinds with the same model name could not be told apart by that name, so the set
        // collects those already seen.
        EXPECT_FALSE(models.contains(model)) << "two kinds named " << model.toStdString();
        models.insert(model);
        EXPECT_FALSE(moduleTypeToDisplayString(type).isEmpty());
        EXPECT_NE(moduleTypeToDisplayString(type), "unsupported");
        const QString icon = moduleIconName(type);
        if (!icon.isEmpty()) {
            // Passes when the picture is missing in both themes and fails when only one has it.
            // The list after this loop then demands a picture for the kinds that must have one.
            EXPECT_EQ(QFile::exists(light.getIconName(icon)), QFile::exists(dark.getIconName(icon)))
                << icon.toStdString();
        }

        const ModuleDescription stored(type, "SIM::1::INSTR", 1, 2);
        ModuleDescription read;
        ASSERT_TRUE(read.deserialize(stored.serialize()));
        EXPECT_EQ(read.type, type);
    }
    for (const ModuleTypes drawn :
         {ModuleTypes::VSC9, ModuleTypes::VSC8, ModuleTypes::VSA3, ModuleTypes::VSA4, ModuleTypes::VXD12}) {
        SCOPED_TRACE(moduleTypeToString(drawn).toStdString());
        for (const IconProvider *theme : {&light, &dark}) {
            const QString path = theme->getIconName(moduleIconName(drawn));
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        }
    }
    // 16 is the first number past the last kind and -1 lies below the first. Both give an empty
    // model and icon name, but a display name that can still be shown.
    for (int outside : {16, -1}) {
        const auto type = static_cast<ModuleTypes>(outside);
        EXPECT_TRUE(moduleTypeToString(type).isEmpty()) << outside;
        EXPECT_EQ(moduleTypeToDisplayString(type), "unsupported") << outside;
        EXPECT_TRUE(moduleIconName(type).isEmpty()) << outside;
    }
}

// The fixed name and the display name differ for types 0 and 5 only. Type 6 is past the table and
// gives two empty strings, unlike an unknown module kind, which is displayed as "unsupported".
TEST(InstrumentTypeTest, NameTablesGiveFixedAndDisplayNames)
{
    const struct
    {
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
    // Each row but the first changes a single field against this one, so a failing row points at
    // the field whose comparison is wrong.
    const ModuleDescription base(ModuleTypes::VSA3, "SIM::1::INSTR", 1, 2);
    const struct
    {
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
        // Both operators are checked, so that one cannot change without the other.
        EXPECT_EQ(base != c.other, !c.equal);
    }
}

TEST(ModuleDescriptionTest, EmptyMeansUnknownKindWhateverTheOtherFields)
{
    // The default has kind Unknown, an empty path and -1 for position and slot. Only the kind
    // decides: a full address with kind Unknown is empty, while VXM7 without any address is not.
    const ModuleDescription none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.toString(), "ModuleDescription(type: Unknown, path: , pos: -1, slot: -1)");
    EXPECT_TRUE(ModuleDescription(ModuleTypes::Unknown, "SIM::1::INSTR", 1, 1).isEmpty());
    EXPECT_FALSE(ModuleDescription(ModuleTypes::VXM7, "", -1, -1).isEmpty());
}

TEST(ModuleDescriptionTest, MapRoundTripKeepsEveryField)
{
    // Number 10 is VXD12, so the map must read back as that kind and be written again with the
    // same keys and values.
    const QHash<QString, QVariant> map{
        {"ModuleTypes", 10}, {"Path", "PXI0::5::INSTR"}, {"Position", 1}, {"Slot", 2}};
    ModuleDescription description;
    ASSERT_TRUE(description.deserialize(map));
    EXPECT_EQ(description, ModuleDescription(ModuleTypes::VXD12, "PXI0::5::INSTR", 1, 2));
    EXPECT_EQ(description.serialize(), map);
}

TEST(ModuleDescriptionTest, NumbersReadFromJsonDoublesAndTypesOutsideTheTableStay)
{
    ModuleDescription description;
    // JSON numbers arrive as doubles and must be accepted as integers. The kind 42 has no name,
    // yet it is kept as 42 and not turned into Unknown.
    ASSERT_TRUE(description.deserialize({{"ModuleTypes", 42.0}, {"Position", 3.0}, {"Slot", 4.0}}));
    EXPECT_EQ(static_cast<int>(description.type), 42);
    EXPECT_EQ(description.position, 3);
    EXPECT_EQ(moduleTypeToString(description.type), QString());
}

TEST(ModuleDescriptionTest, UnknownKeyOnlyWarnsAndNonNumericKindFails)
{
    LogRecorder log;
    ModuleDescription description;
    // An unknown key is skipped with a warning and the call still succeeds, so data with extra
    // keys stays readable.
    EXPECT_TRUE(description.deserialize({{"Colour", "blue"}}));
    EXPECT_TRUE(log.has(LoggerMessageType::Warning, "unknown valueName: Colour"));

    // The text is a valid model name, but a kind is read only from a number. The call fails and
    // the kind remains Unknown.
    EXPECT_FALSE(description.deserialize({{"ModuleTypes", "VSA3"}}));
    EXPECT_TRUE(description.isEmpty());
    EXPECT_TRUE(log.has(LoggerMessageType::Critical, "not managed to deserialize parameter: ModuleTypes"));
}

} // namespace
