#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class PrimaryInstrumentChannelWidget;
}

// The frame of one channel of a scheme's primary instrument: "Channel N" over the column
// of tiles of the instruments connected to that channel. It parents the tiles while they
// are shown but does not own them otherwise.
class PrimaryInstrumentChannelWidget : public QWidget
{
    Q_OBJECT

public:
    PrimaryInstrumentChannelWidget(int widgetId, QWidget *parent = nullptr);
    ~PrimaryInstrumentChannelWidget() override;

    int widgetId() const { return m_widgetId; }
    int channelId() const { return m_channelId; }
    void setChannelId(int id) { m_channelId = id; }
    int chanNum() const { return m_chanNum; }
    // Shown counted from 1: channel 0 reads "Channel 1".
    void setChanNum(int number);
    QString channelTitle() const;
    void setChannelTitle(const QString &title);

    void appendInstrumentWidget(QWidget *tile);
    void appendInstrumentWidgets(const QList<QWidget *> &tiles);
    // The tile is hidden and loses its parent; it is not deleted.
    void removeChannelWidget(QWidget *tile);
    void removeChannelWidgets();
    void displayChannelWidgets();
    void hideChannelWidgets();
    QList<QWidget *> instrumentWidgets() const;

    QString toString() const;

private:
    Ui::PrimaryInstrumentChannelWidget *m_ui;
    const int m_widgetId;
    int m_channelId = -1;
    int m_chanNum = -1;
    // Guarded: a tile deleted elsewhere drops out by itself.
    QList<QPointer<QWidget>> m_tiles;
};
