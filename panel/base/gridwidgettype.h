#pragma once

#include <checkedEnum.h>

#include <QString>

// Kinds of graph in a user-arranged grid; carried as a plain int in variants and lists.
enum GridWidgetType {
    NoViewGrid = 0,
    SpectrumPanoramaGrid = 1,
    AmDemodulationGrid = 2,
    FmDemodulationGrid = 3,
    PmDemodulationGrid = 4,
    IqSignalGrid = 5,
    AmSignalSpectrumGrid = 6,
    FmSignalSpectrumGrid = 7,
    PmSignalSpectrumGrid = 8,
    IqSpectrumGrid = 9,
    DemodulationParametersGrid = 10,
    OscillogramGrid = 11,
    SParametersGrid = 12,
};

template <> struct EnumValues<GridWidgetType>
{
    static constexpr GridWidgetType all[] = {
        NoViewGrid,           SpectrumPanoramaGrid, AmDemodulationGrid,         FmDemodulationGrid,
        PmDemodulationGrid,   IqSignalGrid,         AmSignalSpectrumGrid,       FmSignalSpectrumGrid,
        PmSignalSpectrumGrid, IqSpectrumGrid,       DemodulationParametersGrid, OscillogramGrid,
        SParametersGrid};
};

// True for a number that names a graph (SpectrumPanoramaGrid .. SParametersGrid); "no view"
// names none.
bool isGridWidgetType(int value);

// The member of a stored grid that holds its layout: row number -> list of graph kinds.
inline constexpr const char *gridPlacementKey = "WidgetPlacementData";
// The member of a stored grid that holds the y range of each graph, keyed by its kind's number.
inline constexpr const char *gridYRangesKey = "YRanges";

// Name used in object names and stored keys; only the four spectrum names (6..9)
// are translated (context "QObject"). Empty for a value without a name.
QString gridWidgetTypeName(GridWidgetType type);
// Translated display name; empty for a value without a name.
QString gridWidgetTypeDisplayName(GridWidgetType type);
// No grid type has an icon: always empty.
QString gridWidgetTypeDisplayIconPath(GridWidgetType type);
