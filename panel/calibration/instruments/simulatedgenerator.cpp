/*
 * Stands in for a reference generator without a device: opening just sets a non-zero handle, so a
 * later init() returns 0 without opening again.
 */
#include "calibration/instruments/simulatedgenerator.h"

SimulatedGenerator::SimulatedGenerator(int id, const ModuleDescription &description, QObject *parent)
    : ICalibratingGenerator(id, parent)
{
    m_description = description;
    m_name = QStringLiteral("SIM");
    m_displayName = tr("Demo generator");
}

ViStatus SimulatedGenerator::openDevice()
{
    m_handle = 1;
    m_status = 0;
    return 0;
}

bool SimulatedGenerator::isSimulatedResource(const QString &path)
{
    return path.startsWith(QLatin1String("SIM::"));
}
