#include "calibration/instruments/instrumentinitializersimulator.h"

#include <limits>
#include <mutex>
#include <random>

namespace {

// One source for the whole program, seeded once: reseeding from the clock on every
// initialisation gave a retry within the same second the same (failing) draw.
int demoRandom()
{
    static std::mutex mutex;
    static std::mt19937 engine{std::random_device{}()};
    static std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
    std::lock_guard<std::mutex> lock(mutex);
    return draw(engine);
}

} // namespace

InstrumentInitializerSimulator::InstrumentInitializerSimulator(QObject *parent)
    : InstrumentInitializer(parent), m_random(demoRandom)
{
}

InstrumentInitializerSimulator::~InstrumentInitializerSimulator()
{
    waitForFinished();
}

void InstrumentInitializerSimulator::setRandomSource(std::function<int()> source)
{
    m_random = std::move(source);
}

void InstrumentInitializerSimulator::initializeGenerators()
{
    QList<int> ids;
    for (IexternalInstrument *instrument : m_instruments) {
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
