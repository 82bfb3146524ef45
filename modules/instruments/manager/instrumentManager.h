#pragma once

#include "actor/actor.h"
#include "instruments/manager/carrierSession.h"

#include <string>
#include <vector>

namespace signalAnalyzer {

class Exception;
class Logger;
struct MsgRequestSession;

// The agent of the "instruments" cooperation that tells an instrument agent which
// carrier session to use for a mezzanine address. Reports its errors on the
// producer channel and says goodbye there when it is destroyed.
class InstrumentManager : public actor::Agent
{
public:
    InstrumentManager(actor::Context context, actor::MchainPtr producer, Logger &logger);
    // Sends MsgBye("InstrumentManager") to the producer channel.
    ~InstrumentManager() override;

    void so_define_agent() override;

    // Answers with a CarrierSession sent to the request's reply mailbox; the asker
    // always gets an answer, also when resolving fails.
    void onResolveAddress(MsgRequestSession const &request);
    // A CarrierSession for address: a mezzanine in a crate whose carrier is known
    // takes the carrier's resource string.
    CarrierSession setCrateAddress(InstrumentAddress const &address);
    // Index of the first known session equal to address, or -1.
    int getInstrumentIndex(InstrumentAddress const &address);
    // Refreshes the known carriers; carrier boards are not driven in this system.
    void findInstruments() {}
    // Resolves session against the known carriers (adding it when it is not in a
    // crate); DriverException "resource not found" for an unknown crate address.
    void createVcarrSession(CarrierSession &session);

    // Reports the exception being handled (call inside a catch block).
    void handleError(std::string const &location) const;
    void sendStatus(std::string location, Exception const &error) const;
    void log(std::string text) const;
    actor::MchainPtr producerMchain() const { return m_producer; }

    std::vector<CarrierSession> const &sessions() const { return m_sessions; }

private:
    actor::MchainPtr m_producer;
    Logger &m_logger;
    std::vector<CarrierSession> m_sessions;
};

} // namespace signalAnalyzer
