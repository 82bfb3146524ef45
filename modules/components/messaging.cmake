# The engine's messaging over the actor layer: messanger.h, messages.h,
# subscription orders and the channel map.
rfc_engine_component(messaging
  FOLDER dataProcessor/subscription
    subscriptionOrder.cpp
    channelsInfo.cpp
  DEPS mc_actor mc_base mc_settings)
