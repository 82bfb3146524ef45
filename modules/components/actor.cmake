# The engine's actor layer over standalone Asio (own namespace `actor`).
rfc_engine_component(actor
  FOLDER actor
    agent.cpp
    agentQueue.cpp
    coop.cpp
    dispatcher.cpp
    envelope.cpp
    environment.cpp
    mailbox.cpp
    mchain.cpp
  DEPS Asio::Asio Threads::Threads)
