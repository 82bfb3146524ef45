/*
 * Builds the form's widgets inside this one and deletes the form object with it.
 */
#include "app/emptytoolbarwidget.h"

#include "ui_emptytoolbarwidget.h"

EmptyToolBarWidget::EmptyToolBarWidget(QWidget *parent)
    : QWidget(parent), IToolBarWidget(EmptyToolBar), m_ui(new Ui::EmptyToolBarWidget)
{
    m_ui->setupUi(this);
}

EmptyToolBarWidget::~EmptyToolBarWidget()
{
    delete m_ui;
}
