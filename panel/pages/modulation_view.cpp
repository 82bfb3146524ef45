#include "pages/modulation_view.h"

#include "controls/modulation_view_settings_widget.h"

ModulationView::ModulationView(ContentWidgetType type, QWidget* parent)
    : GridPage(type, parent)
{
    setObjectName(QString("%1_%2").arg("ModulationView", contentWidgetTypeToString(type)));
}

IContentWidget* ModulationView::createWidget(QWidget* parent)
{
    auto* page = new ModulationView(ModulationContent, parent);
    page->initialize();
    return page;
}

QString ModulationView::widgetTitle() const
{
    return tr("Modulation view");
}

QList<GridWidgetType> ModulationView::offeredTypes() const
{
    return {SpectrumPanoramaGrid, AmDemodulationGrid, FmDemodulationGrid, PmDemodulationGrid, AmSignalSpectrumGrid, FmSignalSpectrumGrid, PmSignalSpectrumGrid};
}

QList<GridWidgetType> ModulationView::defaultTypes() const
{
    return {AmDemodulationGrid, SpectrumPanoramaGrid};
}

void ModulationView::createSettingsWidget()
{
    m_settingsWidget = new ModulationViewSettingsWidget(m_parentWidget);
}
