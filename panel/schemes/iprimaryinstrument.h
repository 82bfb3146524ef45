#pragma once

#include "schemes/iinstrument.h"

#include <QList>
#include <QMap>
#include <QPointer>

class InstrumentPlaceholderWidget;

// Head of a hardware scheme: owns numbered channels (in the connected-channel map) and
// belongs to at most one scheme.
class IPrimaryInstrument : public IInstrument
{
    Q_OBJECT

public:
    IPrimaryInstrument(const ModuleDescription &description, int id, QObject *parent = nullptr);
    explicit IPrimaryInstrument(int id, QObject *parent = nullptr);
    ~IPrimaryInstrument() override;

    QMap<int, IChannel *> channels() const { return m_connectedChans; }
    int schemeId() const { return m_schemeId; }
    void setSchemeId(int id);

    bool isChanged() const override;
    void setChanged(bool changed) override;
    int numChans() const override;
    bool isSpare() const override;
    bool isPrimary() const override;
    bool isPlaceableOnScheme() const override;
    IChannel *connectedChannel(int chan) const override;
    void changeSelectedChannel(int newChan, int oldChan) override;

    // Takes over the channels of another primary of the same module kind, so that the
    // secondary modules restored on a placeholder move to the real primary.
    virtual bool getChannelsFromOtherPrimaryInstr(IPrimaryInstrument *other);
    // The real modules to initialise: this primary first, then each module once.
    virtual QList<IInstrument *> getInitializationList() const;
    virtual void createChannels() = 0;
    virtual void initChannels() = 0;
    virtual void clearChannels() = 0;

protected:
    int m_schemeId = -1;
    QPointer<InstrumentPlaceholderWidget> m_widget;
};
