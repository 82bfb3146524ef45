/*
 * Opens a list of instruments one after another on a pool thread, signalling each result and
 * finally the ids that opened; runs never overlap.
 */
#include "calibration/instruments/instrumentinitializer.h"

#include <QtConcurrent/QtConcurrentRun>

InstrumentInitializer::InstrumentInitializer(QObject *parent) : QObject(parent)
{
    // Queued signals look up their argument types by name, so both are registered before a run can
    // emit.
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<ViStatus>("ViStatus");
}

InstrumentInitializer::~InstrumentInitializer()
{
    waitForFinished();
}

void InstrumentInitializer::initialize(const QList<IexternalInstrument *> &instruments)
{
    // A run still going iterates m_instruments, so the list is replaced only after it ends.
    waitForFinished();
    m_instruments = instruments;
    m_run = QtConcurrent::run([this] { initializeGenerators(); });
}

void InstrumentInitializer::waitForFinished()
{
    m_run.waitForFinished();
}

void InstrumentInitializer::initializeGenerators()
{
    QList<int> ids;
    for (IexternalInstrument *instrument : m_instruments) {
        const ViStatus status = instrument->init();
        if (status != 0) {
            emit initializationFailed(instrument->instrumentId(), status, instrument->errorMessage());
        } else {
            emit initialized(instrument->instrumentId());
            ids << instrument->instrumentId();
        }
    }
    emit initializationFinished(ids);
}
