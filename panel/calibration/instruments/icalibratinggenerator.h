#pragma once

#include "calibration/instruments/iexternalinstrument.h"

// A reference signal generator: feeds a known level into a receiver channel.
class ICalibratingGenerator : public IexternalInstrument
{
    Q_OBJECT

public:
    using IexternalInstrument::IexternalInstrument;

    virtual ViStatus setLevel(double levelDbm) = 0;
    virtual ViStatus setFrequency(double frequencyHz) = 0;
    virtual ViStatus setLevelAndFrequency(double levelDbm, double frequencyHz) = 0;
};
