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
    ${RFC_DSP_TEST_DIR}/mathFunctionsTest.cpp
    ${RFC_DSP_TEST_DIR}/rangeTest.cpp
    ${RFC_DSP_TEST_DIR}/sineTableTest.cpp
    ${RFC_DSP_TEST_DIR}/holdsTest.cpp
    ${RFC_DSP_TEST_DIR}/blocksTest.cpp
    ${RFC_DSP_TEST_DIR}/fftProcessorTest.cpp
    ${RFC_DSP_TEST_DIR}/cpuTest.cpp
    ${RFC_DSP_TEST_DIR}/scaledWindowTest.cpp
    ${RFC_DSP_TEST_DIR}/decimatorTest.cpp
    ${RFC_DSP_TEST_DIR}/spectrumProcessorTest.cpp
    ${RFC_DSP_TEST_DIR}/spectrumParamsTest.cpp
  LIBS mc_dsp)

rfc_add_benchmark(dsp_fft_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/dsp_fft_bench.cpp LIBS mc_dsp)
rfc_add_benchmark(dsp_decimator_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/dsp_decimator_bench.cpp LIBS mc_dsp)
