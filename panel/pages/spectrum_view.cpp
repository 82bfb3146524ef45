#include "pages/spectrum_view.h"

#include "controls/panorama_settings.h"

SpectrumView::SpectrumView(ContentWidgetType type, QWidget* parent)
    : GridPage(type, parent)
{
    setObjectName(QString("%1_%2").arg("SpectrumView", contentWidgetTypeToString(type)));
}

IContentWidget* SpectrumView::createWidget(QWidget* parent)
{
    auto* page = new SpectrumView(SpectrumContent, parent);
    page->initialize();
    return page;
}

QString SpectrumView::widgetTitle() const
{
    return tr("Spectrum");
}

QList<GridWidgetType> SpectrumView::offeredTypes() const
{
    return {SpectrumPanoramaGrid, OscillogramGrid};
}

QList<GridWidgetType> SpectrumView::defaultTypes() const
{
    return {SpectrumPanoramaGrid};
}

void SpectrumView::createSettingsWidget()
{
    m_settingsWidget = new PanoramaSettings(m_parentWidget);
}
