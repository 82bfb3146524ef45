# Instrument agents: the agent base (modules/common/instrument/instrument.h), the
# analyser agent with its scan planning, acquisition loop, calibration and
# self-test handling, the block-size plan and the frequency plan.
rfc_engine_component(agents
  FOLDER instruments/agents
    blockSizeCalculator.cpp
    frequencyPlan.cpp
    instrumentSA.cpp
    instrumentSACalibration.cpp
    instrumentSAScan.cpp
    instrumentSASettings.cpp
  DEPS mc_settingsManager mc_sim mc_instruments mc_messaging mc_settings mc_dsp mc_base)
