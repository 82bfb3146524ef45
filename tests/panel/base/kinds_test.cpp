#include "base/contentwidgettype.h"
#include "base/graphtracetype.h"
#include "base/gridwidgettype.h"

#include <QFile>
#include <QSet>
#include <QVariant>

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

// Grid names make object names and stored keys: one of its own for every kind, and the
// stored number of every kind reads back as that kind.
TEST(GridWidgetKinds, EveryKindHasItsOwnNameAndReadsBackFromItsNumber)
{
    QSet<QString> names;
    for (int value = NoViewGrid; value <= SParametersGrid; ++value) {
        SCOPED_TRACE(value);
        const auto type = static_cast<GridWidgetType>(value);
        const QString name = gridWidgetTypeName(type);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " names two kinds";
        names.insert(name);
        EXPECT_FALSE(gridWidgetTypeDisplayName(type).isEmpty());
        const QString icon = gridWidgetTypeDisplayIconPath(type);
        EXPECT_TRUE(icon.isEmpty() || QFile::exists(icon)) << icon.toStdString();
        // Stored as a plain int: every graph kind is accepted back, "no view" is not.
        const int stored = QVariant(static_cast<int>(type)).toInt();
        EXPECT_EQ(isGridWidgetType(stored), type != NoViewGrid);
        if (isGridWidgetType(stored)) {
            EXPECT_EQ(static_cast<GridWidgetType>(stored), type);
        }
    }
    // Values the type can hold past the named ones.
    for (int outside : {13, 15}) {
        EXPECT_FALSE(isGridWidgetType(outside));
        EXPECT_TRUE(gridWidgetTypeName(static_cast<GridWidgetType>(outside)).isEmpty());
        EXPECT_TRUE(gridWidgetTypeDisplayName(static_cast<GridWidgetType>(outside)).isEmpty());
    }
}

// Trace names make object names: one of its own for every kind.
TEST(GraphTraceKinds, EveryKindHasItsOwnName)
{
    QSet<QString> names;
    for (int value = OscillogramTrace; value <= SParametersTrace; ++value) {
        const QString name = ModulationTypeName(static_cast<GraphTraceType>(value));
        EXPECT_FALSE(name.isEmpty()) << value;
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " names two kinds";
        names.insert(name);
    }
    EXPECT_TRUE(ModulationTypeName(static_cast<GraphTraceType>(SParametersTrace + 1)).isEmpty());
}

} // namespace
