#pragma once

#include "instrumentAddress.h"
#include "measurecore_export.h"

#include <memory>

namespace signalAnalyzer {

// A module address together with the session handle of the carrier board it sits
// on. Copies share one Session: a handle set through one copy after the Session
// exists is seen by all of them. It travels as a message and reaches the
// digitizer plug-in in its init().
class MEASURECORE_EXPORT CarrierSession : public InstrumentAddress
{
public:
    struct Session : std::enable_shared_from_this<Session>
    {
        unsigned int handle = 0;
    };

    CarrierSession() = default;
    CarrierSession(InstrumentAddress const &address) : InstrumentAddress(address) {}

    // The handle, or 0 when there is no Session.
    unsigned session() const { return m_session ? m_session->handle : 0U; }
    // Creates the Session when there is none, then sets its handle.
    void setSession(unsigned handle);
    // A Session with a handle exists, or the address is a simulator address.
    bool isOk() const;
    // Opens the carrier board's session for the address. Carrier boards are not
    // driven in this system: no handle is set.
    void openVcarr() {}

private:
    std::shared_ptr<Session> m_session;
};

} // namespace signalAnalyzer
