# The engine's actor layer over standalone Asio (own namespace `actor`).
rfc_engine_component(actor
  SOURCES
    ${PROJECT_SOURCE_DIR}/modules/actor/agent.cpp
    ${PROJECT_SOURCE_DIR}/modules/actor/agentQueue.cpp
    ${PROJECT_SOURCE_DIR}/modules/actor/coop.cpp
    ${PROJECT_SOURCE_DIR}/modules/actor/dispatcher.cpp
    ${PROJECT_SOURCE_DIR}/modules/actor/envelope.cpp
    ${PROJECT_SOURCE_DIR}/modules/actor/environment.cpp
    ${PROJECT_SOURCE_DIR}/modules/actor/mailbox.cpp
    ${PROJECT_SOURCE_DIR}/modules/actor/mchain.cpp
  DEPS Asio::Asio Threads::Threads)
