#pragma once

#include <QWidget>

class IInstrumentScheme;
class QHBoxLayout;

// The frame that shows one scheme: the primary's tile and a frame per channel.
class InstrumentSchemeDisplayWidget : public QWidget
{
    Q_OBJECT

public:
    explicit InstrumentSchemeDisplayWidget(QWidget *parent = nullptr);

    void setInstrumentScheme(IInstrumentScheme *scheme);
    IInstrumentScheme *instrumentScheme() const { return m_scheme; }
    // False, with a critical record, when the primary's tile or a channel cannot be shown.
    bool displayInstrumentScheme();
    bool removeInstrumentScheme();

    int displayCount() const { return m_displayCount; }
    int removeCount() const { return m_removeCount; }

private:
    bool displayChannels();

    IInstrumentScheme *m_scheme = nullptr;
    QHBoxLayout *m_layout;
    int m_displayCount = 0;
    int m_removeCount = 0;
};
