#pragma once

#include "base/iserializable.h"
#include "schemes/iinstrument.h"
#include "schemes/iprimaryinstrument.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// One numbered input channel of a primary instrument and the secondary instruments
// connected in front of it. Channels are made and destroyed only by the instrument factory.
class IChannel : public QObject, public ISerializable
{
    Q_OBJECT

public:
    IChannel(int chanNum, int id, QObject *parent = nullptr);
    ~IChannel() override;

    int chanId() const { return m_id; }
    int chanNumber() const { return m_chanNum; }
    void setChanNumber(int chanNum) { m_chanNum = chanNum; }
    int schemeId() const { return m_schemeId; }
    // A negative id (the primary left its scheme) takes every real module off the channel;
    // otherwise the tiles of the real modules learn the id.
    void setSchemeId(int id);
    QList<IInstrument *> chanInstruments() const { return m_instruments; }
    QList<InstrumentType> requiredTypes() const { return m_requiredTypes; }
    // Own flag or any connected instrument's.
    bool isChanged() const;
    void setChanged(bool changed);

    virtual void setPrimaryInstr(IPrimaryInstrument *primary);
    virtual IPrimaryInstrument *primaryInstr() const;
    virtual QWidget *channelWidget() = 0;
    virtual bool setChannelWidget(QWidget *widget) = 0;
    virtual bool connectInstrumentToChan(int instrChan, IInstrument *instr) = 0;
    virtual bool disconnectInstrument(IInstrument *instr) = 0;
    // Answers the replaced instrument, or null on failure.
    virtual IInstrument *replaceInstrument(IInstrument *replacing, IInstrument *replaced,
                                           int chanToConnect) = 0;
    virtual void init() = 0;
    virtual void initPlaceholder(InstrumentType type) = 0;
    virtual void clearInstruments() = 0;
    virtual QString toString() const;

protected:
    const int m_id;
    int m_chanNum;
    int m_schemeId = -1;
    bool m_changed = false;
    QList<IInstrument *> m_instruments;
    // A type may occur more than once: each occurrence asks for one instrument of it.
    QList<InstrumentType> m_requiredTypes;
    // Primaries are released by the factory; a released one reads as null here.
    QPointer<IPrimaryInstrument> m_primaryInstr;
};
