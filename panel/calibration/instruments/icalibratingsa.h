#pragma once

#include "calibration/instruments/iexternalinstrument.h"

// A reference spectrum analyser: measures the level of a generator port.
class IcalibratingSA : public IexternalInstrument
{
    Q_OBJECT

public:
    using IexternalInstrument::IexternalInstrument;

    virtual ViStatus setFrequency(double frequencyHz) = 0;
    virtual ViStatus setSpan(double spanHz) = 0;
    virtual ViStatus setResolutionBandwidth(double rbwHz) = 0;
    virtual ViStatus setReferenceLevel(double levelDbm) = 0;
    virtual ViStatus prepareMeasurement() = 0;
    // One reading: the measured frequency (Hz) and level (dBm).
    virtual ViStatus measure(double &frequencyHz, double &levelDbm) = 0;
    // Number of sweeps the device averages; the calibration does not use it.
    virtual ViStatus setAveraging(int count) = 0;
};
