# Demodulation (Butterworth low-pass, demodulator, demodulation processor), S-parameter scale
# processors and raw data saving.
rfc_engine_component(demod
  FOLDER dataProcessor/demodulation
    demodulator.cpp
    demodulationProcessor.cpp
    spectrumInputs.cpp
  FOLDER dataProcessor/demodulation/kernels
    demodulatedValues.cpp
    signalRuns.cpp
  FOLDER dataProcessor/sparams
    calcProcessorBase.cpp
    calcProcessorScales.cpp
  FOLDER dataProcessor/raw
    rawDataSaver.cpp
  DEPS mc_dsp mc_messaging mc_settings mc_base storedroad)

# The per-sample loops of demodulation (conversions, centring, phases) are written to vectorize;
# no contraction into fused multiply-add, so that every clone of a loop rounds alike.
set(RFC_DEMOD_DIR ${PROJECT_SOURCE_DIR}/modules/dataProcessor/demodulation)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  file(GLOB rfc_demod_kernels CONFIGURE_DEPENDS ${RFC_DEMOD_DIR}/kernels/*.cpp)
  set_source_files_properties(
      ${RFC_DEMOD_DIR}/demodulator.cpp
      ${RFC_DEMOD_DIR}/demodulationProcessor.cpp
      ${RFC_DEMOD_DIR}/spectrumInputs.cpp
      ${rfc_demod_kernels}
    PROPERTIES COMPILE_OPTIONS "-ftree-vectorize;-fvect-cost-model=dynamic;-fno-math-errno;-fno-trapping-math;-ffp-contract=off")
endif()
