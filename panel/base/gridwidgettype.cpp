#include "base/gridwidgettype.h"

#include <QObject>

#include <map>

namespace {

struct GridWidgetNames
{
    const char *name;
    bool nameTranslated;
};

const std::map<GridWidgetType, GridWidgetNames> &gridWidgetNames()
{
    static const std::map<GridWidgetType, GridWidgetNames> names{
        {NoViewGrid, {QT_TRANSLATE_NOOP("QObject", "No view"), false}},
        {SpectrumPanoramaGrid, {QT_TRANSLATE_NOOP("QObject", "Spectrum Panorama"), false}},
        {AmDemodulationGrid, {QT_TRANSLATE_NOOP("QObject", "AM Demodulation"), false}},
        {FmDemodulationGrid, {QT_TRANSLATE_NOOP("QObject", "FM Demodulation"), false}},
        {PmDemodulationGrid, {QT_TRANSLATE_NOOP("QObject", "PM Demodulation"), false}},
        {IqSignalGrid, {QT_TRANSLATE_NOOP("QObject", "IQ signal"), false}},
        {AmSignalSpectrumGrid, {QT_TRANSLATE_NOOP("QObject", "AM signal spectrum"), true}},
        {FmSignalSpectrumGrid, {QT_TRANSLATE_NOOP("QObject", "FM signal spectrum"), true}},
        {PmSignalSpectrumGrid, {QT_TRANSLATE_NOOP("QObject", "PM signal spectrum"), true}},
        {IqSpectrumGrid, {QT_TRANSLATE_NOOP("QObject", "IQ spectrum"), true}},
        {DemodulationParametersGrid, {QT_TRANSLATE_NOOP("QObject", "Demodulation parameters"), false}},
        {OscillogramGrid, {QT_TRANSLATE_NOOP("QObject", "Oscillogram"), false}},
        {SParametersGrid, {QT_TRANSLATE_NOOP("QObject", "S-Parameters"), false}},
    };
    return names;
}

} // namespace

QString gridWidgetTypeName(GridWidgetType type)
{
    const auto &names = gridWidgetNames();
    const auto it = names.find(type);
    if (it == names.end())
        return QString();
    return it->second.nameTranslated ? QObject::tr(it->second.name) : QString::fromLatin1(it->second.name);
}

QString gridWidgetTypeDisplayName(GridWidgetType type)
{
    const auto &names = gridWidgetNames();
    const auto it = names.find(type);
    return it == names.end() ? QString() : QObject::tr(it->second.name);
}

QString gridWidgetTypeDisplayIconPath(GridWidgetType)
{
    return QString();
}

bool isGridWidgetType(int value)
{
    const auto type = enumFromNumber<GridWidgetType>(value);
    return type && *type != NoViewGrid;
}
