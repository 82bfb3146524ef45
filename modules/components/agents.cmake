# Instrument agents: the agent base (modules/common/instrument/instrument.h), the
# analyser agent with its scan planning, acquisition loop, calibration and
# self-test handling, the block-size plan and the frequency plan.
set(RFC_AGENTS_DIR ${PROJECT_SOURCE_DIR}/modules/instruments/agents)
rfc_engine_component(agents
  SOURCES
    ${RFC_AGENTS_DIR}/blockSizeCalculator.cpp
    ${RFC_AGENTS_DIR}/frequencyPlan.cpp
    ${RFC_AGENTS_DIR}/instrumentSA.cpp
    ${RFC_AGENTS_DIR}/instrumentSAScan.cpp
  DEPS mc_settingsManager mc_sim mc_instruments mc_messaging mc_settings mc_dsp mc_base)
