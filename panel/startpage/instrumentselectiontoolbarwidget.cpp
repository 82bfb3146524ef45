/*
 * Builds the start page's tool bar and points the logger's status output at it, at construction
 * and again whenever that page becomes the content. The form is set up first, since setupStatusBar
 * needs the form's placeholder and its layout. The header text lives in the form's label alone, so
 * reading and changing it both go there.
 */
#include "startpage/instrumentselectiontoolbarwidget.h"

#include "controls/statuswidget.h"
#include "ui_instrumentselectiontoolbarwidget.h"

#include <logger.h>

#include <QLayout>

InstrumentSelectionToolBarWidget::InstrumentSelectionToolBarWidget(QWidget *mainWindow, QWidget *parent)
    : QWidget(parent), IToolBarWidget(InstrumentSelectionToolBar),
      m_ui(new Ui::InstrumentSelectionToolBarWidget), m_mainWindow(mainWindow)
{
    m_ui->setupUi(this);
    setupStatusBar();
}

InstrumentSelectionToolBarWidget::~InstrumentSelectionToolBarWidget()
{
    delete m_ui;
}

QWidget *InstrumentSelectionToolBarWidget::widget()
{
    return this;
}

StatusWidget *InstrumentSelectionToolBarWidget::statusWidget() const
{
    return m_statusWidget;
}

QString InstrumentSelectionToolBarWidget::headerText() const
{
    return m_ui->header_label->text();
}

void InstrumentSelectionToolBarWidget::setupStatusBar()
{
    m_statusWidget = new StatusWidget(m_ui->statusBarPlaceholder_widget);
    QLayout *layout = m_ui->statusBarPlaceholder_widget->layout();
    m_statusWidget->placeButton(m_mainWindow, this, layout);
    // The cast gives null for a layout that is absent or not a box, and the stretch is then
    // skipped.
    if (auto *box = qobject_cast<QBoxLayout *>(layout))
        box->addStretch();
    Logger::instance().setStatusWidget(m_statusWidget);
}

void InstrumentSelectionToolBarWidget::onContentWidgetTypeChanged(ContentWidgetType newWidgetType,
                                                                  ContentWidgetType /*previous*/)
{
    if (newWidgetType == InstrumentSelectionContent)
        Logger::instance().setStatusWidget(m_statusWidget);
}

void InstrumentSelectionToolBarWidget::onChangeHeaderText(const QString &text)
{
    m_ui->header_label->setText(text);
}
