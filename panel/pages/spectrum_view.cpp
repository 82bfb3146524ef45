/*
 * Describes the spectrum page as data, which the general grid page turns into widgets.
 */
#include "pages/spectrum_view.h"

#include "controls/panorama_settings.h"

namespace {
// The macro only marks the title for translation; its context must match the one used at lookup.
const GridPageKind spectrumPageKind{
    "SpectrumView",
    QT_TRANSLATE_NOOP("SpectrumView", "Spectrum"),
    {SpectrumPanoramaGrid},
    [](QWidget *parent) -> SettingsWidget * { return new PanoramaSettings(parent); }};
} // namespace

SpectrumView::SpectrumView(ContentWidgetType type, QWidget *parent) : GridPage(spectrumPageKind, type, parent)
{
}

IContentWidget *SpectrumView::createWidget(QWidget *parent)
{
    return createInitialized<SpectrumView>(SpectrumContent, parent);
}
