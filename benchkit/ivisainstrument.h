#pragma once

#include "benchkit_export.h"
#include "icollection.h"
#include "visatypes.h"

#include <QString>

// An instrument addressed through a VISA-style resource and session handle. Its
// descriptive properties live in the collection under the property's name, so an
// instrument description saves and loads like any collection. Setting a property never
// emits collectionValueChanged.
class BENCHKIT_EXPORT IVisaInstrument : public ICollection
{
    Q_OBJECT

public:
    enum DeviceState {
        StateNone = 0, // accepted and not logged
        StateClosed = 1,
        StateInitialized = 2,
        StateConfigured = 3,
        StateReset = 4,
        StateStarted = 5,
        StateStopped = 6,
    };

    explicit IVisaInstrument(QObject *parent = nullptr);
    // Copies the hash, the collection name and the carrier of other (not its state).
    IVisaInstrument(IVisaInstrument *other, QObject *parent = nullptr);
    ~IVisaInstrument() override;

    // Each setter returns the previous value of its property.
    virtual QString InstrumentName() const;
    virtual QString SetInstrumentName(const QString &name);
    virtual QString Address() const;
    virtual QString SetAddress(const QString &address);
    virtual QString DeviceID() const;
    virtual QString SetDeviceID(const QString &id);
    virtual QString IDN() const;
    virtual QString SetIDN(const QString &idn);
    virtual quint16 Type() const;
    virtual quint16 SetType(quint16 type);
    virtual ViSession Handle() const;
    virtual ViSession SetHandle(ViSession handle);
    virtual quint16 InterfaceID() const;
    virtual quint16 SetInterfaceID(quint16 id);
    virtual quint16 CrateLogicalAddress() const;
    virtual quint16 SetCrateLogicalAddress(quint16 address);
    virtual quint16 InstrumentLogicalAddress() const;
    virtual quint16 SetInstrumentLogicalAddress(quint16 address);
    virtual quint16 Slot() const;
    virtual quint16 SetSlot(quint16 slot);
    virtual int Position() const;
    virtual int SetPosition(int position);
    virtual QString InterfaceType() const;
    virtual QString SetInterfaceType(const QString &type);
    virtual quint16 ModelCode() const;
    virtual quint16 SetModelCode(quint16 code);
    virtual bool Initialized() const;
    virtual bool SetInitialized(bool initialized);
    virtual bool IsMezzanine() const;
    virtual bool SetIsMezzanine(bool isMezzanine);
    // The carrier board of a mezzanine module; not owned.
    virtual IVisaInstrument *Carrier() const;
    virtual IVisaInstrument *SetCarrier(IVisaInstrument *carrier);
    virtual ViStatus Status() const;
    virtual ViStatus SetStatus(ViStatus status);
    virtual QString ErrorMessage() const;
    virtual QString SetErrorMessage(const QString &message);

    virtual DeviceState State() const;
    // Records status; a non-zero one stores and logs its error text (fatal when negative).
    virtual ViStatus checkInstrumentStatus(ViStatus status, const QString &location);
    // 0 without doing anything when already initialised or holding a handle.
    virtual ViStatus init();
    // -1 without doing anything when closed or without a handle; otherwise always ends closed.
    virtual ViStatus close();
    // -1 without doing anything when closed or without a handle.
    virtual ViStatus reset();
    virtual QString InstrumentErrorMessage(ViStatus status) = 0;

protected:
    virtual void SetState(DeviceState state);
    virtual ViStatus performInit() = 0;
    virtual ViStatus performReset() = 0;
    virtual ViStatus performClose() = 0;

private:
    template <typename Stored, typename T> T storeProperty(const QString &key, const T &value);
    template <typename Stored, typename T> T readProperty(const QString &key) const;

    DeviceState m_state = StateClosed;
    IVisaInstrument *m_carrier = nullptr;
};

// An instrument that does nothing: every operation succeeds.
class BENCHKIT_EXPORT BlankVisaInstrument : public IVisaInstrument
{
    Q_OBJECT

public:
    explicit BlankVisaInstrument(QObject *parent = nullptr);
    ~BlankVisaInstrument() override;

    QString InstrumentErrorMessage(ViStatus status) override;

protected:
    ViStatus performInit() override;
    ViStatus performReset() override;
    ViStatus performClose() override;
};

// A carrier board: it has no session of its own and answers with its current status.
// It closes itself when destroyed.
class BENCHKIT_EXPORT MezzanineCarrier : public IVisaInstrument
{
    Q_OBJECT

public:
    explicit MezzanineCarrier(QObject *parent = nullptr);
    ~MezzanineCarrier() override;

    QString InstrumentErrorMessage(ViStatus status) override;

protected:
    ViStatus performInit() override;
    ViStatus performReset() override;
    ViStatus performClose() override;
};
