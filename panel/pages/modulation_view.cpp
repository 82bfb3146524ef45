#include "pages/modulation_view.h"

#include "controls/modulation_view_settings_widget.h"

#include <QCoreApplication>

namespace {
const GridPageKind kind{
    "ModulationView",
    QT_TRANSLATE_NOOP("ModulationView", "Modulation view"),
    {SpectrumPanoramaGrid, AmDemodulationGrid, FmDemodulationGrid, PmDemodulationGrid, AmSignalSpectrumGrid,
     FmSignalSpectrumGrid, PmSignalSpectrumGrid},
    {AmDemodulationGrid, SpectrumPanoramaGrid},
    false,
    [](QWidget *parent) -> SettingsWidget * { return new ModulationViewSettingsWidget(parent); }};
} // namespace

ModulationView::ModulationView(ContentWidgetType type, QWidget *parent) : GridPage(kind, type, parent) {}

IContentWidget *ModulationView::createWidget(QWidget *parent)
{
    return createInitialized<ModulationView>(ModulationContent, parent);
}

QString ModulationView::widgetShortTitle() const
{
    return QCoreApplication::translate("ModulationView", "Modulation");
}
