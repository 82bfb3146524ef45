# Signal-processing foundations: numeric functions, sine table, aligned blocks,
# FFT over FFTW, window table, holds, display decimator, spectrum slice.
set(RFC_DSP_DIR ${PROJECT_SOURCE_DIR}/modules/dataProcessor/processing)
rfc_engine_component(dsp
  SOURCES
    ${RFC_DSP_DIR}/math/signalStats.cpp
    ${RFC_DSP_DIR}/math/phaseUnwrapper.cpp
    ${RFC_DSP_DIR}/math/sineTable.cpp
    ${RFC_DSP_DIR}/fft/cpu.cpp
    ${RFC_DSP_DIR}/fft/fftProcessor.cpp
    ${RFC_DSP_DIR}/window/scaledWindow.cpp
    ${RFC_DSP_DIR}/holds/paramHolder.cpp
    ${RFC_DSP_DIR}/holds/scalarHolder.cpp
    ${RFC_DSP_DIR}/decimator.cpp
    ${RFC_DSP_DIR}/spectrum/spectrumProcessor.cpp
  DEPS mc_base ${FFTW3F_THREADS_LIBRARY} PkgConfig::FFTW3F)

set(RFC_DSP_TEST_DIR ${PROJECT_SOURCE_DIR}/tests/modules/dataProcessor/processing)
rfc_add_gtest(dsp_tests
  SOURCES
    ${RFC_DSP_TEST_DIR}/mathFunctions_test.cpp
    ${RFC_DSP_TEST_DIR}/range_test.cpp
    ${RFC_DSP_TEST_DIR}/sineTable_test.cpp
    ${RFC_DSP_TEST_DIR}/holds_test.cpp
    ${RFC_DSP_TEST_DIR}/blocks_test.cpp
    ${RFC_DSP_TEST_DIR}/fftProcessor_test.cpp
    ${RFC_DSP_TEST_DIR}/cpu_test.cpp
    ${RFC_DSP_TEST_DIR}/scaledWindow_test.cpp
    ${RFC_DSP_TEST_DIR}/decimator_test.cpp
    ${RFC_DSP_TEST_DIR}/spectrumProcessor_test.cpp
    ${RFC_DSP_TEST_DIR}/spectrumParams_test.cpp
  LIBS mc_dsp)

rfc_add_benchmark(dsp_fft_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/dsp_fft_bench.cpp LIBS mc_dsp)
rfc_add_benchmark(dsp_decimator_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/dsp_decimator_bench.cpp LIBS mc_dsp)
