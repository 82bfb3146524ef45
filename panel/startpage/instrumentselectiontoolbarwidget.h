/*
 * Declares a widget that is its own IToolBarWidget: widget() hands out the same object.
 */
#pragma once

#include "base/contentwidgettype.h"
#include "base/itoolbarwidget.h"

#include <QWidget>

class StatusWidget;

namespace Ui {
class InstrumentSelectionToolBarWidget;
}

// Tool bar of the start page: the notification button and a header text.
class InstrumentSelectionToolBarWidget : public QWidget, public IToolBarWidget
{
    Q_OBJECT
public:
    InstrumentSelectionToolBarWidget(QWidget *mainWindow, QWidget *parent);
    ~InstrumentSelectionToolBarWidget() override;

    QWidget *widget() override;
    StatusWidget *statusWidget() const;
    QString headerText() const;

public slots:
    void onContentWidgetTypeChanged(ContentWidgetType newWidgetType, ContentWidgetType previous);
    void onChangeHeaderText(const QString &text);

private:
    void setupStatusBar();

    // Owned; deleted in the destructor.
    Ui::InstrumentSelectionToolBarWidget *m_ui;
    // Passed on when the status button is placed; not deleted by this class.
    QWidget *m_mainWindow;
    // Set by setupStatusBar within the constructor, so statusWidget() has it from then on.
    StatusWidget *m_statusWidget = nullptr;
};
