/*
 * Supplies the IQ page as constant data, one IqSpectrumGrid and a factory for its settings widget,
 * and leaves building the page to GridPage and createInitialized().
 */
#include "pages/iq_view.h"

#include "controls/iq_settings_widget.h"

namespace {
const GridPageKind iqPageKind{
    "IQview",
    QT_TRANSLATE_NOOP("IQview", "IQ signal"),
    {IqSpectrumGrid},
    [](QWidget *parent) -> SettingsWidget * { return new IQsettingsWidget(parent); }};
} // namespace

IQview::IQview(ContentWidgetType type, QWidget *parent) : GridPage(iqPageKind, type, parent) {}

IContentWidget *IQview::createWidget(QWidget *parent)
{
    return createInitialized<IQview>(IqContent, parent);
}
