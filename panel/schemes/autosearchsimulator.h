#pragma once

#include "schemes/autosearch.h"

#include <QList>

// The search of demo mode: reports the given module types as found modules with simulated
// resource paths, pausing a fixed time per module.
class AutoSearchSimulator : public AutoSearch
{
    Q_OBJECT

public:
    static constexpr unsigned long defaultSleepMs = 100;

    explicit AutoSearchSimulator(const QList<ModuleTypes> &types, QObject *parent = nullptr);
    ~AutoSearchSimulator() override;

    // Change only between runs.
    void setSleepTime(unsigned long ms) { m_sleepMs = ms; }

    void FindVISAinstruments() override;

    // The module reported at index i of the list.
    static ModuleDescription simulatedModule(ModuleTypes type, int index);

private:
    // Sleeps in short steps so that a stop request is seen quickly.
    void pause();

    const QList<ModuleTypes> m_types;
    unsigned long m_sleepMs = defaultSleepMs;
};
