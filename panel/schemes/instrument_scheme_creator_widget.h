#pragma once

#include <QWidget>

namespace Ui {
class InstrumentSchemeCreatorWidget;
}

// The "Create new scheme" tile at the end of the row of schemes.
class InstrumentSchemeCreatorWidget : public QWidget
{
    Q_OBJECT

public:
    InstrumentSchemeCreatorWidget(int widgetId, QWidget *parent = nullptr);
    ~InstrumentSchemeCreatorWidget() override;

    int widgetId() const { return m_widgetId; }

signals:
    void createNewSchemeClicked();

private:
    Ui::InstrumentSchemeCreatorWidget *m_ui;
    const int m_widgetId;
};
