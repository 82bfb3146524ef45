# Demodulation (Butterworth low-pass, demodulator, demodulation processor), S-parameter scale
# processors and raw data saving.
set(RFC_DEMOD_DIR ${PROJECT_SOURCE_DIR}/modules/dataProcessor)
rfc_engine_component(demod
  SOURCES
    ${RFC_DEMOD_DIR}/demodulation/demodulator.cpp
    ${RFC_DEMOD_DIR}/demodulation/demodulationProcessor.cpp
    ${RFC_DEMOD_DIR}/sparams/calcProcessorBase.cpp
    ${RFC_DEMOD_DIR}/sparams/calcProcessorScales.cpp
    ${RFC_DEMOD_DIR}/raw/rawDataSaver.cpp
  DEPS mc_dsp mc_messaging mc_settings mc_base)

set(RFC_DEMOD_TEST_DIR ${PROJECT_SOURCE_DIR}/tests/modules/dataProcessor)
rfc_add_gtest(demod_tests
  SOURCES
    ${RFC_DEMOD_TEST_DIR}/demodulation/butterworth_test.cpp
    ${RFC_DEMOD_TEST_DIR}/demodulation/demodulator_test.cpp
    ${RFC_DEMOD_TEST_DIR}/demodulation/demodulationProcessor_test.cpp
    ${RFC_DEMOD_TEST_DIR}/sparams/calcProcessorScales_test.cpp
    ${RFC_DEMOD_TEST_DIR}/raw/rawDataSaver_test.cpp
  LIBS mc_demod mc_instruments)

rfc_add_benchmark(demod_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/demod_bench.cpp
  LIBS mc_demod mc_spectrum mc_settingsManager mc_sim PkgConfig::FFTW3F)
# The per-sample loops of demodulation (conversions, centring, phases) are written to vectorize;
# no contraction into fused multiply-add, so that every clone of a loop rounds alike.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(
      ${RFC_DEMOD_DIR}/demodulation/demodulator.cpp
      ${RFC_DEMOD_DIR}/demodulation/demodulationProcessor.cpp
    PROPERTIES COMPILE_OPTIONS "-ftree-vectorize;-fvect-cost-model=dynamic;-fno-math-errno;-fno-trapping-math;-ffp-contract=off")
endif()
