# Engine core and the exported facade MeasureCore, and the frequency-range
# controller agent.
set(RFC_CORE_DIR ${PROJECT_SOURCE_DIR}/modules/dataProcessor/core)
rfc_engine_component(core
  SOURCES
    ${RFC_CORE_DIR}/measureCore.cpp
    ${RFC_CORE_DIR}/measureCoreImpl.cpp
    ${RFC_CORE_DIR}/measureCoreRun.cpp
    ${RFC_CORE_DIR}/measureCoreCalibration.cpp
    ${RFC_CORE_DIR}/defaultAgentFactory.cpp
    ${PROJECT_SOURCE_DIR}/modules/controller/frangeController.cpp
  DEPS mc_agents mc_dataProcessorAgent mc_sim mc_messaging mc_instruments mc_settingsManager
       mc_spectrum mc_dsp mc_settings mc_base)
