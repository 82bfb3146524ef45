#pragma once

#include "calibration/instruments/instrumentinitializer.h"

#include <functional>

// Initialisation in demo mode: touches no device and fails two times in ten at random.
class InstrumentInitializerSimulator : public InstrumentInitializer
{
    Q_OBJECT

public:
    explicit InstrumentInitializerSimulator(QObject *parent = nullptr);
    // The run calls the random source of this object.
    ~InstrumentInitializerSimulator() override;
    // Tests replace the program's random source (called on the worker thread).
    void setRandomSource(std::function<int()> source);

protected:
    void initializeGenerators() override;

private:
    std::function<int()> m_random;
};
