/*
 * Answers requests for the carrier session of an instrument address and keeps the list of known
 * sessions. A request gets its reply on the mailbox it names; mezzanine addresses are first
 * matched against the known sessions, others are returned as they came. Failures are logged and
 * sent to the producer channel, and the reporting functions swallow their own exceptions.
 */
#include "instruments/manager/instrumentManager.h"

#include "engineLogger.h"
#include "exceptions.h"
#include "messages.h"
#include "messanger.h"

#include <new>

namespace signalAnalyzer {

namespace {
const char *const kSource = "InstrumentManager";
}

InstrumentManager::InstrumentManager(actor::Context context, actor::MchainPtr producer, Logger &logger)
    : actor::Agent(context), m_producer(std::move(producer)), m_logger(logger)
{
}

InstrumentManager::~InstrumentManager()
{
    // The facade waits for this farewell when it closes.
    try {
        messanger::send<MsgBye>(m_producer, std::string(kSource));
    } catch (...) {
    }
}

void InstrumentManager::so_define_agent()
{
    so_subscribe_self().event(&InstrumentManager::onResolveAddress);
}

void InstrumentManager::onResolveAddress(MsgRequestSession const &request)
{
    try {
        const InstrumentAddress &address = request.address;
        // Simulators and modules that are not mezzanines need no carrier, so they skip the lookup.
        if (address.isSim() || !address.isMez())
            messanger::send<CarrierSession>(request.replyTo, CarrierSession(address));
        else
            messanger::send<CarrierSession>(request.replyTo, setCrateAddress(address));
    } catch (std::exception const &) {
        // The asker gets the plain address back before the error is reported. The inner try keeps
        // a failed reply from escaping, and once it ends the outer exception is current again, so
        // handleError() reports the original failure.
        try {
            messanger::send<CarrierSession>(request.replyTo, CarrierSession(request.address));
        } catch (...) {
        }
        handleError(errorLocation(__FILE__, __LINE__));
    }
}

CarrierSession InstrumentManager::setCrateAddress(InstrumentAddress const &address)
{
    CarrierSession result(address);
    if (address.inCrate()) {
        const int index = getInstrumentIndex(address);
        if (index >= 0)
            result.resource = m_sessions[static_cast<std::size_t>(index)].resource;
    }
    return result;
}

int InstrumentManager::getInstrumentIndex(InstrumentAddress const &address)
{
    if (address.inCrate())
        findInstruments();
    for (std::size_t i = 0; i < m_sessions.size(); ++i) {
        if (static_cast<InstrumentAddress const &>(m_sessions[i]) == address)
            return static_cast<int>(i);
    }
    return -1;
}

void InstrumentManager::createVcarrSession(CarrierSession &session)
{
    // Only a missing address outside a crate is added; a missing crate address throws and leaves
    // the list unchanged.
    int index = getInstrumentIndex(session);
    if (index < 0) {
        if (session.inCrate())
            throw DriverException("resource not found", session.idMessage(), -1);
        m_sessions.push_back(session);
        index = static_cast<int>(m_sessions.size()) - 1;
    }
    // Taken after push_back(), which may reallocate the vector and would invalidate an earlier
    // reference.
    CarrierSession &known = m_sessions[static_cast<std::size_t>(index)];
    // Handle 0 means not opened yet, so a session that already has a handle is reused.
    if (known.session() == 0)
        known.openVcarr();
    session = known;
}

// Rethrows the current exception to sort it by type. The order matters: bad_alloc is a
// std::exception and would otherwise be reported as a general error. Outside a catch block the
// bare throw would end the program.
void InstrumentManager::handleError(std::string const &location) const
{
    try {
        try {
            throw;
        } catch (std::bad_alloc const &) {
            sendStatus(location, AllocException());
        } catch (Exception const &e) {
            log(e.what());
            sendStatus(location, e);
        } catch (std::exception const &e) {
            log(e.what());
            sendStatus(location, GeneralException());
        } catch (...) {
        }
    } catch (...) {
        // Reporting must not throw out of a handler.
    }
}

void InstrumentManager::sendStatus(std::string location, Exception const &error) const
{
    try {
        m_logger.log(error.what());
        messanger::send<MsgError>(m_producer, std::move(location), error);
    } catch (...) {
    }
}

void InstrumentManager::log(std::string text) const
{
    m_logger.log(text);
}

} // namespace signalAnalyzer
