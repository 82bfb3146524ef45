#pragma once

// The engine's actor layer: environment, agents with states, mailboxes,
// message chains, cooperations, dispatchers, delayed messages and service requests.
//
//   class Worker : public actor::Agent {
//   public:
//       Worker(actor::Context ctx, actor::MchainPtr out) : actor::Agent(ctx), m_out(std::move(out)) {
//           so_change_state(m_idle);
//       }
//       void so_define_agent() override {
//           so_subscribe_self().in(m_idle).event(&Worker::onJob);          // handler takes const Job&
//           so_subscribe(so_environment().create_mbox("instruments request"))
//               .in(m_idle).in(m_busy).event<Stop>([this] { so_deregister_agent_coop_normally(); });
//           so_subscribe_self().in(m_idle).event([](const Ask& a) { return a.x + 1; }); // answers requests
//       }
//   private:
//       void onJob(const Job& j) { so_change_state(m_busy); actor::send<Done>(m_out, j.id); }
//       actor::State m_idle{this}, m_busy{this};
//       actor::MchainPtr m_out;
//   };
//
//   actor::Environment env;                         // default dispatcher + timer thread
//   auto coop = env.make_coop("workers", env.make_thread_pool_dispatcher(2));
//   auto* w = coop->make_agent<Worker>(env.create_mchain());
//   coop->add_dereg_notificator(someMbox);          // CoopDeregistered{"workers"} at the end
//   env.register_coop(std::move(coop));             // Error 21 while the name is taken
//   actor::send<Job>(*w, 7);
//   int r = actor::request_value<int, Ask>(*w, std::chrono::seconds(3), 41);
//   actor::send_delayed<Job>(*w, std::chrono::milliseconds(50), 8);
//   env.deregister_coop("workers");
//
// A subscription without in() holds in the agent's default state only.
#include "actor/agent.h"
#include "actor/coop.h"
#include "actor/environment.h"
#include "actor/error.h"
#include "actor/mbox.h"
#include "actor/mchain.h"
#include "actor/send.h"
