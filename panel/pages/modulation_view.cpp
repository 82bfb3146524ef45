/*
 * Describes the modulation page to GridPage as constant data: its two grids, its texts and a
 * factory for its settings widget.
 */
#include "pages/modulation_view.h"

#include "controls/modulation_view_settings_widget.h"

namespace {
// QT_TRANSLATE_NOOP only marks the texts for extraction; they stay untranslated until whoever
// shows them looks them up.
const GridPageKind modulationPageKind{
    "ModulationView",
    QT_TRANSLATE_NOOP("ModulationView", "Modulation view"),
    {AmDemodulationGrid, SpectrumPanoramaGrid},
    [](QWidget *parent) -> SettingsWidget * { return new ModulationViewSettingsWidget(parent); },
    QT_TRANSLATE_NOOP("ModulationView", "Modulation")};
} // namespace

ModulationView::ModulationView(ContentWidgetType type, QWidget *parent)
    : GridPage(modulationPageKind, type, parent)
{
}

IContentWidget *ModulationView::createWidget(QWidget *parent)
{
    return createInitialized<ModulationView>(ModulationContent, parent);
}
