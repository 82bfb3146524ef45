/*
 * Translates page types to fixed names and back through one shared table, so both directions
 * agree. A type is found by its key; a name is found by walking the entries and comparing texts.
 */
#include "base/contentwidgettype.h"

#include <map>

namespace {

const std::map<ContentWidgetType, QString> &contentWidgetNames()
{
    // Built on the first call and kept for the process, so the returned reference stays valid.
    static const std::map<ContentWidgetType, QString> names{
        {ContentWidgetTypeNone, QString()},
        {InstrumentSelectionContent, QStringLiteral("InstrumentSelectionWidget")},
        {SpectrumContent, QStringLiteral("SpectrumPanorama")},
        {PhaseNoiseContent, QStringLiteral("PhaseNoiseView")},
        {ModulationContent, QStringLiteral("ModulationView")},
        {IqContent, QStringLiteral("IQ")},
        {NetworkAnalyzerContent, QStringLiteral("Network analyzer")},
        {SettingsContent, QStringLiteral("SettingsPanelWidget")},
        {CalibrationContent, QStringLiteral("CalibrationPanel")},
    };
    return names;
}

} // namespace

QString contentWidgetTypeToString(ContentWidgetType type)
{
    const auto &names = contentWidgetNames();
    const auto it = names.find(type);
    // A value the table lacks gives the same empty text as ContentWidgetTypeNone.
    return it == names.end() ? QString() : it->second;
}

ContentWidgetType contentWidgetTypeFromString(const QString &text)
{
    // The map is ordered by value, so the first hit is the smallest type.
    for (const auto &entry : contentWidgetNames()) {
        if (entry.second == text)
            return entry.first;
    }
    return ContentWidgetTypeNone;
}
