#pragma once

#include <QWidget>

// The "Create new scheme" tile (light version: it only reports the request).
class InstrumentSchemeCreatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit InstrumentSchemeCreatorWidget(QWidget *parent = nullptr);

    int widgetId() const;

signals:
    void createNewSchemeClicked();
};
