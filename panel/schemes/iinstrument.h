#pragma once

#include "base/iserializable.h"
#include "base/moduledescription.h"
#include "schemes/instrument_placement_data.h"
#include "schemes/instrumentselectiondata.h"

#include <QMap>
#include <QObject>
#include <QString>

class IChannel;
class QWidget;

// The role an instrument plays on a scheme.
enum class InstrumentType : int {
    Unknown = 0,
    Primary = 1,
    FrequencyTransfer = 2,
    ReferenceFrequencySource = 3,
    Attenuation = 4,
    InstrSchemeCreator = 5
};

// Fixed name of the role; empty outside the table. Also the default name of placeholders.
QString instrumentTypeToString(InstrumentType type);
// Translated name of the role; empty outside the table.
QString instrumentTypeToDisplayString(InstrumentType type);

// Everything that can stand on a hardware scheme. Holds the identity, the connections by
// instrument channel number, the placement record of a secondary module and the changed
// flag that decides whether a configuration needs saving.
class IInstrument : public QObject, public ISerializable
{
    Q_OBJECT

public:
    explicit IInstrument(int id, QObject *parent = nullptr);
    ~IInstrument() override;

    ModuleDescription description() const { return m_description; }
    InstrumentType instrType() const { return m_instrType; }
    QString instrName() const { return m_instrName; }
    void setInstrName(const QString &name) { m_instrName = name; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    int instrId() const { return m_instrId; }
    InstrumentPlacementData instrPlacementData() const { return m_placementData; }

    // Outcome of the module's initialisation, written by the calibration's initialiser.
    void setErrorStatus(long status) { m_errorStatus = status; }
    long errorStatus() const { return m_errorStatus; }
    void setErrorString(const QString &text) { m_errorString = text; }
    QString errorString() const { return m_errorString; }
    void setInitStatus(bool initialised) { m_initStatus = initialised; }
    bool initStatus() const { return m_initStatus; }

    // Instrument channels run from 0 to numChans() - 1.
    bool checkInstrChan(int chan) const;

    virtual bool isChanged() const;
    virtual void setChanged(bool changed);
    virtual int numChans() const = 0;
    virtual bool isPlaceholder() const = 0;
    virtual bool isSpare() const;
    virtual bool isPrimary() const;
    virtual bool isPlaceableOnScheme() const;
    virtual bool isSaveable() const;
    virtual QWidget *instrWidget(int chan) = 0;
    virtual bool setInstrWidget(QWidget *widget, int chan) = 0;
    virtual int getChanWidgetId(int chan) = 0;
    // A null channel disconnects.
    virtual bool connectToChannel(int chan, IChannel *channel);
    // -2 for a null channel, -3 for a channel this instrument is not connected to.
    virtual int connectedChanNum(const IChannel *channel) const;
    virtual bool disconnectChannel(int chan);
    virtual IChannel *connectedChannel(int chan) const;
    virtual bool hasSpareChannels() const;
    virtual int spareChanNum() const = 0;
    virtual bool setupInstrumentWidgets() = 0;
    virtual QString toString() const;
    // The operator chose another instrument channel on a tile.
    virtual void changeSelectedChannel(int newChan, int oldChan) = 0;
    virtual InstrumentSelectionData getInstrSelectionData(int chan);
    virtual void detectType() = 0;

protected:
    ModuleDescription m_description;
    InstrumentType m_instrType = InstrumentType::Unknown;
    QString m_instrName;
    QString m_displayName;
    const int m_instrId;
    // Secondary instruments: instrument channel -> primary's channel; primaries: their own
    // channels by number. Channels are owned by the factory.
    QMap<int, IChannel *> m_connectedChans;
    InstrumentPlacementData m_placementData;
    long m_errorStatus = 0;
    QString m_errorString;
    bool m_initStatus = false;
    bool m_changed = false;
};
