/*
 * Builds the tile from its form and passes the button's click on as the widget's own signal, so
 * listeners never touch the form, which the destructor frees.
 */
#include "schemes/instrument_scheme_creator_widget.h"

#include "ui_instrument_scheme_creator_widget.h"

InstrumentSchemeCreatorWidget::InstrumentSchemeCreatorWidget(int widgetId, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::InstrumentSchemeCreatorWidget), m_widgetId(widgetId)
{
    m_ui->setupUi(this);
    connect(m_ui->createNewScheme_pushButton, &QPushButton::clicked, this,
            &InstrumentSchemeCreatorWidget::createNewSchemeClicked);
}

InstrumentSchemeCreatorWidget::~InstrumentSchemeCreatorWidget()
{
    delete m_ui;
}
