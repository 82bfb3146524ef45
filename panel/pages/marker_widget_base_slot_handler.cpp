/*
 * Gives Qt connections a target for a page that is not a QObject, passing each slot on to the page
 * it points to. The pointer neither owns nor tracks the page. The page therefore has to clear it
 * before it goes, as MarkerContentWidgetBase::removeSlotHandler() does, and from then on the slots
 * do nothing.
 */
#include "pages/marker_widget_base_slot_handler.h"

#include "pages/marker_content_widget_base.h"

MarkerWidgetBaseSlotHandler::MarkerWidgetBaseSlotHandler(MarkerContentWidgetBase *page, QObject *parent)
    : QObject(parent), m_page(page)
{
    // Taken from the page's name at this moment; attaching another page later does not rename the
    // handler.
    if (page)
        setObjectName(QString("%1_%2").arg("MarkerWidgetBaseSlotHandler", page->objectName()));
}

void MarkerWidgetBaseSlotHandler::setContentWidgetBase(MarkerContentWidgetBase *page)
{
    m_page = page;
}

void MarkerWidgetBaseSlotHandler::onStart()
{
    if (m_page)
        m_page->onStart();
}

void MarkerWidgetBaseSlotHandler::onStop()
{
    if (m_page)
        m_page->onStop();
}

void MarkerWidgetBaseSlotHandler::onUpdate()
{
    if (m_page)
        m_page->onUpdate();
}

void MarkerWidgetBaseSlotHandler::onEnabledChannelsChanged()
{
    if (m_page)
        m_page->onEnabledChannelsChanged();
}

// The page's result is dropped, so the sender does not learn that a trace was refused.
void MarkerWidgetBaseSlotHandler::onAddPlotTrace(int channel, const QString &paramId,
                                                 const QColor &traceColor)
{
    if (m_page)
        m_page->addPlotTrace(channel, paramId, traceColor);
}

void MarkerWidgetBaseSlotHandler::onRemovePlotTrace(int channel, const QString &paramId)
{
    if (m_page)
        m_page->removePlotTrace(channel, paramId);
}

void MarkerWidgetBaseSlotHandler::onUpdatePlotTrace(int channel, const QString &oldParamId,
                                                    const QString &newParamId, const QColor &newTraceColor)
{
    if (m_page)
        m_page->updatePlotTrace(channel, oldParamId, newParamId, newTraceColor);
}
