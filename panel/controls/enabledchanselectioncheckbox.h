#pragma once

#include <QCheckBox>
#include <QColor>

// The switch of one channel: a left click switches the channel on or off, a right
// click opens the colour choice for the channel's curve.
class EnabledChanSelectionCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    EnabledChanSelectionCheckBox(int channel, QWidget *parent = nullptr);

    int channel() const;
    void setChannel(int channel);
    QColor channelColor() const;
    // A colour that differs from the current one is shown and announced.
    void setChannelColor(const QColor &color);

signals:
    void channelColorChanged(int chan, QColor color);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void chooseColor();

    int m_channel = -1;
    QColor m_color;
};
