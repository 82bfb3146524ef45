#include "base/contentwidgettype.h"
#include "base/graphtracetype.h"
#include "base/gridwidgettype.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentWidgetKinds, NamesAndLookupFollowTheFixedTable)
{
    // 9 and 15: values the type can hold that name no page.
    const struct
    {
        int type;
        const char *name;
    } table[] = {{0, ""},
                 {1, "InstrumentSelectionWidget"},
                 {2, "SpectrumPanorama"},
                 {3, "PhaseNoiseView"},
                 {4, "ModulationView"},
                 {5, "IQ"},
                 {6, "Network analyzer"},
                 {7, "SettingsPanelWidget"},
                 {8, "CalibrationPanel"},
                 {9, ""},
                 {15, ""}};
    for (const auto &row : table) {
        const auto type = static_cast<ContentWidgetType>(row.type);
        EXPECT_EQ(contentWidgetTypeToString(type), QString::fromLatin1(row.name)) << row.type;
        if (row.type >= 0 && row.type <= 8) {
            EXPECT_EQ(contentWidgetTypeFromString(QString::fromLatin1(row.name)), type);
        }
    }
    EXPECT_EQ(contentWidgetTypeFromString(QStringLiteral("iq")), ContentWidgetTypeNone)
        << "lookup is case-sensitive";
    EXPECT_EQ(contentWidgetTypeFromString(QStringLiteral("unknown")), ContentWidgetTypeNone);
}

TEST(GridWidgetKinds, NamesDisplayNamesAndIcons)
{
    const char *names[] = {"No view",           "Spectrum Panorama",  "AM Demodulation",
                           "FM Demodulation",   "PM Demodulation",    "IQ signal",
                           "AM signal spectrum", "FM signal spectrum", "PM signal spectrum",
                           "IQ spectrum",       "Demodulation parameters", "Oscillogram",
                           "S-Parameters"};
    for (int i = 0; i <= 12; ++i) {
        const auto type = static_cast<GridWidgetType>(i);
        EXPECT_EQ(gridWidgetTypeName(type), QString::fromLatin1(names[i])) << i;
        EXPECT_EQ(gridWidgetTypeDisplayName(type), QString::fromLatin1(names[i])) << i;
        EXPECT_TRUE(gridWidgetTypeDisplayIconPath(type).isEmpty());
    }
    // Values the type can hold past the named ones.
    for (int outside : {13, 15}) {
        EXPECT_TRUE(gridWidgetTypeName(static_cast<GridWidgetType>(outside)).isEmpty());
        EXPECT_TRUE(gridWidgetTypeDisplayName(static_cast<GridWidgetType>(outside)).isEmpty());
    }
}

TEST(GraphTraceKinds, ModulationNames)
{
    const char *names[] = {"Oscillogram", "AM", "FM", "PM", "IQ", "S parameters"};
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(ModulationTypeName(static_cast<GraphTraceType>(i)), QString::fromLatin1(names[i]));
    EXPECT_TRUE(ModulationTypeName(static_cast<GraphTraceType>(6)).isEmpty());
}

} // namespace
