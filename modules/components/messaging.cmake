# The engine's messaging over the actor layer: messanger.h, messages.h,
# subscription orders and the channel map.
rfc_engine_component(messaging
  SOURCES
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/subscription/subscriptionOrder.cpp
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/subscription/channelsInfo.cpp
  DEPS mc_actor mc_base mc_settings)
