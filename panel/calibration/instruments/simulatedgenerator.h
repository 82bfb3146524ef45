#pragma once

#include "calibration/instruments/icalibratinggenerator.h"

// The reference generator of the demo mode: the simulator's own waveform stands in for
// its output, so it touches no device and every operation succeeds.
class SimulatedGenerator : public ICalibratingGenerator
{
    Q_OBJECT

public:
    SimulatedGenerator(int id, const ModuleDescription &description, QObject *parent = nullptr);

    ViStatus identify() override { return 0; }
    ViStatus outputOn() override { return 0; }
    ViStatus outputOff() override { return 0; }
    ViStatus openDevice() override;
    ViStatus setLevel(double) override { return 0; }
    ViStatus setFrequency(double) override { return 0; }
    ViStatus setLevelAndFrequency(double, double) override { return 0; }

    // Resources of the demo generator start with this prefix.
    static bool isSimulatedResource(const QString &path);
};
