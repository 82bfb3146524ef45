# Signal-processing foundations: numeric functions, sine table, aligned blocks,
# FFT over FFTW, window table, holds, display decimator, spectrum slice.
rfc_engine_component(dsp
  FOLDER dataProcessor/processing/math
    signalStats.cpp
    phaseUnwrapper.cpp
    sineTable.cpp
  FOLDER dataProcessor/processing/fft
    cpu.cpp
    fftProcessor.cpp
    planRequest.cpp
    transformHelpers.cpp
  FOLDER dataProcessor/processing/window
    scaledWindow.cpp
  FOLDER dataProcessor/processing/holds
    paramHolder.cpp
    scalarHolder.cpp
  FOLDER dataProcessor/processing
    decimator.cpp
  FOLDER dataProcessor/processing/spectrum
    spectrumProcessor.cpp
  DEPS mc_base ${FFTW3F_THREADS_LIBRARY} PkgConfig::FFTW3F)
