/*
 * Ties each kind of graph to two texts, a name and a display title, and checks which plain
 * integers stand for a real graph. Both text lookups search one table that is built on first use
 * and never changed afterwards, so a new kind needs an entry there before it has any text. A kind
 * missing from the table yields an empty string rather than an error. The table holds untranslated
 * source texts, and translation happens on each lookup.
 */
#include "base/gridwidgettype.h"

#include <QCoreApplication>
#include <QObject>

#include <map>

namespace {

struct GridWidgetNames
{
    const char *name;
    // True sends the name through QObject::tr, so the result depends on the installed translator;
    // false gives the same text in every language.
    bool nameTranslated;
    // What the operator reads, in the list of graphs to add and as the graph's title.
    const char *titleContext;
    // Must be marked under the same context as titleContext, or the translation is not found and
    // the source text is shown. Entries with the "QObject" context repeat the name, whose marking
    // already covers both.
    const char *title;
};

const std::map<GridWidgetType, GridWidgetNames> &gridWidgetNames()
{
    // QT_TRANSLATE_NOOP only marks a literal for extraction and returns it unchanged, so building
    // the table once doesn't fix the language.
    static const std::map<GridWidgetType, GridWidgetNames> names{
        {NoViewGrid, {QT_TRANSLATE_NOOP("QObject", "No view"), false, "QObject", "No view"}},
        {SpectrumPanoramaGrid,
         {QT_TRANSLATE_NOOP("QObject", "Spectrum Panorama"), false, "PanoramaView",
          QT_TRANSLATE_NOOP("PanoramaView", "Spectrum")}},
        {AmDemodulationGrid,
         {QT_TRANSLATE_NOOP("QObject", "AM Demodulation"), false, "QObject", "AM Demodulation"}},
        {FmDemodulationGrid,
         {QT_TRANSLATE_NOOP("QObject", "FM Demodulation"), false, "QObject", "FM Demodulation"}},
        {PmDemodulationGrid,
         {QT_TRANSLATE_NOOP("QObject", "PM Demodulation"), false, "QObject", "PM Demodulation"}},
        {IqSignalGrid, {QT_TRANSLATE_NOOP("QObject", "IQ signal"), false, "QObject", "IQ signal"}},
        {AmSignalSpectrumGrid,
         {QT_TRANSLATE_NOOP("QObject", "AM signal spectrum"), true, "PanoramaView",
          QT_TRANSLATE_NOOP("PanoramaView", "AM spectrum")}},
        {FmSignalSpectrumGrid,
         {QT_TRANSLATE_NOOP("QObject", "FM signal spectrum"), true, "PanoramaView",
          QT_TRANSLATE_NOOP("PanoramaView", "FM spectrum")}},
        {PmSignalSpectrumGrid,
         {QT_TRANSLATE_NOOP("QObject", "PM signal spectrum"), true, "PanoramaView",
          QT_TRANSLATE_NOOP("PanoramaView", "PM spectrum")}},
        {IqSpectrumGrid,
         {QT_TRANSLATE_NOOP("QObject", "IQ spectrum"), true, "PanoramaView",
          QT_TRANSLATE_NOOP("PanoramaView", "IQ spectrum")}},
        {DemodulationParametersGrid,
         {QT_TRANSLATE_NOOP("QObject", "Demodulation parameters"), false, "QObject",
          "Demodulation parameters"}},
        {OscillogramGrid, {QT_TRANSLATE_NOOP("QObject", "Oscillogram"), false, "QObject", "Oscillogram"}},
        {SParametersGrid,
         {QT_TRANSLATE_NOOP("QObject", "S-Parameters"), false, "PanoramaView",
          QT_TRANSLATE_NOOP("PanoramaView", "S-Parameters")}},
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
    return it == names.end() ? QString()
                             : QCoreApplication::translate(it->second.titleContext, it->second.title);
}

QString gridWidgetTypeDisplayIconPath(GridWidgetType)
{
    return QString();
}

bool isGridWidgetType(int value)
{
    // The number is checked before it is used as an enumerator; 0 is refused even though
    // NoViewGrid is a listed value.
    const auto type = enumFromNumber<GridWidgetType>(value);
    return type && *type != NoViewGrid;
}
