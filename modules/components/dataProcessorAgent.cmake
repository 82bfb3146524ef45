# The data-processor agent (routing of acquired blocks to the spectrum,
# demodulation, S-parameter and raw-saving paths) and the subscription manager
# agent that starts one "data processor" cooperation per measurement.
rfc_engine_component(dataProcessorAgent
  FOLDER dataProcessor/agent
    acknowledgementPacer.cpp
    dataProcessor.cpp
    processingBudget.cpp
  FOLDER dataProcessor/subscriptionManager
    subscriptionManager.cpp
  DEPS mc_spectrum mc_demod mc_messaging mc_instruments mc_dsp mc_settings mc_base)
