#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The frame of one primary channel that holds the tiles of its instruments.
class PrimaryInstrumentChannelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PrimaryInstrumentChannelWidget(QWidget *parent = nullptr);

    void appendInstrumentWidget(QWidget *widget);
    // The tile loses its parent but is not deleted.
    void removeChannelWidget(QWidget *widget);
    QList<QWidget *> instrumentWidgets() const;

private:
    QVBoxLayout *m_layout;
    QList<QPointer<QWidget>> m_widgets;
};
