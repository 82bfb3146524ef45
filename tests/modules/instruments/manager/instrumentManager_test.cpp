/*
 * Runs the instrument manager as an agent in a real actor environment and watches it from outside
 * through two message chains. Session requests go to its mailbox and are answered on the reply
 * chain, while errors and the farewell message arrive on the producer chain. Some tests also call
 * the manager directly from the test thread. Waits are limited to five seconds, so a missing
 * message fails a test instead of hanging it.
 */
#include "instruments/manager/instrumentManager.h"

#include "engineLogger.h"
#include "exceptions.h"
#include "messages.h"
#include "messanger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

// An "instruments" cooperation holding only the manager, on a pool of two threads.
class InstrumentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<actor::Environment>();
        m_producer = messanger::createMchain(*m_env);
        m_replies = messanger::createMchain(*m_env);
        auto coop = m_env->make_coop("instruments", m_env->make_thread_pool_dispatcher(2));
        m_manager = coop->make_agent<InstrumentManager>(m_producer, m_logger);
        // A carrier the manager knows before it runs.
        CarrierSession carrier(InstrumentAddress("CARRIER", "PXI1::9::INSTR", 0));
        m_manager->createVcarrSession(carrier);
        // The environment now owns the cooperation and its agent. m_manager is a plain pointer
        // that is valid only until the cooperation is removed.
        m_env->register_coop(std::move(coop));
    }

    // Ends the agents while the logger and both chains still exist, because the manager sends a
    // message as it is destroyed.
    void TearDown() override { m_env.reset(); }

    // Sends one request and blocks until its answer arrives. After a timeout the check fails, but
    // a default session is still returned and the test goes on. Requests are made one at a time,
    // so answers cannot be mixed up.
    CarrierSession resolve(InstrumentAddress const &address)
    {
        messanger::send<MsgRequestSession>(m_manager->so_direct_mbox(), m_replies, address);
        CarrierSession answer;
        auto result = messanger::receive(messanger::from(m_replies).handle_n(1).empty_timeout(5s),
                                         [&](CarrierSession const &s) { answer = s; });
        EXPECT_EQ(result.handled, 1U);
        return answer;
    }

    // Declared before the environment and therefore destroyed after it, since the manager works
    // with this logger.
    Logger m_logger{"", ""};
    std::unique_ptr<actor::Environment> m_env;
    actor::MchainPtr m_producer;
    actor::MchainPtr m_replies;
    InstrumentManager *m_manager = nullptr;
};

// Compares field by field because == ignores name, slot and crate, and lets mezzanine 0 equal any
// number.
void expectSameAddress(InstrumentAddress const &a, InstrumentAddress const &b)
{
    EXPECT_EQ(a.resource, b.resource);
    EXPECT_EQ(a.slot, b.slot);
    EXPECT_EQ(a.crate, b.crate);
    EXPECT_EQ(a.mez, b.mez);
    EXPECT_EQ(a.name, b.name);
}

} // namespace

TEST_F(InstrumentManagerTest, AnswersSessionRequests)
{
    // Simulator mezzanine, a module that is no mezzanine, and a mezzanine outside
    // a crate: the address comes back unchanged, without a session.
    InstrumentAddress sim("oscSim", "simulator", 2);
    InstrumentAddress plain("VSA3", "PXI1::9::INSTR", 0);
    InstrumentAddress notInCrate("VSA3", "PXI1::9::INSTR", 1);
    for (auto const &address : {sim, plain, notInCrate}) {
        SCOPED_TRACE(address.idMessage());
        CarrierSession answer = resolve(address);
        expectSameAddress(answer, address);
        EXPECT_EQ(answer.session(), 0U);
    }

    // A mezzanine in a crate whose carrier is known takes the carrier's resource
    // and keeps its own name and numbers.
    InstrumentAddress inCrate("VSA3", 4, 1, 2);
    // The constructor with slot and crate leaves the resource empty, so it is set by hand to that
    // of the carrier from SetUp.
    inCrate.resource = "PXI1::9::INSTR";
    CarrierSession answer = resolve(inCrate);
    EXPECT_EQ(answer.resource, "PXI1::9::INSTR");
    EXPECT_EQ(answer.name, "VSA3");
    EXPECT_EQ(answer.crate, 1);
    EXPECT_EQ(answer.mez, 2);
    EXPECT_EQ(answer.slot, 4);
    // Finding the carrier supplies its resource, but does not by itself make the session usable.
    EXPECT_FALSE(answer.isOk());
}

TEST_F(InstrumentManagerTest, UnknownCrateAddressIsNotFound)
{
    CarrierSession unknown(InstrumentAddress("VSA3", 1, 3, 1));
    unknown.resource = "PXI7::1::INSTR";
    try {
        m_manager->createVcarrSession(unknown);
        ADD_FAILURE() << "no exception";
    } catch (DriverException const &e) {
        EXPECT_EQ(std::string(e.what()), "Error in resource not found function : " + unknown.idMessage());
    }
    // The one entry comes from SetUp; the failed call must not have added another.
    ASSERT_EQ(m_manager->sessions().size(), 1U);

    // A known address shares the known session.
    CarrierSession again(InstrumentAddress("CARRIER", "PXI1::9::INSTR", 0));
    m_manager->createVcarrSession(again);
    EXPECT_EQ(m_manager->sessions().size(), 1U);
}

TEST_F(InstrumentManagerTest, ReportsErrorsOnTheProducerChannel)
{
    // handleError receives only a source text and works on the exception being handled, so it has
    // to be called inside the catch block.
    auto raise = [&](auto &&thrower) {
        try {
            thrower();
        } catch (...) {
            m_manager->handleError("instrumentManager.cpp-1");
        }
    };
    raise([] { throw InvParameterException("x"); });
    raise([] { throw std::runtime_error("plain"); });
    raise([] { throw std::bad_alloc(); });
    raise([] { throw 5; }); // ignored

    int count = 0;
    // Messages come out in the order they were sent, so the counter tells which exception each
    // belongs to. A standard exception arrives as GeneralException, and bad_alloc as
    // AllocException.
    messanger::receive(messanger::from(m_producer).handle_n(3).empty_timeout(5s), [&](MsgError const &m) {
        EXPECT_EQ(m.source, "instrumentManager.cpp-1");
        switch (count++) {
        case 0:
            EXPECT_THROW(m.raise(), InvParameterException);
            break;
        case 1:
            EXPECT_THROW(m.raise(), GeneralException);
            break;
        default:
            EXPECT_THROW(m.raise(), AllocException);
        }
    });
    EXPECT_EQ(count, 3);
    // Returns at once if the chain is empty; zero extracted messages show that the thrown int was
    // not reported.
    auto rest = messanger::receive(messanger::from(m_producer).no_wait_on_empty(), [](MsgError const &) {});
    EXPECT_EQ(rest.extracted, 0U);
}

TEST_F(InstrumentManagerTest, SaysGoodbyeWhenDestroyed)
{
    // Removing the cooperation destroys the manager, possibly on another thread, so the farewell
    // is waited for. m_manager must not be used from here on.
    ASSERT_TRUE(m_env->deregister_coop("instruments"));
    std::string source;
    auto result = messanger::receive(messanger::from(m_producer).handle_n(1).empty_timeout(5s),
                                     [&](MsgBye const &m) { source = m.source; });
    EXPECT_EQ(result.handled, 1U);
    EXPECT_EQ(source, "InstrumentManager");
}
