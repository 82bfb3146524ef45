#include "engine/restarter.h"

#include "engine/instrumentmodel.h"

Restarter::Restarter() = default;

Restarter::Restarter(InstrumentModel *model)
{
    setModel(model);
}

Restarter::~Restarter()
{
    if (m_restart && m_model && m_model->isOk())
        emit m_model->startCommand();
}

void Restarter::setModel(InstrumentModel *model)
{
    m_model = model;
    if (!model)
        return;
    // A cycle whose start is still on its way counts as running: the stop below drops
    // that start, and the end of the scope gives a new one.
    m_restart = model->isStartedCycle() || (model->isStartPending() && model->isCycle());
    // Nothing to stop: a stop would only take away what the status line tells (why the
    // measurement stopped), which stays until the operator acts.
    if (model->isStarted() || model->isStartPending())
        emit model->stopCommand();
}

void Restarter::reset()
{
    m_restart = false;
}
