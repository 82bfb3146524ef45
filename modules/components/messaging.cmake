# The engine's messaging over the actor layer: messanger.h, messages.h,
# subscription orders and the channel map.
rfc_engine_component(messaging
  SOURCES
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/subscription/subscriptionOrder.cpp
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/subscription/channelsInfo.cpp
  DEPS mc_actor mc_base mc_settings)


rfc_add_gtest(messaging_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/modules/actor/messanger_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/actor/messages_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/dataProcessor/subscription/subscriptionOrder_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/modules/dataProcessor/subscription/channelsInfo_test.cpp
  LIBS mc_messaging)
