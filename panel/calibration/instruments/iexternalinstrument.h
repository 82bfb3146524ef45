#pragma once

#include "base/moduledescription.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <cstdint>

// Status of an external instrument's operation; negative means failed.
using ViStatus = std::int32_t;

// An external reference instrument of amplitude calibration (a generator or an analyser),
// opened and driven by the calibrator. Concrete kinds are made by the instrument factory.
class IexternalInstrument : public QObject
{
    Q_OBJECT

public:
    IexternalInstrument(int id, QObject *parent = nullptr);
    ~IexternalInstrument() override;

    int instrumentId() const { return m_id; }
    QString toString() const;
    QString name() const { return m_name; }
    QString displayName() const { return m_displayName; }
    QString errorMessage() const { return m_errorMessage; }
    ModuleDescription description() const { return m_description; }
    void setDescription(const ModuleDescription &description) { m_description = description; }
    // 1 in demo mode, otherwise the device handle (0: not open).
    int handler() const;
    bool isDemo() const { return m_demo; }
    void setDemo(bool demo) { m_demo = demo; }

    // Opens the device once: 0 when it is open, the stored failure, or a new attempt.
    ViStatus init();

    // Identification query of the device; the calibration does not use it.
    virtual ViStatus identify() = 0;
    virtual ViStatus close();
    virtual ViStatus outputOn() = 0;
    virtual ViStatus outputOff() = 0;
    virtual ViStatus openDevice() = 0;

protected:
    int m_id;
    ModuleDescription m_description;
    QString m_name;
    QString m_displayName;
    QString m_errorMessage;
    int m_handle = 0;
    ViStatus m_status = 0;
    bool m_demo = false;
};

Q_DECLARE_METATYPE(ViStatus)
