/*
 * Holds the model, frame, container and flags set on it so they can be read back unchanged, with
 * no plotting or model work behind them. Those three pointers are borrowed and stay null until
 * set; only the inner widget is deleted here.
 */
#pragma once

// A graph stand-in for grid tests: a plain widget behind the graph interface that
// records what the grid tells it.

#include "base/igridviewwidget.h"

#include <QPointer>
#include <QWidget>

class FakeGraph : public IGridViewWidget
{
public:
    FakeGraph(GridWidgetType type, const QString &title) : m_type(type), m_title(title), m_widget(new QWidget)
    {
        // Title "A" gives the object name "FakeGraph_A", so distinct titles keep the widgets
        // distinguishable by name.
        m_widget->setObjectName("FakeGraph_" + title);
    }
    // The widget starts without a parent, but one it gains later may destroy it first. The
    // QPointer is then null and the delete does nothing, which avoids a double free.
    ~FakeGraph() override { delete m_widget.data(); }

    GridWidgetType gridWidgetType() const override { return m_type; }
    QString gridWidgetTitle() const override { return m_title; }
    QWidget *gridWidget() override { return m_widget; }
    void setInstrumentModel(InstrumentModel *model, DriveWidget *, SettingsWidget *) override
    {
        m_model = model;
    }
    InstrumentModel *instrumentModel() const override { return m_model; }
    bool hasHeader() const override { return m_hasHeader; }
    GridViewFrame *gridWidgetFrame() const override { return m_frame; }
    void setGridWidgetFrame(GridViewFrame *frame) override { m_frame = frame; }
    void setGridWidgetActive(bool active) override { m_active = active; }
    void setGridWidgetContainer(AdjustableGridView *container) override { m_container = container; }
    AdjustableGridView *gridWidgetContainer() const override { return m_container; }
    void setDeserializationNeeded(bool needed) override { m_deserializationNeeded = needed; }
    bool deserializationNeeded() const override { return m_deserializationNeeded; }
    void updateModel() override {}

    bool m_hasHeader = true;
    // Public because no getter here reports it.
    bool m_active = false;

private:
    GridWidgetType m_type;
    QString m_title;
    QPointer<QWidget> m_widget;
    InstrumentModel *m_model = nullptr;
    GridViewFrame *m_frame = nullptr;
    AdjustableGridView *m_container = nullptr;
    bool m_deserializationNeeded = false;
};
