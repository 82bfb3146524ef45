#pragma once

#include <checkedEnum.h>

#include <QString>

// Kinds of page of the main window. The names are fixed keys in saved device
// settings, object names and trace-list keys, so they are never translated.
enum ContentWidgetType {
    ContentWidgetTypeNone = 0,
    InstrumentSelectionContent = 1,
    SpectrumContent = 2,
    PhaseNoiseContent = 3,
    ModulationContent = 4,
    IqContent = 5,
    NetworkAnalyzerContent = 6,
    SettingsContent = 7,
    CalibrationContent = 8,
};

template <> struct EnumValues<ContentWidgetType>
{
    static constexpr ContentWidgetType all[] = {ContentWidgetTypeNone,  InstrumentSelectionContent,
                                                SpectrumContent,        PhaseNoiseContent,
                                                ModulationContent,      IqContent,
                                                NetworkAnalyzerContent, SettingsContent,
                                                CalibrationContent};
};

// The page's fixed name; empty for a value without a name.
QString contentWidgetTypeToString(ContentWidgetType type);
// The first type (ascending) whose name equals text exactly; ContentWidgetTypeNone when none.
ContentWidgetType contentWidgetTypeFromString(const QString &text);
