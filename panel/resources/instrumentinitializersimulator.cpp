/*
 * Plays an initialization run without hardware: random draws decide which instruments fail, each
 * outcome is signalled in list order, and the closing signal carries the ids that succeeded.
 */
#include "resources/instrumentinitializersimulator.h"

#include <cstdlib>
#include <ctime>

InstrumentInitializerSimulator::InstrumentInitializerSimulator(QObject *parent)
    : InstrumentInitializer(parent), m_random([] { return std::rand(); })
{
}

void InstrumentInitializerSimulator::setRandomSource(std::function<int()> source)
{
    m_random = std::move(source);
    m_seeded = true;
}

void InstrumentInitializerSimulator::initializeGenerators()
{
    if (!m_seeded)
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    QList<int> ids;
    for (IexternalInstrument *instrument : m_instruments) {
        // Draws of 11 and then 7 give 11 % 10 = 1 and so status -7; a draw of 13 gives status 0
        // with no second draw.
        const ViStatus status = m_random() % 10 <= 1 ? -m_random() : 0;
        if (status != 0) {
            emit initializationFailed(instrument->instrumentId(), status,
                                      tr("Simulated error message for status %1").arg(status));
        } else {
            emit initialized(instrument->instrumentId());
            ids << instrument->instrumentId();
        }
    }
    emit initializationFinished(ids);
}
