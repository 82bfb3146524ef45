/*
 * Manages the handle that copies of a session share, creating the shared Session on first use.
 */
#include "instruments/manager/carrierSession.h"

namespace signalAnalyzer {

void CarrierSession::setSession(unsigned handle)
{
    if (!m_session)
        m_session = std::make_shared<Session>();
    // Written into the existing Session, never into a new one, so copies already sharing it see
    // the change.
    m_session->handle = handle;
}

bool CarrierSession::isOk() const
{
    return (m_session && m_session->handle != 0) || isSim();
}

} // namespace signalAnalyzer
