/*
 * Plays a device search from a fixed list of module types. The run on the pool thread walks the
 * list in order, announces each module, pauses, then reports it as found. A stop request ends the
 * run without the final list.
 */
#include "schemes/autosearchsimulator.h"

#include <QThread>

#include <algorithm>

namespace {
constexpr unsigned long pauseStepMs = 10;
// Crate slots of the simulated chassis.
constexpr int simulatedSlots = 8;
} // namespace

AutoSearchSimulator::AutoSearchSimulator(const QList<ModuleTypes> &types, QObject *parent)
    : AutoSearch(parent), m_types(types)
{
}

AutoSearchSimulator::~AutoSearchSimulator()
{
    // The run reads m_types and m_sleepMs, which are gone by the time the base destructor would
    // wait for it.
    stopAndWait();
}

ModuleDescription AutoSearchSimulator::simulatedModule(ModuleTypes type, int index)
{
    // Slots wrap while paths keep counting: index 7 gets slot 8, index 8 gets slot 1 with path
    // SIM::9::INSTR.
    const int slot = index % simulatedSlots + 1;
    // Modules that are not mezzanines have no position.
    const bool noPosition = type == ModuleTypes::VP920 || type == ModuleTypes::ATT ||
                            type == ModuleTypes::VXD12 || type == ModuleTypes::VXD4 ||
                            type == ModuleTypes::RSSMB;
    return ModuleDescription(type, QStringLiteral("SIM::%1::INSTR").arg(index + 1), noPosition ? -1 : slot,
                             slot);
}

void AutoSearchSimulator::pause()
{
    // The last step is cut to what remains: 25 ms is slept as 10, 10 and 5.
    for (unsigned long slept = 0; slept < m_sleepMs && !stopRequested(); slept += pauseStepMs)
        QThread::msleep(std::min(pauseStepMs, m_sleepMs - slept));
}

void AutoSearchSimulator::FindVISAinstruments()
{
    const int count = m_types.size();
    QVector<ModuleDescription> modules;
    emit operationProgressChanged(0);
    emit operationNameChanged(tr("Simulating search for connected devices..."));
    for (int i = 0; i < count; ++i) {
        if (stopRequested())
            return;
        const ModuleDescription module = simulatedModule(m_types.at(i), i);
        // Counts the modules already done, so three modules give 0, 33 and 66.
        emit operationProgressChanged(i * 100 / count);
        emit operationTextChanged(
            tr("Checking device: %1, position: %2").arg(module.path).arg(module.position));
        pause();
        if (stopRequested())
            return;
        emit found(module);
        modules.append(module);
    }
    emit autoSearchFinished(modules);
}
