# Engine core and the exported facade MeasureCore, and the frequency-range
# controller agent.
rfc_engine_component(core
  FOLDER dataProcessor/core
    measureCore.cpp
    measureCoreImpl.cpp
    measureCoreRun.cpp
    measureCoreCalibration.cpp
    defaultAgentFactory.cpp
  FOLDER controller
    frangeController.cpp
  DEPS mc_agents mc_dataProcessorAgent mc_sim mc_messaging mc_instruments mc_settingsManager
       mc_spectrum mc_dsp mc_settings mc_base)
