#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class MarkerContentWidgetBase;

// Slot companion of a plot page (the page is not a QObject): forwards each slot to
// the page's operation of the same meaning; once detached it ignores everything.
class MarkerWidgetBaseSlotHandler : public QObject
{
    Q_OBJECT

public:
    MarkerWidgetBaseSlotHandler(MarkerContentWidgetBase *page, QObject *parent);

    void setContentWidgetBase(MarkerContentWidgetBase *page);
    MarkerContentWidgetBase *contentWidgetBase() const { return m_page; }

public slots:
    virtual void onStart();
    virtual void onStop();
    virtual void onUpdate();
    virtual void onEnabledChannelsChanged();
    virtual void onAddPlotTrace(int channel, const QString &paramId, const QColor &traceColor);
    virtual void onRemovePlotTrace(int channel, const QString &paramId);
    virtual void onUpdatePlotTrace(int channel, const QString &oldParamId, const QString &newParamId,
                                   const QColor &newTraceColor);

private:
    MarkerContentWidgetBase *m_page = nullptr;
};
