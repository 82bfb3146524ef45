#include "pages/iq_view.h"

#include "controls/iq_settings_widget.h"

IQview::IQview(ContentWidgetType type, QWidget* parent)
    : GridPage(type, parent)
{
    setObjectName(QString("%1_%2").arg("IQview", contentWidgetTypeToString(type)));
}

IContentWidget* IQview::createWidget(QWidget* parent)
{
    auto* page = new IQview(IqContent, parent);
    page->initialize();
    return page;
}

QString IQview::widgetTitle() const
{
    return tr("IQ signal");
}

QList<GridWidgetType> IQview::offeredTypes() const
{
    return {IqSignalGrid, IqSpectrumGrid};
}

QList<GridWidgetType> IQview::defaultTypes() const
{
    return {IqSpectrumGrid};
}

void IQview::createSettingsWidget()
{
    m_settingsWidget = new IQsettingsWidget(m_parentWidget);
}
