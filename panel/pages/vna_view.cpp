#include "pages/vna_view.h"

#include "controls/vna_settings_widget.h"

VNAview::VNAview(ContentWidgetType type, QWidget* parent)
    : GridPage(type, parent)
{
    setObjectName(QString("%1_%2").arg("VNAview", contentWidgetTypeToString(type)));
}

IContentWidget* VNAview::createWidget(QWidget* parent)
{
    auto* page = new VNAview(NetworkAnalyzerContent, parent);
    page->initialize();
    return page;
}

QString VNAview::widgetTitle() const
{
    return tr("Network analyzer");
}

QList<GridWidgetType> VNAview::offeredTypes() const
{
    return {SParametersGrid};
}

QList<GridWidgetType> VNAview::defaultTypes() const
{
    return {SParametersGrid};
}

void VNAview::createSettingsWidget()
{
    m_settingsWidget = new VNAsettingsWidget(m_parentWidget);
}
