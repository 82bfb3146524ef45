/*
 * Configures the general grid page for S-parameter graphs, with its own title and settings panel.
 */
#include "pages/vna_view.h"

#include "controls/vna_settings_widget.h"

namespace {
// The settings panel is given as a function, so none is built until that function is called.
const GridPageKind vnaPageKind{
    "VNAview",
    QT_TRANSLATE_NOOP("VNAview", "Network analyzer"),
    {SParametersGrid},
    [](QWidget *parent) -> SettingsWidget * { return new VNAsettingsWidget(parent); }};
} // namespace

VNAview::VNAview(ContentWidgetType type, QWidget *parent) : GridPage(vnaPageKind, type, parent) {}

IContentWidget *VNAview::createWidget(QWidget *parent)
{
    return createInitialized<VNAview>(NetworkAnalyzerContent, parent);
}
