#pragma once

#include "base/itoolbarwidget.h"

#include <QWidget>

namespace Ui {
class EmptyToolBarWidget;
}

// A tool bar with only a caption; no page uses it.
class EmptyToolBarWidget : public QWidget, public IToolBarWidget
{
    Q_OBJECT
public:
    explicit EmptyToolBarWidget(QWidget *parent = nullptr);
    ~EmptyToolBarWidget() override;

private:
    Ui::EmptyToolBarWidget *m_ui;
};
