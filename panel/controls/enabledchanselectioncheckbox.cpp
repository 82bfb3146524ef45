/*
 * Keeps a channel's number and colour on a check box, the number as its text and the colour in its
 * palette. A right press opens the colour dialog, whose choice goes through setChannelColor(),
 * which repaints the box and emits channelColorChanged(); other buttons act as on a plain check
 * box.
 */
#include "controls/enabledchanselectioncheckbox.h"

#include <QColorDialog>
#include <QMouseEvent>

EnabledChanSelectionCheckBox::EnabledChanSelectionCheckBox(int channel, QWidget *parent) : QCheckBox(parent)
{
    setChannel(channel);
    setToolTip(tr("Right-click on check box to change color"));
}

int EnabledChanSelectionCheckBox::channel() const
{
    return m_channel;
}

void EnabledChanSelectionCheckBox::setChannel(int channel)
{
    m_channel = channel;
    setText(QString::number(channel));
}

QColor EnabledChanSelectionCheckBox::channelColor() const
{
    return m_color;
}

void EnabledChanSelectionCheckBox::setChannelColor(const QColor &color)
{
    // An equal colour ends here, so a listener that hands the same colour back does not start a
    // loop.
    if (color == m_color)
        return;
    m_color = color;
    QPalette colored = palette();
    colored.setColor(QPalette::Button, color);
    setAutoFillBackground(true);
    setPalette(colored);
    update();
    emit channelColorChanged(m_channel, color);
}

void EnabledChanSelectionCheckBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QCheckBox::mousePressEvent(event);
        return;
    }
    chooseColor();
    event->accept();
}

void EnabledChanSelectionCheckBox::chooseColor()
{
    QColorDialog dialog;
    dialog.setWindowTitle(tr("Select color for channel %1").arg(m_channel));
    dialog.setCurrentColor(m_color);
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    // Blocks until the dialog closes; a cancelled one leaves the colour unchanged.
    if (dialog.exec() == QDialog::Accepted)
        setChannelColor(dialog.selectedColor());
}
