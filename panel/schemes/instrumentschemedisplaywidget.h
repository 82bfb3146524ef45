#pragma once

#include <QString>
#include <QWidget>

class IChannel;
class IInstrument;
class IInstrumentScheme;
class IPrimaryInstrument;
class PrimaryInstrumentChannelWidget;
namespace Ui {
class InstrumentSchemeDisplayWidget;
}

// The frame of one scheme on the start page: its name and close button, the primary
// instrument's tile and one channel frame per channel of the primary. It places widgets
// that the scheme model's objects keep; it owns none of them.
class InstrumentSchemeDisplayWidget : public QWidget
{
    Q_OBJECT

public:
    InstrumentSchemeDisplayWidget(int widgetId, QWidget *parent = nullptr);
    ~InstrumentSchemeDisplayWidget() override;

    int widgetId() const { return m_widgetId; }
    IInstrumentScheme *instrumentScheme() const { return m_scheme; }
    void setInstrumentScheme(IInstrumentScheme *scheme);
    QString schemeNameText() const;

    // False, with a critical record, when the primary instrument cannot be shown.
    bool displayInstrumentScheme();
    bool removeInstrumentScheme();

signals:
    void deleteSchemeClicked(int schemeId, bool withoutRequest);

private:
    bool displayPrimaryInstr();
    bool removePrimaryInstr();
    // The scheme's primary instrument; null, and logged, without scheme or primary.
    IPrimaryInstrument *schemePrimaryInstr() const;
    void displayChannels();
    void removeChannels();
    void displayInstrumentChan(PrimaryInstrumentChannelWidget *chanWidget, IChannel *chan);
    bool displayInstrumentOnChanWidget(PrimaryInstrumentChannelWidget *chanWidget, IChannel *chan,
                                       IInstrument *instr);
    QString schemeText() const;

    Ui::InstrumentSchemeDisplayWidget *m_ui;
    const int m_widgetId;
    IInstrumentScheme *m_scheme = nullptr;
};
