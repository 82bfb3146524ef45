# The analyser's setting rules: the channel's settings, their ranges from the
# attached digitizer and down-converters, and how requests are clamped and coupled.
rfc_engine_component(settingsManager
  FOLDER instruments/settingsManager
    phaseNoiseBoundInfo.cpp
    settingsManager.cpp
    settingsManagerCatalogue.cpp
    settingsManagerCoupling.cpp
    settingsManagerRequests.cpp
  DEPS mc_settings mc_sim mc_dsp mc_spectrum mc_instruments mc_messaging mc_base)
