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
    halfLengthReal.cpp
    halvesCombined.cpp
    realForms.cpp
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
# The last passes of the real transform's forms are written to vectorize; no contraction into
# fused multiply-add, so that every clone rounds alike.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${PROJECT_SOURCE_DIR}/modules/dataProcessor/processing/fft/halfLengthReal.cpp
    ${PROJECT_SOURCE_DIR}/modules/dataProcessor/processing/fft/halvesCombined.cpp
    PROPERTIES COMPILE_OPTIONS "-ftree-vectorize;-fvect-cost-model=dynamic;-fno-math-errno;-fno-trapping-math;-ffp-contract=off")
endif()
