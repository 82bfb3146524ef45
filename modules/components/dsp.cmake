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
